// Suspend and wake-up: scripts stop and resume where they were; the VM stack top comes back to
// what it was before, however a script ends.

#include "script/binding/registration.h"
#include "script_vm.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Scripts are run through SquirrelContext::Run, stop at a suspend and go on with WakeUp, while the
// native Log records how far they got. The log is a global because Log is a plain function that
// cannot see the fixture; SetUp empties it for each test. Most tests note the stack top first and
// expect it back once the script has finished or failed, with IsSuspended telling whether another
// WakeUp is due.
std::vector<std::string> g_log;

void Log(const char* text) { g_log.emplace_back(text); }

class SuspendTest : public ScriptVm {
protected:
    void SetUp() override
    {
        ScriptVm::SetUp();
        g_log.clear();
        RegisterGlobalFunction(&Log, "Log");
    }

    // Returns the entries and leaves the log empty, so each check sees just what was logged since
    // the one before.
    std::vector<std::string> TakeLog() { return std::exchange(g_log, {}); }
};

TEST_F(SuspendTest, ResumesInsideNestedFunctionsMethodsAndLoops)
{
    const SQInteger top = sq_gettop(vm);
    // Inner(1) suspends once, Inner(2) twice and the while loop once, so four wake-ups are needed.
    // Walk returns 2 steps, which ends the loop, and 2 * 21 gives 42.
    SquirrelObject closure = SquirrelContext::CompileText(
        "function Inner(n) { for (local i = 0; i < n; i++) { Log(\"inner\" + i); suspend(); } }\n"
        "class Walker {\n"
        "  steps = 0;\n"
        "  function Walk() { foreach (k in [1, 2]) { Log(\"walk\" + k); Inner(k); steps++; } return steps; }\n"
        "}\n"
        "local total = 0;\n"
        "while (total < 1) { Log(\"loop\"); total += Walker().Walk(); suspend(); }\n"
        "Log(\"end\");\n"
        "return total * 21;\n");

    EXPECT_TRUE(SquirrelContext::Run(closure).IsNull());
    EXPECT_TRUE(SquirrelContext::IsSuspended());
    EXPECT_THAT(TakeLog(), ElementsAre("loop", "walk1", "inner0"));

    EXPECT_TRUE(SquirrelContext::WakeUp().IsNull());
    EXPECT_THAT(TakeLog(), ElementsAre("walk2", "inner0"));
    EXPECT_TRUE(SquirrelContext::WakeUp().IsNull());
    EXPECT_THAT(TakeLog(), ElementsAre("inner1"));
    EXPECT_TRUE(SquirrelContext::WakeUp().IsNull());  // the suspend in the while loop
    EXPECT_THAT(TakeLog(), ElementsAre());

    SquirrelObject result = SquirrelContext::WakeUp();
    EXPECT_FALSE(SquirrelContext::IsSuspended());
    EXPECT_THAT(TakeLog(), ElementsAre("end"));
    EXPECT_EQ(result.AsInteger(), 42);
    EXPECT_EQ(sq_gettop(vm), top);
    // With nothing suspended, a further wake-up is an error and not an empty result.
    EXPECT_THROW(SquirrelContext::WakeUp(), SquirrelError);
}

SQInteger SuspendingNative(HSQUIRRELVM vm)
{
    Log("native");
    // The value of sq_suspendvm has to be returned as the native's own result, as that is how the
    // VM learns that it should suspend.
    return sq_suspendvm(vm);
}

TEST_F(SuspendTest, ANativeCanSuspendTheScript)
{
    const SQInteger top = sq_gettop(vm);
    SquirrelContext::CreateGlobalFunction(&SuspendingNative, "Yield", "*");
    SquirrelObject closure = SquirrelContext::CompileText("Log(\"before\"); Yield(); Log(\"after\"); return 3;");
    EXPECT_TRUE(SquirrelContext::Run(closure).IsNull());
    EXPECT_TRUE(SquirrelContext::IsSuspended());
    EXPECT_THAT(TakeLog(), ElementsAre("before", "native"));
    EXPECT_EQ(SquirrelContext::WakeUp().AsInteger(), 3);
    // "native" is missing here because waking up continues behind the Yield call and does not call
    // it again.
    EXPECT_THAT(TakeLog(), ElementsAre("after"));
    EXPECT_EQ(sq_gettop(vm), top);
}

TEST_F(SuspendTest, RunIsRefusedWhileAScriptIsSuspended)
{
    SquirrelObject closure = SquirrelContext::CompileText("suspend(); return 1;");
    SquirrelContext::Run(closure);
    ASSERT_TRUE(SquirrelContext::IsSuspended());
    EXPECT_THROW(SquirrelContext::Run(closure), SquirrelError);
    // The refused Run must leave the suspended script untouched, so it still finishes with its own
    // result.
    EXPECT_EQ(SquirrelContext::WakeUp().AsInteger(), 1);
}

TEST_F(SuspendTest, StackTopIsRestoredAfterThousandsOfRuns)
{
    const SQInteger top = sq_gettop(vm);
    for (int i = 0; i < 3000; ++i) {
        // Runs take turns with 0 to 3 suspensions. For i = 7 there are 3, n ends at 3 and the
        // script returns 3 + 7 = 10.
        const int suspensions = i % 4;
        const std::string text = "local n = 0; for (local i = 0; i < " + std::to_string(suspensions) +
                                 "; i++) { n++; suspend(n); } return n + " + std::to_string(i) + ";";
        SquirrelObject closure = SquirrelContext::CompileText(text.c_str());
        SquirrelObject result = SquirrelContext::Run(closure);
        int wakeUps = 0;
        while (SquirrelContext::IsSuspended()) {
            result = SquirrelContext::WakeUp();
            ++wakeUps;
        }
        // ASSERT and not EXPECT, so the first bad run ends the test instead of repeating its
        // message thousands of times.
        ASSERT_EQ(wakeUps, suspensions);
        ASSERT_EQ(result.AsInteger(), suspensions + i);
        ASSERT_EQ(sq_gettop(vm), top) << "after run " << i;
    }
}

TEST_F(SuspendTest, StackTopIsRestoredAfterThousandsOfFailingRuns)
{
    // Failures of every kind: at compile time, at once, and after one or more wake-ups.
    const char* const failing[] = {
        "local x = ;",
        "throw \"at once\";",
        "local t = {}; return t.nothing;",
        "suspend(); throw \"after one wake-up\";",
        "function F() { suspend(); suspend(); return [].top(); } for (;;) F();",
    };
    const SQInteger top = sq_gettop(vm);
    // Captured so that whatever the failing scripts print stays out of the test's output.
    CaptureStdout();
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        try {
            // Each of the five texts runs 600 times. Compiling belongs inside the try, since the
            // first text already fails here; the last loops forever unless top() on the empty
            // array throws after two wake-ups.
            SquirrelObject closure = SquirrelContext::CompileText(failing[i % 5]);
            SquirrelContext::Run(closure);
            while (SquirrelContext::IsSuspended()) SquirrelContext::WakeUp();
        } catch (const SquirrelError&) {
            // Reached by an exception alone, so a total of 3000 shows that no run ended normally.
            ++failures;
        }
        // Leaves the loop instead of asserting, because a return from here would skip
        // GetCapturedStdout and leave the capture open.
        if (sq_gettop(vm) != top || SquirrelContext::IsSuspended()) break;
    }
    GetCapturedStdout();
    EXPECT_EQ(failures, 3000);
    EXPECT_EQ(sq_gettop(vm), top);
    EXPECT_FALSE(SquirrelContext::IsSuspended());
    // After all the failures the same VM must still run a script.
    EXPECT_EQ(Run("return 5;").AsInteger(), 5);
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
