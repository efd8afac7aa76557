// Script classes: type tags, object tables, ownership of native objects and refused constructors.

#include "script/binding/script_class.h"
#include "script_vm.h"

#include <gmock/gmock.h>

#include <set>
#include <string>

namespace Tavimora::SquirrelBind::Testing {
namespace {

// Native classes are registered through ScriptClassDef in a fresh VM, then exercised both by
// script text and through object handles. The tests look into two hidden slots: "__ot", a table
// that maps a type tag to the native object, and "__ca", the array of bound classes in a
// hierarchy. Tracked's static counters are shared by the whole file and reset in SetUp, and Named
// derives from Tracked so that its objects are counted as well. Closing the VM is part of several
// tests, because that is when the objects still held by scripts must go.
template <int N>
struct Kind {};

// Counts constructions and destructions, so leaks and double releases show.
struct Tracked {
    // Shared by Tracked and Named; created minus destroyed is the number of objects alive.
    static inline int created = 0;
    static inline int destroyed = 0;
    Tracked() { ++created; }
    // Virtual, so deleting a Named through a Tracked pointer also frees its name; a Named still
    // counts once, because the base destructor does the counting.
    virtual ~Tracked() { ++destroyed; }
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked&) = default;
    int Alive() { return created - destroyed; }
};

// A named object made by the host's kind of constructor: int(const char*, HSQUIRRELVM).
struct Named : Tracked {
    explicit Named(std::string text) : name(std::move(text)) {}
    std::string name;
    // The pointer leads into name, so it holds just as long as the object lives and name is
    // unchanged.
    const char* GetName() { return name.c_str(); }
    // The object is made before AttachNativeObject can judge the instance, so a refused call still
    // raises created, and the refusal has to release that object again.
    static int Construct(const char* name, HSQUIRRELVM vm) { return AttachNativeObject<Named>(vm, new Named(name)); }
};

class ScriptClassTest : public ScriptVm {
protected:
    void SetUp() override
    {
        ScriptVm::SetUp();
        Tracked::created = 0;
        Tracked::destroyed = 0;
        // No "constructor" is given here, so Tracked gets the default one without arguments, while
        // Named below supplies Construct under that name.
        ScriptClassDef<Tracked>("Tracked").Method(&Tracked::Alive, "Alive");
        ScriptClassDef<Named>("Named").StaticMethod(&Named::Construct, "constructor").Method(&Named::GetName, "GetName");
    }
};

TEST_F(ScriptClassTest, SevenClassesGetSevenDistinctTagsAndTheirTables)
{
    ScriptClassDef<Kind<1>>("K1");
    ScriptClassDef<Kind<2>>("K2");
    ScriptClassDef<Kind<3>>("K3");
    ScriptClassDef<Kind<4>>("K4");
    ScriptClassDef<Kind<5>>("K5");
    ScriptClassDef<Kind<6>>("K6");
    ScriptClassDef<Kind<7>>("K7");
    // A set drops duplicates, so its size equals the number of classes only if no two share a tag.
    std::set<SQUserPointer> tags;
    for (const char* name : {"K1", "K2", "K3", "K4", "K5", "K6", "K7"}) {
        SquirrelObject classObject = SquirrelContext::GetRootTable().Slot(name);
        ASSERT_EQ(classObject.Type(), OT_CLASS) << name;
        SQUserPointer tag = nullptr;
        ASSERT_TRUE(classObject.TypeTag(&tag));
        EXPECT_NE(tag, nullptr);
        tags.insert(tag);
        EXPECT_EQ(classObject.Slot("__ot").Type(), OT_TABLE);
        // The table on the class stays empty; instances get tables of their own, as the next test
        // checks.
        EXPECT_EQ(classObject.Slot("__ot").Size(), 0);
        SquirrelObject classes = classObject.Slot("__ca");
        ASSERT_EQ(classes.Type(), OT_ARRAY);
        ASSERT_EQ(classes.Size(), 1);
        // Without a bound base the array holds one entry, the class itself. SQInteger{0} picks the
        // index overload, where a plain 0 could also convert to a null text key.
        EXPECT_TRUE(classes.Slot(SQInteger{0}).IsSameValue(classObject));
    }
    EXPECT_EQ(tags.size(), 7u);
    EXPECT_EQ(SqPlus::ClassType<Kind<1>>::Tag(), SqPlus::ClassType<Kind<1>>::Tag());
    EXPECT_STREQ(SqPlus::ClassType<int>::Get()->TypeName(), "int");
    EXPECT_EQ(SqPlus::ClassType<Tracked>::Get()->TypeName(), nullptr);
}

TEST_F(ScriptClassTest, EachInstanceOwnsItsObjectUnderItsOwnTable)
{
    Run("first <- Tracked(); second <- Tracked();");
    EXPECT_EQ(Tracked::created, 2);
    SquirrelObject first = SquirrelContext::GetRootTable().Slot("first");
    SquirrelObject second = SquirrelContext::GetRootTable().Slot("second");
    SquirrelObject table = first.Slot("__ot");
    EXPECT_FALSE(table.IsSameValue(second.Slot("__ot")));
    // The key is the address of the type's tag turned into an integer, and the value must be the
    // same pointer the instance itself carries.
    EXPECT_EQ(table.SlotPointer(static_cast<SQInteger>(reinterpret_cast<intptr_t>(SqPlus::ClassType<Tracked>::Tag()))),
              first.InstancePointer());
    EXPECT_EQ(SquirrelContext::GetRootTable().Slot("Tracked").Slot("__ot").Size(), 0);
    // The default constructor takes no arguments; the VM refuses one.
    EXPECT_NE(Try("Tracked(1)"), "ok");
    // The count is unchanged, so the surplus argument was refused before a native object was made.
    EXPECT_EQ(Tracked::created, 2);
}

TEST_F(ScriptClassTest, NativeObjectIsDestroyedExactlyOnceHoweverTheInstanceDies)
{
    Run("local t = Tracked(); t = null;");
    EXPECT_EQ(Tracked::destroyed, 1) << "by reference count";

    // The member me refers back to its own instance, so setting loop to null leaves one reference
    // and destroyed stays at 1 until the collector runs.
    Run("class Loop extends Tracked { me = null; constructor() { base.constructor(); me = this; } }\n"
        "local loop = Loop(); loop = null;");
    EXPECT_EQ(Tracked::created, 2);
    EXPECT_EQ(Tracked::destroyed, 1);
    sq_collectgarbage(vm);
    EXPECT_EQ(Tracked::destroyed, 2) << "by garbage collection of a cycle";

    // Root table slots hold both instances until the VM closes. With the two objects from above
    // that makes 4 created, and CloseVm must bring destroyed from 2 to 4.
    Run("kept <- Tracked(); keptToo <- Named(\"n\");");
    EXPECT_EQ(Tracked::destroyed, 2);
    CloseVm();
    EXPECT_EQ(Tracked::created, 4);
    EXPECT_EQ(Tracked::destroyed, 4) << "at VM close";
}

TEST_F(ScriptClassTest, HostConstructorGetsTheNameAndACleanStack)
{
    EXPECT_STREQ(Run("return Named(\"Sprite01\").GetName();").AsText(), "Sprite01");
    // Try hands back the text the script caught; a missing argument and one of the wrong type give
    // the same message.
    EXPECT_EQ(Try("Named()"), "Incorrect function argument");
    EXPECT_EQ(Try("Named(3)"), "Incorrect function argument");
    // A script subclass passes its own new instance on through base.constructor, which must be
    // accepted although the instance's class is Big and not Named.
    Run("class Big extends Named { constructor() { base.constructor(\"big\"); } }");
    EXPECT_STREQ(Run("return Big().GetName();").AsText(), "big");
}

TEST_F(ScriptClassTest, ConstructorOnAnythingButANewInstanceIsRefused)
{
    Run("held <- Named(\"held\"); plain <- Tracked();");
    const int created = Tracked::created;
    // The calls put a class, the root table, an instance that already has its object, or an
    // instance of another class in the place of a new instance.
    const char* const misuses[] = {
        "Named.constructor(\"class\")",
        "Named.constructor.call(getroottable(), \"root\")",
        "held.constructor(\"again\")",
        "Named.constructor.call(plain, \"other class\")",
        "Tracked.constructor()",
        "plain.constructor()",
        "Tracked.constructor.call(held)",
    };
    for (const char* misuse : misuses) EXPECT_EQ(Try(misuse), kNotANewInstance) << misuse;
    // Whatever a refused constructor made is gone again, and the instances keep their objects.
    EXPECT_EQ(Tracked::created - Tracked::destroyed, 2);
    // Greater or equal, because a refusal may come before or after the native object is made.
    EXPECT_GE(Tracked::created, created);
    EXPECT_STREQ(Run("return held.GetName();").AsText(), "held");
}

TEST_F(ScriptClassTest, ConstructByClassNameLeavesTheInstanceOnTop)
{
    // Success must leave exactly one value more than this, failure none.
    const SQInteger top = sq_gettop(vm);
    ASSERT_TRUE(ConstructByClassName(vm, "Tracked"));
    EXPECT_EQ(sq_gettop(vm), top + 1);
    EXPECT_EQ(sq_gettype(vm, -1), OT_INSTANCE);
    sq_poptop(vm);
    EXPECT_FALSE(ConstructByClassName(vm, "Missing"));
    EXPECT_EQ(sq_gettop(vm), top);
}

TEST_F(ScriptClassTest, WrapNativeObjectPointsAnInstanceAtAnExistingObject)
{
    Named outside("outside");
    const SQInteger top = sq_gettop(vm);
    ASSERT_TRUE(WrapNativeObject(vm, "Named", &outside));
    EXPECT_EQ(sq_gettop(vm), top + 1);
    SquirrelObject wrapped;
    // The handle takes its own reference but leaves the value on the stack, so the pop below is
    // still needed.
    wrapped.TakeFromStack(-1);
    sq_poptop(vm);
    SquirrelContext::GetRootTable().SetSlot("wrapped", wrapped);
    EXPECT_STREQ(Run("return wrapped.GetName();").AsText(), "outside");
    // The object is filed under the tag of void, and the GetName call above still reaches it.
    EXPECT_EQ(wrapped.Slot("__ot").SlotPointer(static_cast<SQInteger>(reinterpret_cast<intptr_t>(SqPlus::ClassType<void>::Tag()))),
              &outside);
    EXPECT_FALSE(WrapNativeObject(vm, "Missing", &outside));
    EXPECT_EQ(sq_gettop(vm), top);
    // Without a release hook the instance does not own the object.
    const int destroyed = Tracked::destroyed;
    // Both references, the handle and the root slot, must go before the instance can die. The
    // object lives on this function's stack, so a release by the instance would show as one more
    // destruction.
    wrapped.Clear();
    SquirrelContext::GetRootTable().SetSlot("wrapped", SquirrelObject());
    sq_collectgarbage(vm);
    EXPECT_EQ(Tracked::destroyed, destroyed);
}

TEST_F(ScriptClassTest, EveryResetRegistersAgainInAFreshVm)
{
    for (int round = 0; round < 20; ++round) {
        CloseVm();
        ASSERT_TRUE(SquirrelContext::Init());
        // CloseVm sets vm to null and returns early on null, so without this line the new VM would
        // never be closed.
        vm = SquirrelContext::GetVM();
        ScriptClassDef<Named>("Named").StaticMethod(&Named::Construct, "constructor").Method(&Named::GetName, "GetName");
        EXPECT_STREQ(Run("keep <- Named(\"round\"); return keep.GetName();").AsText(), "round");
    }
    CloseVm();
    EXPECT_EQ(Tracked::created, Tracked::destroyed);
}

struct Animal {
    virtual ~Animal() = default;
    // Bird changes this to 2, so the result of Legs tells which object the method really ran on.
    int legs = 4;
    int Legs() { return legs; }
};
struct Bird : Animal {
    Bird() { legs = 2; }
};

TEST_F(ScriptClassTest, BoundClassWithABoundBaseSharesTheClassArray)
{
    ScriptClassDef<Animal>("Animal").Method(&Animal::Legs, "Legs");
    // The base is looked up by its script name, so Animal has to be registered first.
    ScriptClassDef<Bird> bird("Bird", "Animal");
    ASSERT_TRUE(bird.IsCreated());
    SquirrelObject classes = bird.GetClass().Slot("__ca");
    ASSERT_EQ(classes.Size(), 2);
    EXPECT_TRUE(classes.Slot(SQInteger{0}).IsSameValue(SquirrelContext::GetRootTable().Slot("Animal")));
    EXPECT_TRUE(classes.Slot(SQInteger{1}).IsSameValue(bird.GetClass()));
    // The base's method finds the object through the table the constructor filled for both tags.
    EXPECT_EQ(Run("return Bird().Legs();").AsInteger(), 2);
    EXPECT_EQ(Run("return Animal().Legs();").AsInteger(), 4);
}

TEST_F(ScriptClassTest, ClassWithAMissingBaseIsNotCreated)
{
    testing::internal::CaptureStderr();
    ScriptClassDef<Kind<8>> definition("Orphan", "NoSuchBase");
    // Adding a method to a definition that failed must do no harm and must not bring the class
    // into being.
    definition.StaticMethod(&Named::Construct, "constructor");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(definition.IsCreated());
    EXPECT_FALSE(SquirrelContext::GetRootTable().HasSlot("Orphan"));
    EXPECT_THAT(messages, testing::HasSubstr("Orphan"));
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
