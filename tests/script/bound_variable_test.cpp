// Bound variables: native memory that scripts read and write like table slots.

#include "script/binding/bound_variable.h"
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

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
