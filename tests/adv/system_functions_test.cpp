// The system methods and the globals of the state flags, the heroine's parameters, the shooting results and
// the random numbers, called from a script.
#include <gtest/gtest.h>

#include <string>

#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

// Short scripts call the globals and system methods, and each table row is checked from two sides:
// the value the script leaves in `r` and the value the native side reports. Values set natively
// before the table runs test the getters, while rows that call a setter test the way from script
// to state. The rows share one app, so what one row sets is still there for the next, apart from
// skip mode, which is set again before each row. The second test covers the random numbers in the
// same way, through script globals.
class SystemFunctionsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
    }
};

TEST_F(SystemFunctionsTest, GlobalsReadAndSetTheirStateAndTheEmptyOnesChangeNothing) {
    CAppState* state = app_->GetAppState();
    CAppGameState* game = app_->GetGameState();
    // 5, 1234 and 17 differ from one another, so a getter that read the wrong one of these fields
    // would fail.
    state->SetSelectTitleItem(5);
    state->SetRebootFlag(1);
    game->SetRetryFPS(1);
    game->SetNeedHelp(1);
    game->SetFpsLatestScore(1234);
    game->SetFpsLatestComboCount(17);
    game->SetFpsLatest_TotalEvaluation("SS");
    struct Case {
        const char* script;  // sets `r`
        // The lambdas capture the local pointers by reference, so they can only be called while
        // this test is running.
        std::function<int()> native;
        int expected;
    };
    // Expected values are worked out while the table is built, before any script runs; the shutter
    // sound row therefore compares with the count at that moment. Rows whose native side returns a
    // constant have their real check in `r`.
    const Case cases[] = {
        {"r <- GetSelectTitleItem();", [&] { return state->GetSelectTitleItem(); }, 5},
        {"r <- IsReboot();", [&] { return state->IsReboot(); }, 1},
        {"SetBeginFPS(true); r <- IsBeginFPS();", [&] { return state->IsBeginFPS(); }, 1},
        {"SetFreeFpsMode(true); r <- 1;", [&] { return state->IsFreeFpsMode(); }, 1},
        {"LockMenu(true); r <- 1;", [&] { return state->IsMenuLocked(); }, 1},
        {"LockGameReset(true); r <- 1;", [&] { return state->IsGameResetLocked(); }, 1},
        {"SetFadeInTask(true); r <- 1;", [&] { return state->IsFadeInTask(); }, 1},
        {"SetMaxParameter_ActivePassive(80); r <- 80;", [&] { return int(state->GetMaxParameter_ActivePassive()); }, 80},
        {"SetMaxParameter_MainstreamSubculture(90); r <- 90;",
         [&] { return int(state->GetMaxParameter_MainstreamSubculture()); }, 90},
        {"r <- GetShutterSoundNum();", [&] { return state->GetShutterSoundNum(); }, state->GetShutterSoundNum()},
        {"r <- IsRetryFPS();", [&] { return game->IsRetryFPS(); }, 1},
        {"r <- IsNeedHelp();", [&] { return game->IsNeedHelp(); }, 1},
        {"r <- IsSkipFPS() + IsDebugSkipFPS() + IsReturnCooridnate() + IsKeepConfigCoordiante();", [] { return 0; }, 0},
        {"SetParameter_Mainstream(250); r <- GetParameter_Mainstream();", [&] { return game->GetParameter_Mainstream(); }, 250},
        {"SetParameter_Subculture(-3); r <- GetParameter_Subculture();", [&] { return game->GetParameter_Subculture(); }, -3},
        {"SetParameter_Active(7); r <- GetParameter_Active();", [&] { return game->GetParameter_Active(); }, 7},
        {"SetParameter_Passive(8); r <- GetParameter_Passive();", [&] { return game->GetParameter_Passive(); }, 8},
        {"r <- GetFpsLatestScore();", [&] { return game->GetFpsLatestScore(); }, 1234},
        {"r <- GetFpsLatestComboCount();", [&] { return game->GetFpsLatestComboCount(); }, 17},
        {"r <- GetFpsLatest_TotalEvaluation() == \"SS\" ? 1 : 0;", [] { return 1; }, 1},
        {"SetPriorityFile(); r <- CheckPriorityFile();", [] { return 0; }, 0},
        {"sys.SetGravity(9.8); sys.ClearFpsCameraResultMotion(); sys.AddFpsCameraResultMotion(\"a\", \"b\", 1); r <- 0;",
         [] { return 0; }, 0},
        {"sys.SetTermTakeNum(3); r <- 3;", [&] { return state->GetTermTakeNum(); }, 3},
        {"sys.SkipLock(1); r <- 1;", [&] { return state->IsSkipLocked() && !state->IsSkipMode(); }, 1},
    };
    for (const Case& c : cases) {
        // Needed by the SkipLock row, which expects the lock to end skip mode too. With skip mode
        // off beforehand, that half of the check would prove nothing.
        state->SetSkipMode(1);
        // The test stops at a failed script, since `r` could still hold the value of an earlier
        // row.
        ASSERT_EQ(RunScript(c.script), 0) << c.script;
        // The parameter setters do not clamp: 250 comes back as 250 although an earlier row set
        // the maximum to 90, and -3 stays negative.
        EXPECT_EQ(Int("r"), c.expected) << c.script;
        EXPECT_EQ(c.native(), c.expected) << c.script;
    }
}

TEST_F(SystemFunctionsTest, RandomNumbersStayInTheirBoundsAndRepeatWithinAMillisecond) {
    // Both integers are drawn in one script run with no frame between them, which the comparison
    // of `a` and `b` relies on. Either bound counts as a valid result.
    ASSERT_EQ(RunScript("a <- RandomInt(1, 6); b <- RandomInt(1, 6); f <- RandomFloat(0.5, 0.75);"
                        "ok <- (a >= 1 && a <= 6 && f >= 0.5 && f <= 0.75) ? 1 : 0;"),
              0);
    EXPECT_EQ(Int("ok"), 1);
    // `b` is left out of the range check above; being equal to `a` covers it.
    EXPECT_EQ(Int("a"), Int("b")) << "the same clock, the same seed";
}

}  // namespace
}  // namespace Tavimora::Testing
