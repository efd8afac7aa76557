// Back-to-title restarts: each one opens a new VM and new tasks, and leaves no engine object behind.
#include <gtest/gtest.h>

#include "app/dialog.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

class RestartTest : public ScriptFixture {};

TEST_F(RestartTest, ThreeRestartsLeaveTheLiveCountUnchanged) {
    WriteScript("main.nut",
                "starts <- 1; sys <- TavimoraSys(\"sys\"); p <- Probe(\"p\"); q <- Probe(\"q\"); while (true) suspend();");
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    GameFrames(5);
    // The dialog makes its pictures at its first question and keeps them for the run.
    ASSERT_EQ(app_->GetDialog()->Open(2), 0);
    app_->GetDialog()->Reset();
    const int live = Korvo::GetLiveObjectCount();
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_EQ(app_->GetDialog()->Open(2), 0);  // back to the title
        Injector()->MoveMouse(452, 308);             // the middle of YES
        GameFrames(40);
        Injector()->SetMouseButton(0, true);
        GameFrames(1);
        Injector()->SetMouseButton(0, false);
        bool restarted = false;
        for (int i = 0; i < 60 && !restarted; ++i) {
            restarted = app_->GetAppState()->IsRestartRequested();
            GameFrames(1);
        }
        ASSERT_TRUE(restarted);
        GameFrames(5);
        EXPECT_EQ(Int("starts"), 1);
        EXPECT_EQ(Probe::destroyed, 2 * restart);
        EXPECT_EQ(Adv()->GetChildren().size(), 2u);
        EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
