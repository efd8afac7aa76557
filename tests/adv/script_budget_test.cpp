// The budget of one resume of a script on the real VM: endless loops of every form and endless recursions
// are stopped like a script error, at the line they were on, and the VM goes on with the next script; loops
// that end, and the lines of the scripts' errors, are as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hang_guard.h"
#include "script/binding/script_memory.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::HasSubstr;
using tavimora_test::HangGuard;
using tavimora_test::kHangSeconds;

class ScriptBudgetTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        WriteScript("main.nut", "");
        ASSERT_GE(Start(), 0);
    }

    // Loads `text` as `name` and runs it once; its stderr.
    std::string RunCaptured(const std::string& text, const std::string& name, int* result = nullptr) {
        ::testing::internal::CaptureStderr();
        const int r = Host()->LoadScript(text, name) < 0 ? -100 : Host()->Run(name);
        if (result) *result = r;
        return ::testing::internal::GetCapturedStderr();
    }
};

struct EndlessCase {
    const char* what;
    const char* script;
    // The place and reason the report names.
    const char* report;
};

TEST_F(ScriptBudgetTest, EndlessLoopsAndRecursionsAreStoppedWhereTheyRun) {
    const std::string time = "ran for more than " + std::to_string(CSquirrel::kResumeBudgetMs) + " ms";
    const std::string depth = "nested deeper than " + std::to_string(CSquirrel::kCallDepthLimit) + " levels";
    const EndlessCase cases[] = {
        {"a while loop on one line", "before <- 1;\nwhile (true) {}\n", "line 2: it ran for more than"},
        {"a for loop without a body", "before <- 1;\nlocal i = 0;\nfor (;;);\n", "line 3: it ran for more than"},
        {"a do loop", "before <- 1;\nlocal i = 0; do { i++; } while (i > -1);\n", "line 2: it ran for more than"},
        {"a foreach over an endless generator",
         "before <- 1;\nfunction Forever() { while (true) yield 1; }\nforeach (v in Forever()) {}\n",
         "it ran for more than"},
        {"a loop in a function", "before <- 1;\nfunction Spin() {\n    local s = \"while (\"; while (s) { s = s; }\n}\nSpin();\n",
         "line 5, in Spin (budget line 3): it ran for more than"},
        {"a recursion", "before <- 1;\nfunction f(n) { return f(n + 1) + 1; }\nf(0);\n",
         "line 3, in f (budget line 2): its calls nested deeper than"},
        {"a recursion of lambdas", "before <- 1;\nlocal f = null;\nf = @(n) f(n + 1) + 1;\nf(0);\n",
         "its calls nested deeper than"},
        {"a recursion of methods", "before <- 1;\nclass C { function m(n) { return m(n + 1) + 1; } }\nC().m(0);\n",
         "its calls nested deeper than"},
        {"a recursion of tail calls (no deeper, only longer)",
         "before <- 1;\nfunction g(n) { return g(n + 1); }\ng(0);\n", "it ran for more than"},
        {"a recursion of constructors", "before <- 1;\nclass K { x = null; constructor(n) { x = K(n + 1); } }\nK(0);\n",
         "its calls nested deeper than"},
    };
    for (const EndlessCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HangGuard guard(c.what, kHangSeconds);
        Host()->Reset();
        int result = 0;
        const std::string err = RunCaptured(c.script, "budget", &result);
        // A first run that fails ends the script at once and tells the task.
        EXPECT_EQ(result, -2);
        EXPECT_THAT(err, HasSubstr("script error in budget "));
        EXPECT_THAT(err, HasSubstr(c.report));
        EXPECT_THAT(err, HasSubstr(std::string(c.report).find("nested") != std::string::npos ? depth : time));
        EXPECT_EQ(Host()->HasFailed("budget"), 1);
        EXPECT_EQ(Host()->GetState("budget"), CSquirrel::kFinished);
        // What ran before the stop stays, and the VM runs the next script.
        EXPECT_EQ(Int("before"), 1);
        EXPECT_EQ(RunCaptured("after <- before + 1;\n", "next"), "");
        EXPECT_EQ(Int("after"), 2);
    }
}

// A loop inside a call from a library function (a sort's comparison, a map's function) is left only after two
// budgets, inside the call: the VM cannot be closed cleanly any more and is kept open, but the game goes on. The
// game's objects its instances own are released once, when the VM is left: the adventure system's own parts (task
// children too) must not be released again by their task when the game ends.
TEST_F(ScriptBudgetTest, ALoopInsideALibraryCallIsStoppedToo) {
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    const struct {
        const char* what;
        const char* call;
    } cases[] = {
        {"sort", "[3, 1, 2].sort(function(a, b) { while (true) {} });\n"},
        {"map", "[3, 1, 2].map(function(v) { while (true) {} });\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HangGuard guard(c.what, kHangSeconds);
        Probe::destroyed = 0;
        int result = 0;
        const std::string err = RunCaptured(std::string("before <- 1; sys <- AdvSys(\"sys\"); held <- Probe(\"held\");\n") + c.call,
                                            "sorting", &result);
        EXPECT_EQ(result, -2);
        EXPECT_THAT(err, HasSubstr("script error in sorting line 2"));
        EXPECT_THAT(err, HasSubstr("it ran for more than"));
        EXPECT_EQ(RunCaptured("after <- before + 1;\n", "next"), "");
        EXPECT_EQ(Int("after"), 2);
        ::testing::internal::CaptureStderr();
        Host()->Reset();
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("the script VM is kept open"));
        EXPECT_EQ(Probe::destroyed, 1);
        EXPECT_EQ(Adv()->FindObject("held"), nullptr);
        EXPECT_EQ(Adv()->FindObject("AdvSys"), nullptr);
        EXPECT_EQ(RunCaptured("fresh <- 5;\n", "fresh"), "");
        EXPECT_EQ(Int("fresh"), 5);
    }
    // The game's end releases the tasks, and with them whatever is still their child.
    app_->Shutdown();
    EXPECT_EQ(Probe::destroyed, 1);
}

// A lambda called by a library function reaches no line of its own: what its calls add up to in one statement (small
// arrays that no checked function sizes) is looked at on each call, and the script is left once the VM holds twice the
// budget, with the budget's message; the next script runs.
TEST_F(ScriptBudgetTest, CallsInsideOneStatementStayWithinTwiceTheBudget) {
    constexpr std::size_t kBudget = std::size_t(16) << 20;
    SquirrelBind::ScriptMemory::SetBudget(kBudget);
    SquirrelBind::ScriptMemory::ResetPeak();
    int result = 0;
    const std::string err = RunCaptured("before <- 1;\nlocal a = array(400000, 0);\nlocal x = a.map(@(v) [v, v, v, v, v, v, v, v]);\n",
                                        "calls", &result);
    const std::size_t peak = SquirrelBind::ScriptMemory::Peak();
    SquirrelBind::ScriptMemory::SetBudget(0);
    EXPECT_EQ(result, -2);
    EXPECT_THAT(err, HasSubstr("script error in calls line 3"));
    EXPECT_THAT(err, HasSubstr("held more than the script memory budget (16 MiB)"));
    EXPECT_LT(peak, 2 * kBudget + (std::size_t(1) << 20));
    EXPECT_EQ(RunCaptured("after <- before + 1;\n", "next"), "");
    EXPECT_EQ(Int("after"), 2);
}

TEST_F(ScriptBudgetTest, AScriptCannotCatchItsStop) {
    const HangGuard guard("a script that catches its stop", kHangSeconds);
    int result = 0;
    const std::string err = RunCaptured("caught <- 0;\nwhile (true) {\n    try { while (true) {} } catch (e) { caught++; }\n}\n",
                                        "catching", &result);
    EXPECT_EQ(result, -2);
    EXPECT_THAT(err, HasSubstr("script error in catching line 3"));
    EXPECT_EQ(Int("caught"), 0);
}

TEST_F(ScriptBudgetTest, LoopsThatEndRunAsWrittenAndErrorsKeepTheirLines) {
    // Loop keywords in strings, comments and longer names are left alone; the loops' own lines stay where
    // they were written, as the error after them shows.
    const std::string script =
        "total <- 0; for (local i = 0; i < 20000; i++) total += i;\n"
        "text <- \"while (x) do for (y)\" + @\"foreach (\"\" do\"; // while (true) {}\n"
        "/* for (;;); */ undo <- 0; local n = 0; do { n++; } while (n < 3)\n"
        "foreach (k, v in [1, 2]) { undo += v; } doing <- n;\n"
        "nothing();\n";
    int result = 0;
    const std::string err = RunCaptured(script, "ends", &result);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(Int("total"), 199990000);
    std::string text;
    ASSERT_EQ(Host()->GetStringValue("text", text), 0);
    EXPECT_EQ(text, "while (x) do for (y)foreach (\" do");
    EXPECT_EQ(Int("undo"), 3);
    EXPECT_EQ(Int("doing"), 3);
    EXPECT_THAT(err, HasSubstr("script error in ends line 5: the index 'nothing' does not exist; ends ends there"));
}

// A regexp match that backtracks without end is stopped by the same budget, from inside the matcher: the script ends
// like a script error at the line of the match, the catch around it included, and the next script runs. In a child
// that an alarm ends, should the match run on.
TEST_F(ScriptBudgetTest, ARegexpThatBacktracksForEverIsStoppedByTheBudget) {
    const std::string lengthy = "local s = \"ab\"; while (s.len() < 2 * 1024 * 1024) s += s;\n";
    const struct {
        const char* what;
        std::string script;
        const char* report;
    } cases[] = {
        {"nested repeats", "before <- 1;\nregexp(\"((((a*)*)*)*)*\").match(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\");\n",
         "script error in budget line 2: match\\(\\): it ran for more than 2000 ms"},
        {"a search over 2 MiB", "before <- 1;\n" + lengthy + "regexp(\"(a|b)*c\").search(s);\n",
         "script error in budget line 3: search\\(\\): it ran for more than 2000 ms"},
        {"a caught capture", "before <- 1;\n" + lengthy + "try {\n    regexp(\"(a|b)*c\").capture(s);\n} catch (e) {\n"
                             "    caught <- 1;\n}\n",
         // Stopped as the catch begins, before its body runs.
         "script error in budget line [4-6]: it ran for more than 2000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                alarm(kHangSeconds);
                // The death test reads the child's stderr itself: nothing is captured here.
                const int result = Host()->LoadScript(c.script, "budget") < 0 ? -100 : Host()->Run("budget");
                std::fprintf(stderr, "result %d before %d caught %d\n", result, Int("before"), Int("caught"));
                const int next = Host()->LoadScript("after <- before + 1;\n", "next") < 0 ? -100 : Host()->Run("next");
                std::fprintf(stderr, "next %d %d\n", next, Int("after"));
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0),
            ::testing::AllOf(::testing::ContainsRegex(c.report), HasSubstr("result -2 before 1 caught -12345\nnext 0 2")));
    }
}

}  // namespace
}  // namespace Tavimora::Testing
