// The break and the bonus on the real engine: clicks too early or before the minimum, a full vital ending the
// break, her two break lines by vital, the motion type kept after both phases, the bonus check at time-up, the
// squash into level 4 with its music and colour (given back when the task ends), the bonus faces one a frame
// along the music, the bonus motion's end leading to the result, and the drink in the break's picture.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "fps/task_fps.h"
#include "fps_fixture.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"

namespace Tavimora::Testing {
namespace {

class FpsBreakTest : public FpsFixture {
protected:
    void Play() {
        for (int level = 1; level <= 4; ++level)
            for (int pose = 1; pose <= 3; ++pose) task_->ClearTargetGroup(level, pose);
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    }
    void Click() {
        Injector()->SetMouseButton(0, true);
        Frame();
        Injector()->SetMouseButton(0, false);
        Frame();
    }
    unsigned Elapsed() const { return Now() - task_->GetBreakSettings().startTime; }
    std::vector<int> Voices() const { return task_->GetPhaseVoices(); }
    Gamelib::CModel* Heroine() { return app_->GetModel()->GetModel(); }
    using Pixels = std::vector<std::uint32_t>;
    // The pixels of the drink's orange juice, in its glass or not, which nothing else of the studio shows (the apple
    // box's pine is paler, her skin pinker), in the picture above the HUD's bar along the foot of the screen (from
    // row 497), which would hide them.
    static int Juice(const Pixels& p) {
        int n = 0;
        for (std::size_t i = 0; i < p.size() && i < std::size_t(1024) * 497; ++i) {
            const std::uint32_t argb = p[i];
            const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
            n += r > g + 45 && g > b + 50 && 2 * b < r ? 1 : 0;
        }
        return n;
    }
};

TEST_F(FpsBreakTest, ClicksTooEarlyAreIgnoredAndAClickAfterTheMinimumResumesPlay) {
    task_->SetBreakMinimumTime(1000);
    Play();
    const int type = task_->GetMotionType();
    task_->SetVital(450.0f);
    task_->EnterBreak();
    ASSERT_EQ(task_->GetState(), CTaskFPS::kStateBreak);
    EXPECT_EQ(Voices(), std::vector<int>{20});
    Click();  // within the first 100 ms
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateBreak);
    ASSERT_TRUE(RunUntil([&] { return Elapsed() >= 500; }));
    Click();  // before the minimum
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateBreak);
    // No voice on the channel: the second line 250 ms after the mark taken at 100 ms.
    EXPECT_EQ(Voices(), (std::vector<int>{20, 30}));
    ASSERT_TRUE(RunUntil([&] { return Elapsed() >= 1000; }));
    Click();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
    Frames(20);
    EXPECT_EQ(Voices(), (std::vector<int>{20, 30, 11}));  // her second line is not said again
    // Play resumes with the motion type her motions were loaded with, not 0.
    EXPECT_EQ(task_->GetMotionType(), type);
    EXPECT_NE(type, 0);
}

TEST_F(FpsBreakTest, AFullVitalEndsTheBreakByItselfOnceTheMinimumHasPassed) {
    task_->SetBreakMinimumTime(600);
    task_->SetParameter_Vital_AddOfBreak(50.0f);
    Play();
    task_->EnterBreak();
    EXPECT_EQ(Voices().front(), 25);  // 0.9 and above
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() != CTaskFPS::kStateBreak; }, 200));
    EXPECT_GE(Elapsed(), 600u);
    EXPECT_LT(Elapsed(), 600u + 40u);
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
}

TEST_F(FpsBreakTest, TheSecondLineComes250MsAfterTheFirstHasEnded) {
    Play();
    task_->SetVital(450.0f);
    task_->EnterBreak();
    task_->GetVoiceManager()->PlayVoiceFile("voice/fps/studio_ready");  // 600 ms on the voice channel
    Gamelib::CSound* voice = task_->GetVoiceManager()->GetVoiceSound();
    ASSERT_NE(voice, nullptr);
    unsigned ended = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (!ended && !voice->IsPlaying()) ended = Now();
        return Voices().size() == 2;
    }));
    ASSERT_NE(ended, 0u);
    EXPECT_EQ(Voices().back(), 30);
    EXPECT_GE(Now() - ended, 250u - 17u);
    EXPECT_LE(Now() - ended, 250u + 34u);
}

TEST_F(FpsBreakTest, TheBonusFollowsTheLastTakeAtTheHighestTension) {
    task_->SetBonusEnabled(1);
    Play();
    task_->AddTension(1000.0f);
    task_->AddTension(1000.0f);
    ASSERT_EQ(task_->GetTensionLevel(), 3);
    task_->ResumePlay();
    ASSERT_EQ(task_->GetLevel(), 3);
    task_->SetTension(600.0f);  // with a talk's 500 above 1000
    task_->SetPlayTime(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 10));
    const unsigned timeUp = Now();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() != CTaskFPS::kStateTimeUp; }, 400));
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateBonusIn);
    EXPECT_GE(Now() - timeUp, 2000u);
    EXPECT_LT(Now() - timeUp, 2100u);
    EXPECT_EQ(task_->GetLevel(), 4);
    EXPECT_FLOAT_EQ(task_->GetTension(), 1000.0f);
}

TEST_F(FpsBreakTest, WithoutTheBonusOrBelowTheTensionTimeUpGoesToTheResult) {
    struct Case {
        int enabled;
        float tension;
    } cases[] = {{0, 900.0f}, {1, 400.0f}};
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        task_->SetBonusEnabled(c.enabled);
        task_->AddTension(1000.0f);
        task_->AddTension(1000.0f);
        task_->ResumePlay();
        task_->SetTension(c.tension);
        task_->SetPlayTime(0);
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
        task_->SetState(CTaskFPS::kStatePlay);
        task_->SetPlayTime(60000);
        Frames(2);
    }
}

TEST_F(FpsBreakTest, TheSquashWhitesOutIntoLevelFourToTheBonusMusicInHerBonusColour) {
    task_->SetBonusLumiraDiffuse(1.0f, 0.6f, 0.8f);
    task_->SetPlayerMoveLimitBonus(3.0f);
    Play();
    const ColorF before = Heroine()->GetDiffuse();
    task_->EnterBonus();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateBonusIn);
    EXPECT_FLOAT_EQ(task_->GetPlayerMoveLimit(), 3.0f);
    EXPECT_FLOAT_EQ(Heroine()->GetDiffuse().g, 0.6f);
    const unsigned start = Now();
    Frame();  // step 0: the squash starts
    ASSERT_EQ(task_->GetBonusState().step, 1);
    ASSERT_TRUE(RunUntil([&] { return task_->GetBonusState().step == 2; }, 30));
    EXPECT_NEAR(double(Now() - start), 100.0, 34.0);  // squashed to a line in 100 ms
    ASSERT_TRUE(RunUntil([&] { return task_->GetBonusState().step == 3; }, 30));
    EXPECT_NEAR(double(Now() - start), 200.0, 51.0);  // shrunk to nothing in 100 more
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 90));
    EXPECT_NEAR(double(Now() - start), 700.0, 68.0);  // then white in 500 ms
    EXPECT_EQ(task_->GetLevel(), 4);
    EXPECT_EQ(task_->GetPose(), 1);
    EXPECT_EQ(task_->GetCombo(), 0u);
    EXPECT_EQ(Voices(), std::vector<int>{12});
    ASSERT_NE(task_->GetBonusState().music, nullptr);
    EXPECT_TRUE(task_->GetBonusState().music->IsPlaying());
    EXPECT_TRUE(app_->GetFadeSprite()->IsFading());  // the white fades away over 8000 ms
    EXPECT_NE(task_->GetMotionType(), 0);
    // The task's end gives her colour back and forgets the bonus.
    task_->Term();
    EXPECT_FLOAT_EQ(Heroine()->GetDiffuse().g, before.g);
    EXPECT_EQ(task_->GetBonusState().enabled, 0);
    EXPECT_EQ(task_->GetBonusState().music, nullptr);
}

TEST_F(FpsBreakTest, BonusFacesFollowTheMusicOneEntryAFrame) {
    task_->ResetBonus();  // without the demo's faces
    task_->AddBonusFace(0, "smile", 0, 200);
    task_->AddBonusFace(1, "wink", 0, 100);
    task_->AddBonusFace(1, "smile", 40, 100);
    task_->AddBonusFaceEffect(1, "cheek", 300, 0.5f, 1, 0);
    task_->AddBonusFace(600000, "late", 0, 100);
    Play();
    task_->EnterBonus();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 90));
    // Both early entries have passed: one frame takes the first, the next frame the second.
    ASSERT_TRUE(RunUntil([&] { return task_->GetBonusState().faces.size() < 3; }, 30));
    EXPECT_EQ(task_->GetBonusState().faces.size(), 2u);
    EXPECT_EQ(task_->GetBonusState().faces.begin()->first, 1u);
    Frame();
    EXPECT_EQ(task_->GetBonusState().faces.size(), 1u);
    EXPECT_EQ(task_->GetBonusState().faces.begin()->first, 600000u);
}

TEST_F(FpsBreakTest, TheEndOfHerBonusMotionOpensTheResult) {
    Play();
    task_->EnterBonus();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 90));
    ASSERT_EQ(task_->GetLevel(), 4);
    // The live-stage motion is a few seconds long and does not loop.
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 600));
    EXPECT_EQ(task_->GetResultPanel().final, 1);
}

// The ring's fourth slot asks for a drink: the break set (the drink on its table, a camera gliding past), seen
// through the lens of the takes, through which every break of the story and of the demo's shoots is taken.
TEST_F(FpsBreakTest, ADrinkFromTheRingOpensTheBreakSet) {
    FillTakeCamera(task_);
    Play();
    task_->SetParameter_Vital_SubOfFrame(0.0f);
    const Pixels play = Shot("/tmp/tavimora-fps-break/play.bmp");
    task_->AddCommunication(1000.0f);
    Injector()->SetMouseButton(1, true);
    Frame();
    Injector()->SetMouseButton(1, false);
    ASSERT_TRUE(RunUntil([&] { return task_->GetRingStep() == 2; }, 30));
    Injector()->TurnWheel(6);  // from the first slot back to the last: "break"
    Frame();
    ASSERT_EQ(task_->GetRingSlotCommand(task_->GetRingSelection()), "break");
    Click();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateBreak; }, 60));
    EXPECT_EQ(task_->GetBreakSettings().minimumTime, 2000);
    Frames(30);
    const Pixels set = Shot("/tmp/tavimora-fps-break/set.bmp");
    EXPECT_GT(Juice(set), Juice(play) + 200);
    // Her sip plays: the break motion's name was read back when the task started.
    EXPECT_FALSE(task_->GetBreakSettings().motions.at(0).motionName.empty());
}

// The squash: after 100 ms the last picture is a line over black, the rest of the screen black.
TEST_F(FpsBreakTest, TheSquashLeavesALineOverBlack) {
    Play();
    task_->EnterBonus();
    Frame();
    const Pixels first = Shot("/tmp/tavimora-fps-break/squash0.bmp");
    EXPECT_NE(first[size_t(250) * 1024 + 512] & 0xFFFFFFu, 0u);  // her shirt
    ASSERT_TRUE(RunUntil([&] { return task_->GetBonusState().step == 2; }, 30));
    const Pixels line = Shot("/tmp/tavimora-fps-break/squash1.bmp");
    for (int y : {100, 250, 400, 540}) EXPECT_EQ(line[size_t(y) * 1024 + 512] & 0xFFFFFFu, 0u) << y;
}

}  // namespace
}  // namespace Tavimora::Testing
