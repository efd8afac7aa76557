// The VM facade: output, compile and run, calls in steps, closures with parameter checks.

#include "script_vm.h"

#include <gmock/gmock.h>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Adds nothing to ScriptVm; the name only groups these tests. They rely on the inherited vm
// handle, on Run, which throws SquirrelError when a script fails, and on Try, which hands back
// "ok" for a script that succeeds.
class ContextTest : public ScriptVm {};

// A native function tells the VM how many results it left on the stack. Returning 1 makes the
// pushed integer the call's value; returning 0 would give the script null.
SQInteger ReturnSeven(HSQUIRRELVM vm)
{
    sq_pushinteger(vm, 7);
    return 1;
}

TEST_F(ContextTest, PrintWritesOneLinePerCall)
{
    // Capturing has to start before the script runs, or its output goes to the real standard
    // output and the comparison sees an empty string.
    CaptureStdout();
    // The script has no newline of its own, so both line ends in the expected text come from
    // print. Adding 1 to "y" concatenates, which gives "y1".
    Run("print(\"x\"); print(\"y\" + 1);");
    EXPECT_EQ(GetCapturedStdout(), "x\ny1\n");
}

TEST_F(ContextTest, CompileErrorReportsLineAndColumnOnStandardOutput)
{
    CaptureStdout();
    std::string message;
    try {
        SquirrelContext::CompileText("local a = 1;\nlocal b = ;\n");
    } catch (const SquirrelError& error) {
        // The text is copied out because the error object ends with the handler.
        message = error.Text();
    }
    const std::string output = GetCapturedStdout();
    // Needed for the last check as well: if nothing were thrown, message would be empty, and every
    // string contains the empty string.
    EXPECT_FALSE(message.empty());
    EXPECT_THAT(output, HasSubstr("console_buffer"));
    EXPECT_THAT(output, HasSubstr("line = (2)"));
    EXPECT_THAT(output, HasSubstr("column = ("));
    EXPECT_THAT(output, HasSubstr(message));
}

TEST_F(ContextTest, RuntimeErrorReportsCallStackAndLocals)
{
    CaptureStdout();
    std::string message;
    try {
        // Outer calls Inner(3), so the thrown text is "broken at 3". Two named functions and one
        // local with a distinctive value give the call stack and the locals dump something to be
        // recognised by.
        Run("function Inner(depth) { local marker = 12345; throw \"broken at \" + depth; }\n"
            "function Outer() { Inner(3); }\n"
            "Outer();");
    } catch (const SquirrelError& error) {
        message = error.Text();
    }
    const std::string output = GetCapturedStdout();
    // The exception carries only the thrown text, while the banner, call stack and locals go to
    // standard output.
    EXPECT_EQ(message, "broken at 3");
    EXPECT_THAT(output, HasSubstr("AN ERROR HAS OCCURRED [broken at 3]"));
    EXPECT_THAT(output, HasSubstr("CALLSTACK"));
    EXPECT_THAT(output, HasSubstr("Inner"));
    EXPECT_THAT(output, HasSubstr("Outer"));
    EXPECT_THAT(output, HasSubstr("LOCALS"));
    EXPECT_THAT(output, HasSubstr("[marker] 12345"));
}

TEST_F(ContextTest, FailedRunRestoresTheStackAndCopiesTheError)
{
    // Recorded before the failing run, so that anything the error path leaves behind shows up as a
    // higher top.
    const SQInteger top = sq_gettop(vm);
    CaptureStdout();
    std::string message;
    try {
        // Reading an absent slot of an empty table raises an error that names the key, hence the
        // search for "missing".
        Run("local t = {}; return t.missing;");
    } catch (const SquirrelError& error) {
        message = error.Text();
    }
    // The text is not needed, but the capture must be ended: only one can be active at a time.
    GetCapturedStdout();
    EXPECT_THAT(message, HasSubstr("missing"));
    EXPECT_EQ(sq_gettop(vm), top);
    // The copy survives later VM work that replaces the last error.
    Try("throw \"other\"");
    EXPECT_THAT(message, HasSubstr("missing"));
}

TEST_F(ContextTest, RunReturnsTheScriptResultAndUsesTheGivenThis)
{
    EXPECT_EQ(Run("return 40 + 2;").AsInteger(), 42);
    SquirrelObject table = SquirrelContext::CreateTable();
    table.SetSlot("value", 9);
    // Compiling does not run the text. Its this is chosen later by Run, so the same closure could
    // be run against another table.
    SquirrelObject closure = SquirrelContext::CompileText("return this.value;");
    EXPECT_EQ(SquirrelContext::Run(closure, table).AsInteger(), 9);
}

TEST_F(ContextTest, InitTwiceOpensASecondVmAndInitWithTheCurrentVmKeepsTheRootHandle)
{
    // The address is compared, not the content: code that holds on to the root table handle must
    // still find it valid after a repeated Init with the current VM.
    SquirrelObject* root = &SquirrelContext::GetRootTable();
    EXPECT_TRUE(SquirrelContext::Init(vm));
    EXPECT_EQ(&SquirrelContext::GetRootTable(), root);
    EXPECT_EQ(SquirrelContext::GetVM(), vm);

    // Init without an argument replaces the current VM but leaves the old one open, so the handle
    // is kept here in order to close it.
    HSQUIRRELVM first = vm;
    ASSERT_TRUE(SquirrelContext::Init());
    EXPECT_NE(SquirrelContext::GetVM(), first);
    // The fixture's handle has to follow the switch, since the VM it pointed to is closed on the
    // next line.
    vm = SquirrelContext::GetVM();
    sq_close(first);
    EXPECT_EQ(Run("return 1;").AsInteger(), 1);
}

TEST_F(ContextTest, EveryVmInitOpensIsRecordedInTheSharedStateList)
{
    // The head of the list is the newest entry, here the one for the fixture's VM.
    const SharedStateNode* mine = SquirrelContext::SharedStates();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->vm, vm);
    EXPECT_EQ(mine->sharedState, SquirrelContext::SharedStateOf(vm));
    // A thread of the VM shares its state; adopting the current VM records nothing new.
    HSQUIRRELVM thread = sq_newthread(vm, 64);
    EXPECT_EQ(SquirrelContext::SharedStateOf(thread), mine->sharedState);
    // sq_newthread leaves the thread on the stack of vm, and that slot is what keeps it alive.
    // After the pop the thread handle must not be used again.
    sq_poptop(vm);
    EXPECT_TRUE(SquirrelContext::Init(vm));
    EXPECT_EQ(SquirrelContext::SharedStates(), mine);

    HSQUIRRELVM first = vm;
    ASSERT_TRUE(SquirrelContext::Init());
    vm = SquirrelContext::GetVM();
    const SharedStateNode* second = SquirrelContext::SharedStates();
    EXPECT_EQ(second->vm, vm);
    EXPECT_NE(second->sharedState, mine->sharedState);
    // New nodes go in at the front, so the earlier head becomes the second entry.
    EXPECT_EQ(second->next, mine);
    // The list is a record: closing a VM leaves its node, and frees nothing through it.
    sq_close(first);
    EXPECT_EQ(SquirrelContext::SharedStates()->next, mine);
    EXPECT_EQ(Run("return 3;").AsInteger(), 3);
}

TEST_F(ContextTest, AdoptingAForeignVm)
{
    // Kept so that the last line can make the fixture's VM current again; without it the context
    // would be left with no VM.
    HSQUIRRELVM own = vm;
    HSQUIRRELVM foreign = sq_open(64);
    ASSERT_TRUE(SquirrelContext::InitWithoutReference(foreign));
    EXPECT_EQ(SquirrelContext::GetVM(), foreign);
    EXPECT_TRUE(SquirrelContext::InitWithoutReference(foreign));
    // Release makes the context forget the VM without closing it, which is why the same handle can
    // be passed to Init two lines further down.
    SquirrelContext::Release();
    EXPECT_EQ(SquirrelContext::GetVM(), nullptr);
    ASSERT_TRUE(SquirrelContext::Init(foreign));  // holds a reference now
    EXPECT_EQ(Run("return 2;").AsInteger(), 2);
    // Must come before sq_close, so that the context lets go of the VM while it is still open.
    SquirrelContext::Release();
    sq_close(foreign);
    ASSERT_TRUE(SquirrelContext::Init(own));
}

TEST_F(ContextTest, CreateFunctionParameterMasks)
{
    struct Case {
        const char* mask;
        const char* call;
        bool accepted;
    };
    // Without a mask the function takes no arguments, "*" accepts any number of any type, and "s"
    // demands exactly one string. The mask covers only the script's arguments; this is not counted
    // in it.
    const Case cases[] = {
        {nullptr, "f()", true},   {nullptr, "f(1)", false},      {"*", "f()", true},
        {"*", "f(1, \"a\", {})", true}, {"s", "f(\"a\")", true}, {"s", "f(1)", false},
        {"s", "f()", false},      {"s", "f(\"a\", \"b\")", false},
    };
    for (const Case& c : cases) {
        // Each round stores the closure under the same name f, so the call that follows meets the
        // mask of its own case.
        SquirrelContext::CreateGlobalFunction(&ReturnSeven, "f", c.mask);
        EXPECT_EQ(Try(c.call) == "ok", c.accepted) << (c.mask ? c.mask : "(none)") << " " << c.call;
    }
    // Together with the next line this pins the limit: 58 type letters are accepted, 59 are
    // refused.
    EXPECT_THROW(SquirrelContext::CreateGlobalFunction(&ReturnSeven, "f", std::string(59, 'i').c_str()), SquirrelError);
    EXPECT_NO_THROW(SquirrelContext::CreateGlobalFunction(&ReturnSeven, "f", std::string(58, 'i').c_str()));
}

TEST_F(ContextTest, CallInSteps)
{
    // A call in steps goes BeginCall, one PushArgument per argument, then EndCall, which runs the
    // function. Only one such call can be open at a time.
    SquirrelObject sum = Run("return function(a, b, c) { return a + b + c; }");
    const SQInteger top = sq_gettop(vm);
    EXPECT_THROW(SquirrelContext::PushArgument(1), SquirrelError);
    ASSERT_TRUE(SquirrelContext::BeginCall(sum));
    // While a call is open, the form without a this reports the refusal as false, whereas the form
    // with one throws. Neither disturbs the open call, as the sum below shows.
    EXPECT_FALSE(SquirrelContext::BeginCall(sum));
    EXPECT_THROW(SquirrelContext::BeginCall(sum, SquirrelContext::GetRootTable()), SquirrelError);
    SquirrelContext::PushArgument(1);
    SquirrelContext::PushArgument(2.5f);
    SquirrelContext::PushArgument(3);
    // Integers and a float add up to a float: 1 + 2.5 + 3 = 6.5.
    EXPECT_FLOAT_EQ(SquirrelContext::EndCall().AsFloat(), 6.5f);
    EXPECT_EQ(sq_gettop(vm), top);
    // With no call open, EndCall yields null, unlike PushArgument, which throws.
    EXPECT_TRUE(SquirrelContext::EndCall().IsNull());

    SquirrelObject failing = Run("return function(a) { throw \"no \" + a; }");
    CaptureStdout();
    ASSERT_TRUE(SquirrelContext::BeginCall(failing));
    SquirrelContext::PushArgument("way");
    std::string message;
    try {
        // The function's error surfaces here, not in BeginCall or PushArgument.
        SquirrelContext::EndCall();
    } catch (const SquirrelError& error) {
        message = error.Text();
    }
    GetCapturedStdout();
    EXPECT_EQ(message, "no way");
    EXPECT_EQ(sq_gettop(vm), top);
    // Succeeds only because the failed EndCall also closed its call; otherwise BeginCall would
    // return false as above.
    EXPECT_TRUE(SquirrelContext::BeginCall(failing));
    SquirrelContext::PushArgument(nullptr);
    CaptureStdout();
    EXPECT_THROW(SquirrelContext::EndCall(), SquirrelError);
    GetCapturedStdout();
}

TEST_F(ContextTest, CreatedValuesAndInstances)
{
    EXPECT_EQ(SquirrelContext::CreateArray(3).Size(), 3);
    EXPECT_STREQ(SquirrelContext::CreateString("abc").AsText(), "abc");
    EXPECT_EQ(SquirrelContext::CreateUserData(16).Type(), OT_USERDATA);
    EXPECT_EQ(SquirrelContext::CreateNativeFunction(&ReturnSeven).Type(), OT_NATIVECLOSURE);

    // The member default 1 and the constructor's 5 differ, so the value of x tells whether the
    // constructor ran.
    Run("class Point { x = 1; constructor() { x = 5; } }");
    SquirrelObject instance = SquirrelContext::CreateInstance(SquirrelContext::GetRootTable().Slot("Point"));
    EXPECT_EQ(instance.Type(), OT_INSTANCE);
    EXPECT_EQ(instance.SlotInteger("x"), 1);  // the constructor is not called
    const SQInteger top = sq_gettop(vm);
    // A table is not a class, so no instance can be made from it, and the failed attempt must
    // leave nothing on the stack.
    EXPECT_THROW(SquirrelContext::CreateInstance(SquirrelContext::CreateTable()), SquirrelError);
    EXPECT_EQ(sq_gettop(vm), top);
}

TEST(ContextWithoutVm, OperationsNeedAVm)
{
    // A plain TEST without the fixture, so no VM is opened for it. The assertion also stops the
    // test if an earlier one left a VM current.
    ASSERT_EQ(SquirrelContext::GetVM(), nullptr);
    EXPECT_THROW(SquirrelContext::CompileText("return 1;"), SquirrelError);
    EXPECT_STREQ(SquirrelError().Text(), "unknown error");
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
