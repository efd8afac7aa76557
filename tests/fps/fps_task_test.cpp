// The shooting task on the real engine: a take from the opening to time-up, the grade of a click at a given
// moment, meters and score, the group order, the hit effect's steps, the camera at its move limit, the retry
// dialog, a start that fails at each creation step, and mouse look through the pointer's re-centring under a
// window system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "engine/pointer_standin.h"
#include "fps/fps_model.h"
#include "fps_fixture.h"
#include "input/input.h"

namespace Tavimora::Testing {
namespace {

class FpsTaskTest : public FpsFixture {
protected:
    // Runs into play.
    void Play() {
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    }
    CFpsTarget* Live(unsigned group, size_t i) {
        CTaskFPS::TargetGroup* g = task_->GetGroup(1, 1, group);
        return g && i < g->live.size() ? g->live[i] : nullptr;
    }
    // Runs until the first target of group 0 has appeared; the second one (on the same line of sight) keeps
    // away, so a click meets only the first.
    CFpsTarget* FirstAppeared() {
        task_->SetTargetGroupDelayTime(1, 1, 0, 1, 60000);
        Play();
        EXPECT_TRUE(RunUntil([&] { return Live(0, 0) && Live(0, 0)->IsAlive(); }));
        return Live(0, 0);
    }
    void Click() {
        Injector()->SetMouseButton(0, true);
        Frame();
        Injector()->SetMouseButton(0, false);
        Frame();
    }
    void Key(int key) {
        Injector()->SetKey(key, true);
        Frame();
        Injector()->SetKey(key, false);
        Frame();
    }
    int GradeCounted() const {
        for (int g = 0; g < 5; ++g)
            if (task_->GetGradeCount(g) > 0) return g;
        return -1;
    }
};

TEST_F(FpsTaskTest, ATakeRunsFromTheOpeningThroughPlayToTimeUpAndStoresItsTotals) {
    task_->SetPlayTime(4000);
    Push();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateOpening);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateReady; }));
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    // The studio camera stands where the script put it.
    EXPECT_NEAR(task_->GetEye().z, -2.5f * kMetre, 1e-4f);
    EXPECT_NEAR(task_->GetEye().y, 1.0f * kMetre, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 300));
    EXPECT_EQ(task_->GetPlayTime(), 0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
    // The panel counts its rows up before it takes Enter.
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 99; }, 600));
    Injector()->SetKey(Korvo::Key::Return, true);
    ASSERT_TRUE(RunUntil([&] { return app_->GetTopTask() != task_; }, 200));
    Injector()->SetKey(Korvo::Key::Return, false);
    // Nothing was shot: every target ran out.
    const TakeResult& take = app_->GetGameState()->GetTakeResult(1);
    EXPECT_GT(take.grades[4], 0);
    EXPECT_EQ(take.grades[3] + take.grades[2] + take.grades[1] + take.grades[0], 0);
    EXPECT_EQ(take.score, 0);
    EXPECT_EQ(app_->GetGameState()->GetFpsLatestScore(), 0);
    EXPECT_FALSE(task_->IsTakeOpen());
}

struct ClickCase {
    int frames;         // after the appearance
    bool heroineAside;  // moved out of the line of sight
    bool bomb;
    int grade;
};

class FpsClickTest : public FpsTaskTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(FpsClickTest, TheGradeOfAClickFollowsTheMomentAndTheHeroineBehindTheTarget) {
    const ClickCase& c = GetParam();
    CFpsTarget* target = FirstAppeared();
    ASSERT_NE(target, nullptr);
    if (c.heroineAside) task_->GetHeroine()->SetPosition(3.0f * kMetre, 0.0f, 0.0f);
    for (int i = 1; i < c.frames; ++i) Frame();
    if (c.bomb) {
        Key(28);
    } else {
        Click();
    }
    EXPECT_EQ(GradeCounted(), c.grade);
    EXPECT_TRUE(target->IsHit());
}

// Alive 3000 ms, windows at 750, 1500 (the ring meets the target), 1590 and 2400 ms; a frame is 16.7 ms.
INSTANTIATE_TEST_SUITE_P(Moments, FpsClickTest,
                         testing::Values(ClickCase{20, false, false, 0}, ClickCase{60, false, false, 1},
                                         ClickCase{93, false, false, 3}, ClickCase{93, true, false, 2},
                                         ClickCase{120, false, false, 3}, ClickCase{120, true, false, 2},
                                         ClickCase{150, false, false, 4}, ClickCase{20, false, true, 3}));

TEST_F(FpsTaskTest, ScoreComboAndMetersOfABombShot) {
    FirstAppeared();
    task_->AddCombo(9);
    Key(28);  // studio_a: 100 points, odds 2.0 for grade 3, combo bias 5, combo scale 0.5
    EXPECT_EQ(task_->GetCombo(), 10u);
    EXPECT_EQ(task_->GetScore(), 400);
    EXPECT_EQ(task_->GetGradeCount(3), 1);
    EXPECT_EQ(task_->GetBombNum(), 0);
    // No bomb left: Enter shoots nothing.
    Key(28);
    EXPECT_EQ(task_->GetGradeCount(3), 1);
}

TEST_F(FpsTaskTest, AHitOnTheHeroineAddsHerHitPart) {
    CFpsTarget* target = FirstAppeared();
    task_->AddCombo(6);
    for (int i = 1; i < 120; ++i) Frame();
    const int before = task_->GetScore();
    Click();
    ASSERT_TRUE(target->IsHit());
    EXPECT_EQ(task_->GetGradeCount(3), 1);
    EXPECT_EQ(task_->GetCombo(), 7u);
    // 100 x 2.0 + the shirt's 50 = 250, and the combo bonus trunc(0.5 x 1 x 250) = 125.
    EXPECT_EQ(task_->GetScore() - before, 375);
    EXPECT_EQ(task_->GetHeroineHitCount(), 1);
}

TEST_F(FpsTaskTest, TensionRaisesAndLowersItsLevel) {
    Play();
    task_->SetTension(990.0f);
    task_->AddTension(20.0f);
    EXPECT_EQ(task_->GetTensionLevel(), 2);
    EXPECT_FLOAT_EQ(task_->GetTension(), 200.0f);
    task_->SetTension(30.0f);
    task_->AddTension(-30.0f);
    EXPECT_EQ(task_->GetTensionLevel(), 1);
    EXPECT_FLOAT_EQ(task_->GetTension(), 500.0f);
    EXPECT_EQ(task_->GetLevel(), 1);
    // A shot whose gain would reach 1000 changes neither the tension nor the gain rate.
    task_->SetTension(950.0f);
    task_->SetTensionGainRate(1.0f);
    ASSERT_TRUE(RunUntil([&] { return Live(0, 0) && Live(0, 0)->IsAlive(); }));
    for (int i = 0; i < 120; ++i) Frame();
    Click();
    EXPECT_FLOAT_EQ(task_->GetTension(), 950.0f);
    EXPECT_FLOAT_EQ(task_->GetTensionGainRate(), 1.0f);
}

TEST_F(FpsTaskTest, TimeUpComesOnTheSecondFrameAtZero) {
    Play();
    task_->SetPlayTime(0);
    Frame();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
    Frame();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateTimeUp);
}

// The demo's groups 0, 2 and 4 take turns (1 and 3 are empty); here group 4 picks two of its three targets,
// which then stand in ascending order with the delays of the first two slots.
TEST_F(FpsTaskTest, FilledGroupsTakeTurnsAndAPickingGroupShowsItsPickInOrder) {
    task_->SetRandomAppearGroup(1, 1, 4, 1, 2);
    task_->SetTargetGroupDelayTime(1, 1, 4, 1, 800);
    Play();
    std::vector<int> order;
    ASSERT_TRUE(RunUntil(
        [&] {
            const int g = task_->GetCurrentGroup();
            if (g >= 0 && (order.empty() || order.back() != g)) {
                order.push_back(g);
                if (g == 4) {
                    const std::vector<CFpsTarget*>& live = task_->GetGroup(1, 1, 4)->live;
                    EXPECT_EQ(live.size(), 2u);
                    const std::vector<CFpsTarget*>& all = task_->GetGroup(1, 1, 4)->targets;
                    auto at = [&](CFpsTarget* t) { return std::find(all.begin(), all.end(), t) - all.begin(); };
                    if (live.size() == 2) {
                        EXPECT_LT(at(live[0]), at(live[1]));
                        EXPECT_EQ(live[0]->GetAppearDelay(), 0u);
                        EXPECT_EQ(live[1]->GetAppearDelay(), 800u);
                    }
                }
            }
            return order.size() >= 4;
        },
        1500));
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4, 0}));
}

TEST_F(FpsTaskTest, RandomOrderWithOneFilledGroupKeepsIt) {
    for (unsigned g : {2u, 4u}) {
        CTaskFPS::TargetGroup* group = task_->GetGroup(1, 1, g);
        for (CFpsTarget* t : group->targets) t->Release();
        group->targets.clear();
    }
    task_->SetRandomAppear(1, 1, 1);
    Play();
    // Group 0 comes back turn after turn (its first target appears again), and no other group is drawn.
    int turns = 0;
    bool wasAlive = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_LE(task_->GetCurrentGroup(), 0);
            const bool alive = Live(0, 0) && Live(0, 0)->IsAlive();
            if (alive && !wasAlive) ++turns;
            wasAlive = alive;
            return turns >= 2;
        },
        600));
}

TEST_F(FpsTaskTest, AHitEffectRunsItsStepsAndLeavesTheList) {
    CFpsTarget* target = FirstAppeared();
    Key(28);
    ASSERT_TRUE(target->IsHit());
    CTargetShootEffect* effect = target->GetShootEffect();
    ASSERT_EQ(task_->GetShotEffects().size(), 1u);
    std::vector<std::pair<int, unsigned>> steps;  // step, time of the frame it was seen first
    for (int i = 0; i < 40 && !task_->GetShotEffects().empty(); ++i) {
        if (steps.empty() || steps.back().first != effect->GetStep()) steps.push_back({effect->GetStep(), Now()});
        Frame();
    }
    EXPECT_TRUE(task_->GetShotEffects().empty());
    ASSERT_GE(steps.size(), 4u);
    const unsigned start = steps.front().second;
    const unsigned expected[] = {0, 33, 66, 166};  // about 0, 30, 60, 160 ms, one frame later at most
    for (size_t i = 0; i < 4 && i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].first, int(i) + 1);
        EXPECT_NEAR(double(steps[i].second - start), double(expected[i]), 17.0) << "step " << i + 1;
    }
}

TEST_F(FpsTaskTest, TheCameraStopsAtItsMoveLimit) {
    Play();
    Injector()->SetKey(Korvo::Key::S, true);  // S: walk back
    float nearest = 0.0f;
    for (int i = 0; i < 260; ++i) {
        Frame();
        nearest = std::max(nearest, task_->GetEye().Length());
        ASSERT_LT(task_->GetEye().Length(), 6.0f * kMetre);
    }
    Injector()->SetKey(Korvo::Key::S, false);
    EXPECT_GT(nearest, 5.5f * kMetre);
    EXPECT_LT(task_->GetEye().z, -5.0f * kMetre);
}

// The studio's paper closes the room 2.5 m behind her: walking at it, straight or slanting, the camera stops
// in front of it, never near enough for the near plane to cut the sheet open (nothing is built behind it). The
// walks pass her (her own room stops the camera too): straight 80 cm to her left, slanting from 1 m to her right.
TEST_F(FpsTaskTest, TheCameraStopsInFrontOfTheStudioPaper) {
    const struct {
        const char* way;
        std::vector<int> keys;
        float x;  // metres, at the studio camera's place
    } cases[] = {{"straight at it (W)", {17}, -0.8f}, {"slanting to the left (W and A)", {17, 30}, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        if (task_->GetState() != CTaskFPS::kStatePlay) Play();
        task_->ResetCamera(Korvo::Vector3D(c.x * kMetre, 1.0f * kMetre, -2.5f * kMetre), 0.0f, 0.0f);
        for (int key : c.keys) Injector()->SetKey(key, true);
        float furthest = -10.0f * kMetre;
        for (int i = 0; i < 240; ++i) {
            Frame();
            furthest = std::max(furthest, task_->GetEye().z);
            ASSERT_LT(task_->GetEye().z, 2.2f * kMetre) << "frame " << i;
        }
        for (int key : c.keys) Injector()->SetKey(key, false);
        Frame();
        EXPECT_GT(furthest, 1.8f * kMetre);  // it did walk up to the paper
    }
}

TEST_F(FpsTaskTest, HoldingYOpensTheRetryDialogAndTimeUpClosesIt) {
    Play();
    Injector()->SetKey(Korvo::Key::Y, true);
    Frame();
    Frame();
    Injector()->SetKey(Korvo::Key::Y, false);
    EXPECT_TRUE(app_->GetDialog()->IsOpen());
    EXPECT_EQ(app_->GetDialog()->GetKind(), 8);
    task_->SetPlayTime(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 10));
    Frame();
    EXPECT_FALSE(app_->GetDialog()->IsOpen());
}

TEST_F(FpsTaskTest, AStartThatFailsAtAStepLeavesNothingAndStoresNoTake) {
    const struct {
        const char* what;
        void (*spoil)(CTaskFPS*);
    } cases[] = {
        {"stage model", [](CTaskFPS* t) { t->AddCommonBGModel("fps/stage/no_such.mdl"); }},
        {"collision model", [](CTaskFPS* t) { t->SetStageCommonCollision("fps/stage/no_such.mdl"); }},
        {"camera model", [](CTaskFPS* t) { t->AddCameraMotion(1, "fps/camera/no_such.mdl", "x", 0); }},
        {"heroine motion", [](CTaskFPS* t) { t->AddMotion(1, 2, "sit", "fps/motion/no_such.anm", "fps/motion/studio_box_a.anm", 1); }},
        {"box motion", [](CTaskFPS* t) { t->AddMotion(1, 2, "sit", "fps/motion/studio_stand_a.anm", "fps/motion/no_such.anm", 1); }},
        {"ready motion", [](CTaskFPS* t) { t->AddReadyMotion("k", "fps/motion/no_such.anm", 0); }},
        {"music", [](CTaskFPS* t) { t->SetSoundBGM("media/sound/bgm/no_such.ogg", 0, 0); }},
        {"scripted sound", [](CTaskFPS* t) { t->AddSoundSE("media/sound/se/no_such.ogg", 1, 0); }},
    };
    app_->GetGameState()->SetFpsLatestScore(77);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillStudioShoot(app_, task_);
        c.spoil(task_);
        EXPECT_EQ(task_->Init(), -1);
        EXPECT_FALSE(task_->IsTakeOpen());
        task_->Term();
        EXPECT_EQ(app_->GetGameState()->GetFpsLatestScore(), 0);  // take 1 clears the totals, no take is added
        EXPECT_EQ(task_->GetHeroine(), nullptr);
    }
}

// The view turns with the hand. Play re-centres the pointer by warping it; under a window system the warps come
// back among the system's reports of its pointer, in an order of the system's own (a stand-in system here,
// engine/pointer_standin.h, whose hand moves the mouse). With a turning table in proportion to the move
// (0.02 a pixel from 5 pixels a frame), the take's view stands still while the hand rests near an edge, turns
// in every frame of a steady move, and turns in proportion to the hand at 10, 30 and 60 pixels a frame.
class FpsMouseLookTest : public FpsTaskTest, public testing::WithParamInterface<WarpDelivery> {};

TEST_P(FpsMouseLookTest, TheViewTurnsInProportionToTheHandWhateverOrderTheWarpsAreReportedIn) {
    task_->ClearMouseRotateSpeed();
    task_->SetMouseRotateSpeed(2, 0.0f);
    task_->SetMouseRotateSpeed(5, 0.2f);
    task_->SetMouseRotateSpeed(20, 0.6f);
    task_->SetMouseRotateSpeed(45, 1.2f);
    task_->SetPlayTime(60000);
    Korvo::IInput* device = app_->GetCore()->GetInput();
    auto* input = dynamic_cast<Korvo::Engine::Input*>(device);
    device->Release();
    ASSERT_NE(input, nullptr);
    PointerStandIn system(*input, GetParam(), 1000.0f, 100.0f, 1024, 576);
    Quick();
    system.Frame(0, 0);
    Push();
    for (int i = 0; i < 600 && task_->GetState() != CTaskFPS::kStatePlay; ++i) {
        system.Frame(0, 0);
        ASSERT_GT(Frame(), 0);
    }
    ASSERT_EQ(task_->GetState(), CTaskFPS::kStatePlay);

    // The hand at rest near the edge: play warps the pointer and the view stays.
    for (int i = 0; i < 30; ++i) {
        system.Frame(0, 0);
        ASSERT_GT(Frame(), 0);
        ASSERT_EQ(task_->GetYaw(), 0.0f) << "frame " << i << " of the resting hand";
        ASSERT_EQ(task_->GetPitch(), 0.0f) << "frame " << i << " of the resting hand";
    }
    EXPECT_GT(system.Warps(), 0) << "play re-centred the pointer";
    if (GetParam() != WarpDelivery::kNever) {
        EXPECT_EQ(system.X(), 512.0f) << "the pointer rests at the centre";
        EXPECT_EQ(system.Y(), 288.0f);
    }

    // Each speed for 40 frames, then the hand at rest while the view slows to a stop.
    std::vector<float> turns;
    for (const int speed : {10, 30, 60}) {
        const float before = task_->GetYaw();
        for (int i = 0; i < 40; ++i) {
            const float last = task_->GetYaw();
            system.Frame(float(speed), 0);
            ASSERT_GT(Frame(), 0);
            ASSERT_GT(task_->GetYaw(), last) << speed << " px a frame: the view stood still in frame " << i;
        }
        for (int i = 0; i < 30; ++i) {
            system.Frame(0, 0);
            ASSERT_GT(Frame(), 0);
        }
        EXPECT_EQ(task_->GetPitch(), 0.0f) << "a level hand does not tilt the view";
        turns.push_back(task_->GetYaw() - before);
    }
    EXPECT_NEAR(turns[1] / turns[0], 3.0f, 0.03f) << turns[0] << " and " << turns[1] << " degrees";
    EXPECT_NEAR(turns[2] / turns[0], 6.0f, 0.06f) << turns[0] << " and " << turns[2] << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Deliveries, FpsMouseLookTest, testing::ValuesIn(kWarpDeliveries),
                         [](const testing::TestParamInfo<WarpDelivery>& info) {
                             return std::string(WarpDeliveryName(info.param));
                         });

}  // namespace
}  // namespace Tavimora::Testing
