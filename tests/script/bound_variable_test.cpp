// Bound variables: native memory that scripts read and write like table slots.

#include "script/binding/bound_variable.h"
#include "script/binding/script_class.h"
#include "script_vm.h"

#include <gmock/gmock.h>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::HasSubstr;

class BoundVariableTest : public ScriptVm {};

TEST_F(BoundVariableTest, ScriptsReadAndWriteTheNativeInteger)
{
    int x = 11;
    BindGlobalVariable(&x, "x");
    EXPECT_EQ(Run("return x;").AsInteger(), 11);
    Run("x = 7;");
    EXPECT_EQ(x, 7);
    Run("x += 3;");
    EXPECT_EQ(x, 10);
    x = -4;
    EXPECT_EQ(Run("return x * 2;").AsInteger(), -8);
    EXPECT_EQ(SquirrelContext::GetRootTable().SlotInteger("x"), -4);
    EXPECT_STREQ(SquirrelContext::GetRootTable().TypeName("x"), "int");
}

TEST_F(BoundVariableTest, WritesConvertToTheNativeType)
{
    int whole = 0;
    signed char small = 0;
    short medium = 0;
    float real = 0.0f;
    bool flag = false;
    ScriptStringVar<4> text;
    BindGlobalVariable(&whole, "whole");
    BindGlobalVariable(&small, "small");
    BindGlobalVariable(&medium, "medium");
    BindGlobalVariable(&real, "real");
    BindGlobalVariable(&flag, "flag");
    BindGlobalVariable(&text, "text");

    struct Case {
        const char* assignment;
        const char* readBack;  // the script's view afterwards
    };
    const Case cases[] = {
        {"whole = 2.9", "2"},
        {"whole = \"12\"", "0"},
        {"whole = 4294967301", "5"},
        {"small = 300", "44"},
        {"small = -1", "-1"},
        {"medium = 70000", "4464"},
        {"real = 1.25", "1.25"},
        {"real = 3", "3"},
        {"flag = true", "true"},
        {"flag = 1", "false"},
        {"text = \"ab\"", "ab"},
        {"text = \"abcdefgh\"", "abcd"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.assignment).substr(0, std::string(c.assignment).find(' '));
        EXPECT_STREQ(Run(std::string(c.assignment) + "; return " + name + ".tostring();").AsText(), c.readBack)
            << c.assignment;
    }
    EXPECT_EQ(static_cast<unsigned char>(small), 255);
    EXPECT_STREQ(text.text, "abcd");
}

TEST_F(BoundVariableTest, ReadOnlyAndPointerVariablesRefuseWrites)
{
    int fixed = 3;
    int raw = 0;
    BindGlobalVariable(&fixed, "fixed", VAR_ACCESS_READ_ONLY);
    BindGlobalVariable(reinterpret_cast<SQUserPointer*>(&raw), "raw");
    EXPECT_EQ(Try("fixed = 1"), "setVar(): Cannot write to constant: fixed");
    EXPECT_EQ(fixed, 3);
    EXPECT_EQ(Run("return fixed;").AsInteger(), 3);
    EXPECT_EQ(Try("raw = 1"), "setVar(): Cannot write to an SQUserPointer: raw");
}

TEST_F(BoundVariableTest, ConstantsAndTextPointersAreReadOnly)
{
    SquirrelObject& root = SquirrelContext::GetRootTable();
    BindTableConstant(root, "kCount", -12);
    BindTableConstant(root, "kScale", 0.75f);
    BindTableConstant(root, "kOn", true);
    BindTableConstant(root, "kName", "LUMIRA");
    const SQChar* current = "first";
    BindGlobalVariable(&current, "currentName", VAR_ACCESS_READ_ONLY);
    const SQChar* writable = "x";
    BindGlobalVariable(&writable, "writableName");

    EXPECT_EQ(Run("return kCount;").AsInteger(), -12);
    EXPECT_FLOAT_EQ(Run("return kScale;").AsFloat(), 0.75f);
    EXPECT_STREQ(Run("return kOn.tostring();").AsText(), "true");
    EXPECT_STREQ(Run("return kName;").AsText(), "LUMIRA");
    EXPECT_STREQ(Run("return currentName;").AsText(), "first");
    current = "second";
    EXPECT_STREQ(Run("return currentName;").AsText(), "second");
    for (const char* name : {"kCount", "kScale", "kOn", "kName", "currentName"})
        EXPECT_EQ(Try(std::string(name) + " = 1"), std::string("setVar(): Cannot write to constant: ") + name);
    // A text pointer that could be written is refused on reading with the layer's message.
    EXPECT_EQ(Try("return writableName"), "getVar(): Invalid type+access: 'const SQChar *' without VAR_ACCESS_CONSTANT");
}

TEST_F(BoundVariableTest, ClassMethodsAndFunctionsWriteTheBinding)
{
    int mode = 0;
    BindGlobalVariable(&mode, "mode");
    Run("function SetMode(value) { ::mode = value; }\n"
        "class Switch {\n"
        "  function Rooted() { ::mode = 6; }\n"
        "  function Through() { SetMode(7); }\n"
        "  function Unqualified() { mode = 8; }\n"
        "  function Read() { return mode; }\n"
        "}\n"
        "sw <- Switch();");
    Run("sw.Rooted();");
    EXPECT_EQ(mode, 6);
    Run("sw.Through();");
    EXPECT_EQ(mode, 7);
    mode = 9;
    EXPECT_EQ(Run("return sw.Read();").AsInteger(), 9);
    Run("SetMode(12);");
    EXPECT_EQ(mode, 12);
    // Squirrel sends an unqualified write inside a method (and inside functions called from it,
    // which run with the instance as this) to the instance and then to the root table without its
    // delegate, so it cannot reach a binding: a clean script error, no change.
    EXPECT_THAT(Try("sw.Unqualified()"), HasSubstr("mode"));
    EXPECT_EQ(mode, 12);
}

TEST_F(BoundVariableTest, TheVmOwnsABoundGlobalInteger)
{
    BindGlobalInteger("talkMode", 4);
    EXPECT_EQ(Run("return talkMode;").AsInteger(), 4);
    Run("talkMode = 8; talkMode++;");
    EXPECT_EQ(Run("return talkMode;").AsInteger(), 9);
    EXPECT_EQ(SquirrelContext::GetRootTable().SlotInteger("talkMode"), 9);
    BindGlobalInteger("talkMode", 0);
    EXPECT_EQ(Run("return talkMode;").AsInteger(), 0);
}

TEST_F(BoundVariableTest, AScriptThreadDoesNotBecomeTheCurrentVm)
{
    BindGlobalInteger("counter", 1);
    Run("local worker = newthread(function() { counter = counter + 10; return counter; });\n"
        "result <- worker.call();");
    EXPECT_EQ(SquirrelContext::GetVM(), vm);
    EXPECT_EQ(Run("return result;").AsInteger(), 11);
    EXPECT_EQ(Run("return counter;").AsInteger(), 11);
}

TEST_F(BoundVariableTest, NewSlotHidesTheBindingAndMissingNamesFail)
{
    int x = 1;
    BindGlobalVariable(&x, "x");
    EXPECT_THAT(Try("return nothing"), HasSubstr("getVarInfo: Could not retrieve UserData"));
    EXPECT_THAT(Try("nothing = 1"), HasSubstr("getVarInfo: Could not retrieve UserData"));
    Run("x <- 5;");
    Run("x = 6;");
    EXPECT_EQ(x, 1);
    EXPECT_EQ(Run("return x;").AsInteger(), 6);
}

TEST_F(BoundVariableTest, RebindingReusesTheRecordAndTheDelegate)
{
    int first = 1;
    int second = 2;
    SquirrelObject table = SquirrelContext::CreateTable();
    SquirrelObject foreign = SquirrelContext::CreateTable();
    foreign.SetSlot("unrelated", 1);
    table.SetDelegateTable(foreign);

    BindTableVariable(table, &first, "v");
    SquirrelObject delegate = table.DelegateTable();
    EXPECT_FALSE(delegate.IsSameValue(foreign)) << "a delegate without _set is replaced";
    EXPECT_TRUE(delegate.HasSlot("_set"));
    BindTableVariable(table, &second, "v");
    EXPECT_TRUE(table.DelegateTable().IsSameValue(delegate)) << "the delegate is made once";

    SquirrelContext::GetRootTable().SetSlot("holder", table);
    Run("holder.v = 20;");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 20);
}

TEST_F(BoundVariableTest, HiddenSlotWithoutARecordIsReported)
{
    SquirrelObject table = SquirrelContext::CreateTable();
    table.SetSlot("_vbroken", 3);
    int x = 0;
    EXPECT_THROW(BindTableVariable(table, &x, "broken"), SquirrelError);
    EXPECT_EQ(HiddenVarName(std::string(300, 'n').c_str()).size(), 256u);
}


// Members of bound classes, reached through script instances.
struct Tint {
    int red = 0;
};
// The object of a class declared without an object table.
struct Plain {
    int n = 0;
};

struct Gauge {
    Gauge()
    {
        last = this;
        ++alive;
    }
    ~Gauge() { --alive; }
    int level = 5;
    float rate = 0.5f;
    bool on = false;
    int limit = 9;
    Tint colour;
    Plain plain;
    static inline Gauge* last = nullptr;
    static inline int alive = 0;
};

class BoundMemberTest : public ScriptVm {
protected:
    void SetUp() override
    {
        ScriptVm::SetUp();
        ScriptClassDef<Tint> tint("Tint");
        BindInstanceVariable(tint.GetClass(), &Tint::red, "red");
        ScriptClassDef<Gauge> gauge("Gauge");
        const SquirrelObject& gaugeClass = gauge.GetClass();
        BindInstanceVariable(gaugeClass, &Gauge::level, "level");
        BindInstanceVariable(gaugeClass, &Gauge::rate, "rate");
        BindInstanceVariable(gaugeClass, &Gauge::on, "on");
        BindInstanceVariable(gaugeClass, &Gauge::limit, "limit", VAR_ACCESS_READ_ONLY);
        BindInstanceObject(gaugeClass, &Gauge::colour, "colour", "Tint");
        CreateScriptClassWithConstructor(vm, "Plain", SqPlus::ClassType<Plain>::Tag(), &DefaultConstructor<Plain>);
        BindInstanceObject(gaugeClass, &Gauge::plain, "plain", "Plain");
        Run("g <- Gauge();");
        gauge_ = Gauge::last;
        ASSERT_NE(gauge_, nullptr);
    }

    Gauge* gauge_ = nullptr;
};

TEST_F(BoundMemberTest, ScriptsReadAndWriteTheNativeMembers)
{
    EXPECT_EQ(Run("return g.level;").AsInteger(), 5);
    Run("g.level = 7; g.rate = 1.25; g.on = true; g.level += 1;");
    EXPECT_EQ(gauge_->level, 8);
    EXPECT_FLOAT_EQ(gauge_->rate, 1.25f);
    EXPECT_TRUE(gauge_->on);
    gauge_->limit = 12;
    EXPECT_EQ(Run("return g.limit;").AsInteger(), 12);
    // A member of a bound class's type reads as an instance pointing into its owner, and is written by copying.
    Run("g.colour.red = 200;");
    EXPECT_EQ(gauge_->colour.red, 200);
    Run("local t = Tint(); t.red = 31; g.colour = t; t.red = 32;");
    EXPECT_EQ(gauge_->colour.red, 31);
    // A script class deriving from the bound one reaches the object through its object table.
    Run("class Big extends Gauge { function Twice() { return level * 2; } } big <- Big(); big.level = 21;");
    EXPECT_EQ(Gauge::last->level, 21);
    EXPECT_EQ(Run("return big.Twice();").AsInteger(), 42);
}

// A member object handed to a script keeps its owner alive: with every other reference to the owner gone (and the
// garbage collected), reading and writing the member still reach the owner's object, which goes with the member.
TEST_F(BoundMemberTest, AMemberObjectKeepsItsOwnerAlive)
{
    const struct {
        const char* name;
        const char* keep;  // leaves `part` holding the member of an owner no one else holds
    } cases[] = {
        {"a member", "local o = Gauge(); part <- o.colour; o = null;"},
        {"a member of an owner never named", "part <- Gauge().colour;"},
        {"a member read twice, the first copy dropped", "local o = Gauge(); local first = o.colour; part <- o.colour; o = first = null;"},
        {"an owner of a script class deriving from the bound one", "class Kept extends Gauge {} local o = Kept(); part <- o.colour; o = null;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Gauge::alive;
        Run(c.keep);
        Gauge* owner = Gauge::last;
        sq_collectgarbage(vm);
        EXPECT_EQ(Gauge::alive, before + 1) << "the owner is kept";
        Run("part.red = 77;");
        EXPECT_EQ(owner->colour.red, 77);
        EXPECT_EQ(Run("return part.red;").AsInteger(), 77);
        // The owner goes with its member's last reference.
        Run("part = null;");
        sq_collectgarbage(vm);
        EXPECT_EQ(Gauge::alive, before);
    }
    // A cycle through the owner (its own field holds its member) is collected like any other.
    const int before = Gauge::alive;
    Run("class Loop extends Gauge { keep = null; } local o = Loop(); o.keep = o.colour; o = null;");
    EXPECT_EQ(Gauge::alive, before + 1);
    sq_collectgarbage(vm);
    EXPECT_EQ(Gauge::alive, before);
    // A member still held when the VM closes: its owner is freed with the VM.
    Run("local o = Gauge(); held <- o.colour; o = null; held.red = 5;");
    CloseVm();
    EXPECT_EQ(Gauge::alive, 0);
}

TEST_F(BoundMemberTest, RefusedAccessesSayWhy)
{
    const struct {
        const char* statement;
        const char* error;
    } cases[] = {
        {"g.limit = 1", "setVar(): Cannot write to constant: limit"},
        {"g.colour = 5", "INSTANCE type assignment mismatch"},
        {"g.colour = Gauge()", "INSTANCE type assignment mismatch"},
        {"g.level = [1]", "parameter 2 has an invalid type 'array'"},
        {"return g.missing", "getInstanceVarInfo: Could not retrieve UserData"},
        // The class keeps its _get and _set out of scripts' reach; here they are handed to the script as functions.
        {"instanceGet.call({}, \"level\")", "getVar(): bound members live in instances"},
        {"instanceSet.call({}, \"level\", 3)", "setVar(): bound members live in instances"},
        // An instance made without its constructor holds no object to read from.
        {"return Gauge.instance().level", "Invalid Instance Type"},
        // A member's class with no object table has nowhere to hold the owner: the member is not handed out.
        {"return g.plain", "getVar(): Could not create instance: Plain"},
    };
    SquirrelContext::CreateGlobalFunction(&GetInstanceVarHandler, "instanceGet", "*");
    SquirrelContext::CreateGlobalFunction(&SetInstanceVarHandler, "instanceSet", "*");
    for (const auto& c : cases) EXPECT_THAT(Try(c.statement), HasSubstr(c.error)) << c.statement;
    EXPECT_EQ(Try("g.level = \"12\""), "ok");  // a string stores 0, as for a table variable
    EXPECT_EQ(gauge_->level, 0);
    EXPECT_EQ(gauge_->limit, 9);
    EXPECT_EQ(gauge_->colour.red, 0);
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
