// What the start and the end of play do to the HUD, her gaze and the break: the HUD's pictures vanish at once at
// time-up and at the game over; her eyes stay away from the camera for the first seconds of play, in the free
// mode too; the free mode loads no break motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "fps/demo/fps_free_demo.h"
#include "fps_fixture.h"
#include "gamelib/model.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"

namespace Tavimora::Testing {
namespace {

class FpsPhaseTest : public FpsFixture {
protected:
    void Play() {
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    }
    // The HUD sprites that the HUD draws in every state (the render list and the captions; the widgets draw
    // their own only in play) and that are not fully transparent.
    std::string Visible() const {
        std::string names;
        for (const auto& [name, sprite] : task_->GetHudSprites()) {
            const auto& list = task_->GetHudRenderList();
            const auto& captions = task_->GetHudCaptionList();
            const bool drawn = std::find(list.begin(), list.end(), sprite) != list.end() ||
                               std::find(captions.begin(), captions.end(), sprite) != captions.end();
            if (drawn && sprite->GetAlpha() > 0.0f) names += name + " ";
        }
        return names;
    }
};

struct EndCase {
    const char* name;
    int state;
};

class FpsEndTest : public FpsPhaseTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FpsEndTest, HidesEveryHudSpriteAtOnce) {
    const EndCase& c = GetParam();
    Play();
    ASSERT_FALSE(task_->GetHudSprites().empty());
    ASSERT_NE(Visible(), "");  // the frame, the footer, the clock base ...
    if (c.state == CTaskFPS::kStateTimeUp) task_->SetPlayTime(0);
    else task_->SetVital(0.0f);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == c.state; }, 10));
    EXPECT_EQ(Visible(), "");
    // They stay hidden for the rest of the phase.
    for (int i = 0; i < 30 && task_->GetState() == c.state; ++i) Frame();
    EXPECT_EQ(Visible(), "");
}

INSTANTIATE_TEST_SUITE_P(Phases, FpsEndTest,
                         ::testing::Values(EndCase{"TimeUp", CTaskFPS::kStateTimeUp},
                                           EndCase{"GameOver", CTaskFPS::kStateGameOver}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FpsPhaseTest, HerEyesStayAwayFromTheCameraForTheFirstThreeSecondsOfPlay) {
    Play();
    const unsigned start = Now();
    EXPECT_FALSE(task_->IsLookingAtCamera());
    while (Now() - start < 3000) {
        ASSERT_FALSE(task_->IsLookingAtCamera()) << Now() - start << " ms into play";
        ASSERT_GT(Frame(), 0);
    }
    // The timer does turn them, 10 s at the latest.
    EXPECT_TRUE(RunUntil([&] { return task_->IsLookingAtCamera() != 0; }, 60 * 8));
    EXPECT_LE(Now() - start, 10500u);
}

class FpsFreeStartTest : public FpsFixture {
protected:
    void StartFree() {
        FillFreeShoot(app_, task_, "studio");
        Push();
        Frame();
        ASSERT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
    }
};

TEST_F(FpsFreeStartTest, HerEyesStayAwayForTheFirstThreeSecondsOfTheFreeMode) {
    StartFree();
    const unsigned start = Now();
    while (Now() - start < 3000) {
        ASSERT_FALSE(task_->IsLookingAtCamera()) << Now() - start << " ms into the free mode";
        ASSERT_GT(Frame(), 0);
    }
}

class FpsBreakLoadTest : public FpsFreeStartTest, public ::testing::WithParamInterface<int> {};

TEST_P(FpsBreakLoadTest, OnlyATakeWithTargetsLoadsTheBreakMotions) {
    const bool free = GetParam() != 0;
    if (free) StartFree();
    else Push();
    const auto& motions = task_->GetBreakSettings().motions;
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions[0].motionName.empty(), free) << motions[0].motionName;
    EXPECT_EQ(app_->GetModel()->GetModel()->HasMotionName("break_sip"), !free);
}

INSTANTIATE_TEST_SUITE_P(Modes, FpsBreakLoadTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param ? "Free" : "Take"); });

// A break motion that cannot be loaded stops a take from starting, never the free mode, which has no break.
TEST_F(FpsFreeStartTest, AMissingBreakMotionDoesNotStopTheFreeMode) {
    FillFreeShoot(app_, task_, "studio");
    task_->ClearBreakMotion();
    task_->AddBreakMotion("fps/motion/no_such_motion.anm", 1);
    ASSERT_EQ(app_->PushTask("FPS"), 0);
    Frame();
    EXPECT_EQ(app_->GetTopTask(), task_);
}

}  // namespace
}  // namespace Tavimora::Testing
