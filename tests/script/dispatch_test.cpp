// Native call dispatch: strict argument checks, results, the instance behind this, and the
// guarantee that nothing a native throws unwinds through the VM.

#include "script/binding/bound_variable.h"
#include "script/binding/registration.h"
#include "script/binding/script_class.h"
#include "script_vm.h"

#include <gmock/gmock.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::HasSubstr;

std::string g_calls;  // what the natives saw, in order

// Entries are joined with ";", so comparing one string checks which natives ran, how often and in
// what order: two calls could read "int 3;int 4".
void Note(const std::string& text) { g_calls += (g_calls.empty() ? "" : ";") + text; }

void TakeInt(int a) { Note("int " + std::to_string(a)); }
// std::to_string prints six decimals, so 1.5 becomes "1.500000" and the first four characters are
// "1.50".
void TakeFloat(float a) { Note("float " + std::to_string(a).substr(0, 4)); }
void TakeText(const char* a) { Note(std::string("text ") + a); }
void TakeBool(bool a) { Note(a ? "bool true" : "bool false"); }
void TakeTwoInts(int a, int b) { Note("ints " + std::to_string(a) + " " + std::to_string(b)); }
// Keeps three characters of the float, so 2.5 reads "2.5".
void TakeIntTextFloat(int a, const char* b, float c) { Note("mixed " + std::to_string(a) + " " + b + " " + std::to_string(c).substr(0, 3)); }
// Takes its texts as std::string references, where the other natives take const char*; both forms
// must accept a script string.
void TakeStrings(int a, const std::string& b, const std::string& c) { Note("strings " + std::to_string(a) + " " + b + "|" + c); }
void TakeSeven(int a, const char* b, const char* c, const char* d, const char* e, const char* f, const char* g)
{
    Note("seven " + std::to_string(a) + b + c + d + e + f + g);
}
int Twice(int a) { return 2 * a; }
float Half(float a, float b) { return (a + b) / 2.0f; }
const char* Greeting() { return "hello"; }
// A null text result has to reach the script as null.
const char* Nothing() { return nullptr; }
// The trailing VM parameter is supplied by the dispatcher and is not an argument the script
// passes.
int CountArguments(const char* name, HSQUIRRELVM vm)
{
    // The function data has been removed: only this and the name are left.
    Note(std::string("ctor ") + name + " top " + std::to_string(sq_gettop(vm)));
    return 17;
}
// The three throwing natives cover a standard exception, the binding's own error type and a value
// that carries no text at all.
void Throws(int) { throw std::runtime_error("native failure"); }
void ThrowsSquirrelError() { throw SquirrelError("bound failure"); }
void ThrowsSomethingElse() { throw 3; }

class DispatchTest : public ScriptVm {
protected:
    // The base SetUp runs first because registration needs an open VM. g_calls is a global that
    // outlives each test, so it is cleared here to keep one test's calls out of the next.
    void SetUp() override
    {
        ScriptVm::SetUp();
        g_calls.clear();
        RegisterGlobalFunction(&TakeInt, "TakeInt");
        RegisterGlobalFunction(&TakeFloat, "TakeFloat");
        RegisterGlobalFunction(&TakeText, "TakeText");
        RegisterGlobalFunction(&TakeBool, "TakeBool");
        RegisterGlobalFunction(&TakeTwoInts, "TakeTwoInts");
        RegisterGlobalFunction(&TakeIntTextFloat, "TakeIntTextFloat");
        RegisterGlobalFunction(&TakeStrings, "TakeStrings");
        RegisterGlobalFunction(&TakeSeven, "TakeSeven");
        RegisterGlobalFunction(&Twice, "Twice");
        RegisterGlobalFunction(&Half, "Half");
        RegisterGlobalFunction(&Greeting, "Greeting");
        RegisterGlobalFunction(&Nothing, "Nothing");
        RegisterGlobalFunction(&CountArguments, "CountArguments");
        RegisterGlobalFunction(&Throws, "Throws");
        RegisterGlobalFunction(&ThrowsSquirrelError, "ThrowsSquirrelError");
        RegisterGlobalFunction(&ThrowsSomethingElse, "ThrowsSomethingElse");
    }
};

TEST_F(DispatchTest, ArgumentsAreCheckedStrictly)
{
    constexpr const char* kRefused = "Incorrect function argument";
    struct Case {
        const char* call;
        const char* outcome;  // "ok" or the error text
        const char* seen;     // what the native saw ("" when it was not called)
    };
    // The narrowing cases keep the low 32 bits: 4294967301 is 2^32 + 5, which leaves 5, and
    // 2147483648 is 2^31, which becomes the lowest int, -2147483648.
    const Case cases[] = {
        // int, float and text take exactly their own type
        {"TakeInt(3)", "ok", "int 3"},
        {"TakeInt(3.0)", kRefused, ""},
        {"TakeInt(\"3\")", kRefused, ""},
        {"TakeInt(null)", kRefused, ""},
        {"TakeInt(true)", kRefused, ""},
        {"TakeFloat(1.5)", "ok", "float 1.50"},
        {"TakeFloat(1)", kRefused, ""},
        {"TakeFloat(null)", kRefused, ""},
        {"TakeText(\"abc\")", "ok", "text abc"},
        {"TakeText(1)", kRefused, ""},
        {"TakeText(null)", kRefused, ""},
        // bool takes anything
        {"TakeBool(true)", "ok", "bool true"},
        {"TakeBool(false)", "ok", "bool false"},
        {"TakeBool(null)", "ok", "bool false"},
        {"TakeBool(0)", "ok", "bool false"},
        {"TakeBool(0.0)", "ok", "bool false"},
        {"TakeBool(2)", "ok", "bool true"},
        {"TakeBool(\"\")", "ok", "bool true"},
        {"TakeBool({})", "ok", "bool true"},
        {"TakeBool(TakeBool)", "ok", "bool true"},
        // extra arguments are ignored; missing ones fail, except a bool, which reads true
        {"TakeTwoInts(1, 2, 3)", "ok", "ints 1 2"},
        {"TakeInt(4, \"x\", null)", "ok", "int 4"},
        {"TakeTwoInts(1)", kRefused, ""},
        {"TakeInt()", kRefused, ""},
        {"TakeText()", kRefused, ""},
        {"TakeFloat()", kRefused, ""},
        {"TakeBool()", "ok", "bool true"},
        // the first wrong argument decides, whichever it is
        {"TakeIntTextFloat(1, \"a\", 2.5)", "ok", "mixed 1 a 2.5"},
        {"TakeIntTextFloat(1.0, 2, 3)", kRefused, ""},
        {"TakeIntTextFloat(1, 2, 2.5)", kRefused, ""},
        {"TakeIntTextFloat(1, \"a\", 2)", kRefused, ""},
        {"TakeStrings(1, \"a\", \"b\")", "ok", "strings 1 a|b"},
        {"TakeStrings(1, \"a\", 2)", kRefused, ""},
        {"TakeSeven(1, \"a\", \"b\", \"c\", \"d\", \"e\", \"f\")", "ok", "seven 1abcdef"},
        {"TakeSeven(1, \"a\", \"b\", \"c\", \"d\", \"e\")", kRefused, ""},
        // 64-bit script integers are narrowed to the 32-bit int of the signature
        {"TakeInt(4294967301)", "ok", "int 5"},
        {"TakeInt(-1)", "ok", "int -1"},
        {"TakeInt(2147483648)", "ok", "int -2147483648"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an empty g_calls proves that the native was not entered, not
        // merely that the script saw an error.
        g_calls.clear();
        EXPECT_EQ(Try(c.call), c.outcome) << c.call;
        EXPECT_EQ(g_calls, c.seen) << c.call;
    }
}

TEST_F(DispatchTest, ResultsReachTheScript)
{
    struct Case {
        const char* expression;
        const char* expected;
    };
    // A function without a result gives null, like a null text. Doubling -1073741824 gives exactly
    // the lowest 32-bit int, so the sign must survive the widening to a script integer.
    const Case cases[] = {
        {"typeof Twice(21)", "integer"},
        {"Twice(21)", "42"},
        {"typeof Half(1.0, 2.0)", "float"},
        {"Half(1.0, 2.0)", "1.5"},
        {"Greeting()", "hello"},
        {"Nothing() == null", "true"},
        {"TakeInt(1) == null", "true"},
        {"Twice(-1073741824)", "-2147483648"},
    };
    for (const Case& c : cases) {
        // The parentheses make tostring apply to the whole expression, including the comparisons
        // with null. Every result then arrives as text and one table can cover all types.
        SquirrelObject result = Run(std::string("return (") + c.expression + ").tostring();");
        EXPECT_STREQ(result.AsText(), c.expected) << c.expression;
    }
}

TEST_F(DispatchTest, VmParameterDropsTheFunctionDataBeforeTheCall)
{
    EXPECT_EQ(Run("return CountArguments(\"Sprite\");").AsInteger(), 17);
    // The top of 2 counts this and "Sprite". A leftover function data entry would make it 3.
    EXPECT_EQ(g_calls, "ctor Sprite top 2");
    // The name is still checked like any other text argument, although the VM parameter after it
    // is not.
    EXPECT_EQ(Try("CountArguments()"), "Incorrect function argument");
}

TEST_F(DispatchTest, ExceptionsBecomeScriptErrors)
{
    EXPECT_EQ(Try("Throws(1)"), "native failure");
    EXPECT_EQ(Try("ThrowsSquirrelError()"), "bound failure");
    // A thrown int has no message to pass on, so only a word of the generic text is checked.
    EXPECT_THAT(Try("ThrowsSomethingElse()"), HasSubstr("exception"));
    // The script can catch a native failure like its own, with the message as the caught value.
    // The std::string on the right makes the comparison go by content; two const char* would be
    // compared by address.
    EXPECT_EQ(Run("try { Throws(1); } catch (e) { return \"caught \" + e; }").AsText(), std::string("caught native failure"));
}

TEST_F(DispatchTest, RegisteringAgainReplacesTheFunctionAndKeepsTheStack)
{
    const SQInteger top = sq_gettop(vm);
    // Puts a function with another parameter type under a name that SetUp has already registered.
    RegisterGlobalFunction(&TakeFloat, "TakeInt");
    EXPECT_EQ(sq_gettop(vm), top);
    // The int version refuses a float, so "ok" can only come from the replacement.
    EXPECT_EQ(Try("TakeInt(2.0)"), "ok");
    EXPECT_EQ(g_calls, "float 2.00");
}

// --- methods ------------------------------------------------------------------------------------

struct Lamp {
    int level = 0;
    void SetLevel(int value) { level = value; }
    int GetLevel() { return level; }
    // A const method with a text parameter, to cover that kind of method pointer. With "%" the
    // level is multiplied by ten, so 4 gives 40.
    int Brightness(const char* unit) const { return unit[0] == '%' ? level * 10 : level; }
};

// SetLevel has the same signature as the one in Lamp, so a check of the arguments cannot tell the
// two apart; only the class of the instance can.
struct Fan {
    int speed = 0;
    void SetLevel(int value) { speed = value; }
};

struct Base {
    virtual ~Base() = default;
    // Differs from the 99 that Derived stores, so reading 7 would mean a Base other than the one
    // inside the Derived object.
    int baseValue = 7;
    int BaseValue() { return baseValue; }
};
// Has a virtual function and data of its own, so that as first base it pushes Base away from the
// start of Derived.
struct Padding {
    virtual ~Padding() = default;
    char bytes[24] = {};
};
// The method comes from the second base: its pointer carries an adjustment.
struct Derived : Padding, Base {
    // The value 99 is found only if the call moves this from the start of Derived to its Base
    // part; without that step it would read bytes of Padding.
    Derived() { baseValue = 99; }
};

class MethodDispatchTest : public DispatchTest {
protected:
    // Builds on the DispatchTest setup, then binds the classes before the script creates lamp and
    // fan. Both are stored in the root table, which keeps them alive for the test and lets TheLamp
    // find its object.
    void SetUp() override
    {
        DispatchTest::SetUp();
        ScriptClassDef<Lamp>("Lamp").Method(&Lamp::SetLevel, "SetLevel").Method(&Lamp::GetLevel, "GetLevel").Method(&Lamp::Brightness, "Brightness");
        ScriptClassDef<Fan>("Fan").Method(&Fan::SetLevel, "SetLevel");
        // The method pointer belongs to Base although the class being bound is Derived, so it has
        // to be converted on registration.
        ScriptClassDef<Derived>("Derived").Method(&Base::BaseValue, "BaseValue");
        Run("lamp <- Lamp(); fan <- Fan();");
    }

    // Reaches the C++ object directly, so a test can set or read the level without going through
    // the dispatch it is checking. The cast is valid only while the slot holds an instance of
    // Lamp, and the reference only while that instance lives.
    Lamp& TheLamp() { return *static_cast<Lamp*>(SquirrelContext::GetRootTable().Slot("lamp").InstancePointer()); }
};

TEST_F(MethodDispatchTest, MethodsReachTheNativeObjectOfTheirOwnClassOnly)
{
    constexpr const char* kInvalid = "Invalid Instance Type";
    struct Case {
        const char* call;
        const char* outcome;
    };
    // The first argument of call replaces this, which lets a case hand the method any receiver:
    // another class's instance, the class itself, a table with an __ot slot, or null. All of them
    // must be refused before the native runs.
    const Case cases[] = {
        {"lamp.SetLevel(3)", "ok"},
        {"lamp.SetLevel(3.0)", "Incorrect function argument"},
        {"Lamp.SetLevel.call(fan, 5)", kInvalid},          // same signature, other class
        {"Lamp.SetLevel.call(Lamp, 5)", kInvalid},         // the class itself
        {"Lamp.SetLevel(5)", kInvalid},
        {"Lamp.SetLevel.call(getroottable(), 5)", kInvalid},
        {"Lamp.SetLevel.call({ __ot = {} }, 5)", kInvalid},
        {"Lamp.SetLevel.call(null, 5)", kInvalid},
        {"Lamp.SetLevel.call(fan, 5.0)", kInvalid},        // the instance is checked first
    };
    for (const Case& c : cases) {
        // Starts each case from 0, so a 3 left by the accepted call cannot be mistaken for the
        // effect of a later one.
        TheLamp().level = 0;
        EXPECT_EQ(Try(c.call), c.outcome) << c.call;
        // A refused call must also leave the lamp untouched; the error text alone would not show
        // that.
        EXPECT_EQ(TheLamp().level, std::string(c.outcome) == "ok" ? 3 : 0) << c.call;
    }
    // The method shared by name must write to the fan only. The lamp still has the 0 from the last
    // round above.
    Run("fan.SetLevel(4);");
    EXPECT_EQ(Run("return lamp.GetLevel();").AsInteger(), 0);
}

TEST_F(MethodDispatchTest, ResultsAndQualifiedMethods)
{
    Run("lamp.SetLevel(4);");
    EXPECT_EQ(Run("return lamp.GetLevel();").AsInteger(), 4);
    // The level 4 set above, times ten for "%", gives 40.
    EXPECT_EQ(Run("return lamp.Brightness(\"%\");").AsInteger(), 40);
    // Covers the method inherited from the second base: 99 comes back only when this is adjusted
    // correctly.
    EXPECT_EQ(Run("return Derived().BaseValue();").AsInteger(), 99);
}

TEST_F(MethodDispatchTest, ScriptClassDerivedFromABoundClassReachesTheNativeObject)
{
    // DimmerLamp has no constructor of its own, so Lamp's runs and builds the native object. Dim
    // then calls the inherited natives on the same instance: 10 - 1 = 9.
    Run("class DimmerLamp extends Lamp { function Dim() { SetLevel(GetLevel() - 1); } }\n"
        "dimmer <- DimmerLamp(); dimmer.SetLevel(10); dimmer.Dim();");
    EXPECT_EQ(Run("return dimmer.GetLevel();").AsInteger(), 9);
    // A derived class whose constructor never built the native object has none.
    Run("class Hollow extends Lamp { constructor() {} }");
    // The instance does derive from Lamp, so class membership alone is not enough: a missing
    // native object must give an error rather than a call through a null pointer.
    EXPECT_EQ(Try("Hollow().SetLevel(1)"), "Invalid Instance Type");
}

TEST_F(MethodDispatchTest, EveryFailureSetsItsOwnErrorText)
{
    // A failure must never surface an earlier, stale error.
    BindGlobalInteger("bound", 1);
    // Each script first throws and catches "stale", which leaves an old error in the VM. A failure
    // path that forgot to set its own text would return that one.
    EXPECT_EQ(Try("try { throw \"stale\"; } catch (e) {} Lamp.SetLevel.call(fan, 1)"), "Invalid Instance Type");
    EXPECT_EQ(Try("try { throw \"stale\"; } catch (e) {} TakeInt()"), "Incorrect function argument");
    // Calls the getter with a class as this, where it expects a table; the next case does the same
    // with the setter.
    EXPECT_EQ(Try("try { throw \"stale\"; } catch (e) {} getroottable().getdelegate()._get.call(Lamp, \"x\")"),
              "getVar(): bound variables live in tables");
    EXPECT_EQ(Try("try { throw \"stale\"; } catch (e) {} getroottable().getdelegate()._set.call(Lamp, \"x\", 1)"),
              "setVar(): bound variables live in tables");
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
