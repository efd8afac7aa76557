// Sub-targets: their operations and refusals, the facing of a path, the set-up, turning up inside the window
// once per shoot, the flight from spin-in to spin-out, the shot with its score and its item, the designs the
// final result unlocks, and the studio bird of the demo crossing the stage on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "fps/fps_subtarget.h"
#include "fps_fixture.h"
#include "gamelib/model.h"
#include "heroine/costume_database.h"
#include "heroine/demo/demo_wardrobe.h"

namespace Tavimora::Testing {
namespace {

const char* const kRibbon = Demo::kStudioPrizeDesigns[0];
const char* const kChoker = Demo::kStudioPrizeDesigns[1];
const char* const kBirdModel = "fps/subtarget/studio_bird.mdl";

class FpsSubTargetTest : public FpsFixture {
protected:
    void SetUp() override {
        FpsFixture::SetUp();
        task_->ClearSubTarget();  // the demo's bird is off; each case builds its own
        db_ = app_->GetCoordinateParameter();
        ASSERT_NE(db_, nullptr);
        ASSERT_EQ(db_->UnlockDesign(kRibbon, 1), 1) << "the demo wardrobe keeps its prizes locked";
        ASSERT_EQ(db_->UnlockDesign(kChoker, 1), 1);
    }
    // A bird listed at level 1, pose 1 (the task's situation before play), crossing from x -1 to 1.
    SubTarget* Bird(const std::string& name, int windowStart, int windowEnd, float odds, unsigned travel = 600) {
        EXPECT_EQ(task_->AddSubTarget(name), 0);
        EXPECT_EQ(task_->SetSubTargetModel(name, kBirdModel, "bird_ring"), 0);
        EXPECT_EQ(task_->AddSubTargetMotion(name, "fps/subtarget/studio_bird_turn.anm", 0), 0);
        EXPECT_EQ(task_->AddSubTargetMotion(name, "fps/subtarget/studio_bird_flap.anm", 1), 0);
        EXPECT_EQ(task_->SetSubTargetStartPosition(name, -1.0f * kMetre, 1.2f * kMetre, -1.0f * kMetre), 0);
        EXPECT_EQ(task_->SetSubTargetMove(name, int(travel), 1.0f * kMetre, 1.2f * kMetre, -1.0f * kMetre, 0), 0);
        EXPECT_EQ(task_->SetSubTargetTiming(name, windowStart, windowEnd, odds), 0);
        EXPECT_EQ(task_->SetSubTargetScore(name, 300), 0);
        EXPECT_EQ(task_->AddSubTargetGroup(1, 1, name), 0);
        return task_->FindSubTarget(name);
    }
    // Birds that are out at once, set up.
    void Out() {
        ASSERT_EQ(task_->SetupSubTargets(), 0);
        task_->SetPlayTime(1000);
        task_->UpdateSubTargets();
    }
    void Item(const std::string& item, int limit, const std::vector<std::pair<const char*, float>>& designs) {
        ASSERT_EQ(task_->AddSubTargetItem(item, limit), 0);
        for (const auto& [design, odds] : designs) ASSERT_EQ(task_->AddSubTargetItemCostume(item, design, odds), 0);
    }
    void Bomb() { task_->ShotEvaluateSubTargets(Korvo::CLine3D(), 1); }

    CAppCoordianteParameter* db_ = nullptr;
};

TEST_F(FpsSubTargetTest, OperationsRefuseUnknownNamesAndKeepWhatExists) {
    ASSERT_EQ(task_->AddSubTarget("bird"), 0);
    ASSERT_EQ(task_->AddSubTargetItem("gift", 2), 0);
    const SubTarget* bird = task_->FindSubTarget("bird");
    ASSERT_NE(bird, nullptr);
    // Never given timing or score: it never turns up and scores nothing.
    EXPECT_EQ(bird->score, 0);
    EXPECT_EQ(bird->odds, 0.0f);
    EXPECT_FLOAT_EQ(bird->ringScale, 0.01f);
    EXPECT_TRUE(bird->item.empty());

    const struct {
        const char* what;
        int result;
    } refused[] = {
        {"model", task_->SetSubTargetModel("owl", kBirdModel, "bird_ring")},
        {"motion", task_->AddSubTargetMotion("owl", "a.anm", 0)},
        {"start", task_->SetSubTargetStartPosition("owl", 0, 0, 0)},
        {"move", task_->SetSubTargetMove("owl", 100, 0, 0, 0, 0)},
        {"timing", task_->SetSubTargetTiming("owl", 1, 0, 1.0f)},
        {"score", task_->SetSubTargetScore("owl", 1)},
        {"ring scale", task_->SetSubTargetRingScale("owl", 1.0f)},
        {"item of an unknown sub-target", task_->SetSubTargetItem("owl", "gift")},
        {"unknown item", task_->SetSubTargetItem("bird", "sack")},
        {"design of an unknown item", task_->AddSubTargetItemCostume("sack", kRibbon, 1.0f)},
        {"group of an unknown sub-target", task_->AddSubTargetGroup(1, 1, "owl")},
        {"level 0", task_->AddSubTargetGroup(0, 1, "bird")},
        {"level 5", task_->AddSubTargetGroup(5, 1, "bird")},
        {"pose 4", task_->AddSubTargetGroup(1, 4, "bird")},
    };
    for (const auto& r : refused) EXPECT_EQ(r.result, -1) << r.what;
    EXPECT_EQ(task_->FindSubTarget("owl"), nullptr);
    EXPECT_TRUE(bird->item.empty());

    // Adding again keeps the first; a second listing in one situation is refused and leaves one entry.
    ASSERT_EQ(task_->SetSubTargetScore("bird", 40), 0);
    ASSERT_EQ(task_->AddSubTargetItemCostume("gift", kRibbon, 0.5f), 0);
    EXPECT_EQ(task_->AddSubTarget("bird"), 0);
    EXPECT_EQ(task_->AddSubTargetItem("gift", 9), 0);
    EXPECT_EQ(task_->FindSubTarget("bird")->score, 40);
    EXPECT_EQ(task_->FindSubTargetItem("gift")->limit, 2);
    EXPECT_EQ(task_->FindSubTargetItem("gift")->designs.size(), 1u);
    EXPECT_EQ(task_->SetSubTargetItem("bird", "gift"), 0);
    EXPECT_EQ(task_->AddSubTargetGroup(2, 3, "bird"), 0);
    EXPECT_EQ(task_->AddSubTargetGroup(2, 3, "bird"), -1);
    EXPECT_EQ(task_->AddSubTargetGroup(4, 1, "bird"), 0);
    EXPECT_EQ(task_->GetSubTargetGroup(2, 3).size(), 1u);

    task_->ClearSubTargetGroup();
    for (int level = 1; level <= 4; ++level)
        for (int pose = 1; pose <= 3; ++pose) EXPECT_TRUE(task_->GetSubTargetGroup(level, pose).empty());
    EXPECT_NE(task_->FindSubTarget("bird"), nullptr) << "clearing the lists keeps the sub-targets";
    task_->ClearSubTarget();
    EXPECT_EQ(task_->FindSubTarget("bird"), nullptr);
    EXPECT_EQ(task_->FindSubTargetItem("gift"), nullptr);
}

TEST(SubTargetFacingTest, TheAngleOfThePathAboutY) {
    const struct {
        Korvo::Vector3D from, to;
        float angle;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -3}, 0.0f},      // straight ahead
        {{0, 0, 0}, {2, 5, 0}, -90.0f},     // to +x; the height does not count
        {{1, 0, 1}, {-1, 0, 1}, 90.0f},     // to -x
        {{0, 0, 0}, {1, 0, -1}, -45.0f},
        {{0, 0, 0}, {0, 0, 4}, -180.0f},    // straight back
        {{1, 2, 3}, {1, 7, 3}, 0.0f},       // only up: no direction, so ahead
        {{1, 2, 3}, {1, 2, 3}, 0.0f},       // a path that ends where it starts
    };
    for (const auto& c : cases) {
        const float angle = Tavimora::SubTargetFacingAngle(c.from, c.to);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.angle, 0.01f) << c.to.x << " " << c.to.y << " " << c.to.z;
    }
}

TEST_F(FpsSubTargetTest, SetUpBuildsEachOnceAndFailsOnAFileItCannotLoad) {
    SubTarget* bird = Bird("bird", 1000, 0, 1.0f);
    ASSERT_EQ(task_->AddSubTargetGroup(3, 2, "bird"), 0);
    ASSERT_EQ(task_->SetupSubTargets(), 0);
    ASSERT_EQ(bird->built, 1);
    ASSERT_NE(bird->model, nullptr);
    ASSERT_NE(bird->ring, nullptr);
    EXPECT_EQ(bird->motions[0].motionName, "studio_bird_turn");
    EXPECT_EQ(bird->motions[1].motionName, "studio_bird_flap");
    EXPECT_FLOAT_EQ(bird->facingAngle, -90.0f);
    const CFpsModel* model = bird->model;
    ASSERT_EQ(task_->SetupSubTargets(), 0);
    EXPECT_EQ(bird->model, model) << "built once, whatever lists it";

    const struct {
        const char* what;
        const char* model;
        const char* motion;
    } broken[] = {{"model", "fps/subtarget/no_such_bird.mdl", nullptr},
                  {"motion", kBirdModel, "fps/subtarget/no_such_flap.anm"}};
    for (const auto& b : broken) {
        task_->ClearSubTarget();
        ASSERT_EQ(task_->AddSubTarget("owl"), 0);
        ASSERT_EQ(task_->SetSubTargetModel("owl", b.model, "bird_ring"), 0);
        if (b.motion) {
            ASSERT_EQ(task_->AddSubTargetMotion("owl", b.motion, 0), 0);
        }
        ASSERT_EQ(task_->AddSubTargetGroup(1, 1, "owl"), 0);
        EXPECT_EQ(task_->SetupSubTargets(), -1) << b.what;
    }
}

TEST_F(FpsSubTargetTest, ItTurnsUpInsideItsWindowWithOneChancePerShoot) {
    const struct {
        int left;
        float odds;
        int rolled, active;
    } cases[] = {
        {30001, 1.0f, 0, 0}, {30000, 1.0f, 1, 1}, {25000, 1.0f, 1, 1}, {20000, 1.0f, 1, 1},
        {19999, 1.0f, 0, 0}, {25000, 0.0f, 1, 0},
    };
    for (const auto& c : cases) {
        task_->ClearSubTarget();
        SubTarget* bird = Bird("bird", 30000, 20000, c.odds);
        ASSERT_EQ(task_->SetupSubTargets(), 0);
        task_->SetPlayTime(c.left);
        task_->UpdateSubTargets();
        EXPECT_EQ(bird->rolled, c.rolled) << c.left << " " << c.odds;
        EXPECT_EQ(bird->active, c.active) << c.left << " " << c.odds;
        if (!c.rolled || c.active) continue;
        // The draw is lost for the whole shoot, even when the odds change afterwards.
        bird->odds = 1.0f;
        for (int i = 0; i < 3; ++i) {
            Frame();
            task_->UpdateSubTargets();
        }
        EXPECT_EQ(bird->active, 0);
    }
    // Never given timing: its window is the last instant and its odds 0.
    task_->ClearSubTarget();
    ASSERT_EQ(task_->AddSubTarget("plain"), 0);
    ASSERT_EQ(task_->SetSubTargetModel("plain", kBirdModel, "bird_ring"), 0);
    ASSERT_EQ(task_->AddSubTargetGroup(1, 1, "plain"), 0);
    ASSERT_EQ(task_->SetupSubTargets(), 0);
    task_->SetPlayTime(0);
    task_->UpdateSubTargets();
    EXPECT_EQ(task_->FindSubTarget("plain")->active, 0);
}

TEST_F(FpsSubTargetTest, AFlightSpinsInTravelsItsPathAndSpinsOut) {
    SubTarget* bird = Bird("bird", 1000, 0, 1.0f, 600);
    Out();
    ASSERT_EQ(bird->active, 1);
    const unsigned start = Now();
    std::vector<int> phases = {bird->phase};
    unsigned settled = 0, travelled = 0;
    Korvo::Vector3D end, ringAbove;
    for (int i = 0; i < 200 && !bird->done; ++i) {
        Frame();
        task_->UpdateSubTargets();
        if (bird->phase != phases.back()) {
            phases.push_back(bird->phase);
            if (bird->phase == SubTarget::kSettle) settled = Now() - start;
            if (bird->phase == SubTarget::kSpinOutStart) {
                travelled = Now() - start;
                end = bird->model->GetModel()->GetStoredMatrix().GetPosition();
                ringAbove = bird->ring->GetWorldPosition() - end;
            }
        }
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5})) << "phase 0 starts the spin-in at once";
    EXPECT_EQ(bird->done, 1);
    EXPECT_EQ(bird->shootable, 0);
    EXPECT_GE(settled, 500u) << "the spin-in takes 500 ms";
    EXPECT_GE(travelled, 500u + 300u + 600u) << "spin-in, settle and the path";
    EXPECT_NEAR(end.x, 1.0f * kMetre, 0.01f);
    EXPECT_NEAR(end.y, 1.2f * kMetre, 0.01f);
    EXPECT_NEAR(end.z, -1.0f * kMetre, 0.01f);
    // The ring rides on its node, some 20 cm (at the flight's scale of 0.01) above the bird.
    EXPECT_NEAR(ringAbove.x, 0.0f, 0.02f * kMetre);
    EXPECT_GT(ringAbove.y, 0.15f * kMetre);
    EXPECT_LT(ringAbove.y, 0.25f * kMetre);
    const float spin = bird->ringSpin;
    Frame();
    task_->UpdateSubTargets();
    EXPECT_EQ(bird->ringSpin, spin) << "a finished flight is not stepped any more";
}

TEST_F(FpsSubTargetTest, AHitScoresOnceAndCollectsALockedDesignUpToTheItemLimit) {
    Item("gift", 1, {{kRibbon, 1.0f}, {kChoker, 1.0f}});
    SubTarget* a = Bird("a", 1000, 0, 1.0f);
    SubTarget* b = Bird("b", 1000, 0, 1.0f);
    ASSERT_EQ(task_->SetSubTargetItem("a", "gift"), 0);
    ASSERT_EQ(task_->SetSubTargetItem("b", "gift"), 0);
    ASSERT_EQ(task_->SetSubTargetScore("b", 50), 0);
    Out();
    const int before = task_->GetScore();
    const int combo = int(task_->GetCombo()), grades = task_->GetGradeCount(3);
    Bomb();  // a bomb hits every ring that can be hit
    EXPECT_EQ(task_->GetScore() - before, 350);
    EXPECT_EQ(a->shootable, 0);
    EXPECT_EQ(b->shootable, 0);
    EXPECT_EQ(task_->GetCollectedDesigns(), (std::vector<std::string>{kRibbon})) << "the limit of 1 holds for b";
    const SubTargetItem* gift = task_->FindSubTargetItem("gift");
    EXPECT_EQ(gift->given, 1);
    ASSERT_EQ(gift->designs.size(), 1u);
    EXPECT_EQ(gift->designs[0].design, kChoker);
    EXPECT_EQ(db_->UnlockDesign(kRibbon, 1), 1) << "collected, not yet unlocked";
    EXPECT_EQ(int(task_->GetCombo()), combo);
    EXPECT_EQ(task_->GetGradeCount(3), grades);
    EXPECT_EQ(task_->GetShotEffects().size(), 2u);
    Bomb();
    EXPECT_EQ(task_->GetScore() - before, 350) << "one hit each";
}

TEST_F(FpsSubTargetTest, UnlockedCollectedAndUnluckyDesignsAreSkipped) {
    // The ribbon's first design is in the wardrobe already; the choker's draw of odds 0 fails.
    Item("one", 3, {{"acs_head_ribbon", 1.0f}, {kChoker, 0.0f}, {kRibbon, 1.0f}});
    Item("two", 3, {{kRibbon, 1.0f}, {kChoker, 1.0f}});
    Bird("a", 1000, 0, 1.0f);
    ASSERT_EQ(task_->SetSubTargetItem("a", "one"), 0);
    Out();
    Bomb();
    EXPECT_EQ(task_->GetCollectedDesigns(), (std::vector<std::string>{kRibbon}));
    EXPECT_EQ(task_->FindSubTargetItem("one")->designs.size(), 2u);
    // Another bird with another item: the ribbon is already collected in this shoot.
    task_->ClearSubTargetGroup();
    Bird("b", 1000, 0, 1.0f);
    ASSERT_EQ(task_->SetSubTargetItem("b", "two"), 0);
    Out();
    Bomb();
    EXPECT_EQ(task_->GetCollectedDesigns(), (std::vector<std::string>{kRibbon, kChoker}));
}

TEST_F(FpsSubTargetTest, TheFinalResultUnlocksTheCollectedDesigns) {
    Item("gift", 1, {{kRibbon, 1.0f}});
    Bird("a", 1000, 0, 1.0f);
    ASSERT_EQ(task_->SetSubTargetItem("a", "gift"), 0);
    Out();
    Bomb();
    ASSERT_EQ(task_->GetCollectedDesigns().size(), 1u);
    // Take 1 of 3: no final result yet.
    app_->GetAppState()->SetTermTakeNum(3);
    task_->EnterResult();
    EXPECT_EQ(task_->GetCollectedDesigns().size(), 1u);
    EXPECT_EQ(db_->UnlockDesign(kRibbon, 1), 1);
    // The last take.
    app_->GetAppState()->SetTermTakeNum(1);
    task_->EnterResult();
    EXPECT_TRUE(task_->GetCollectedDesigns().empty());
    EXPECT_EQ(db_->UnlockDesign(kRibbon, 1), 0) << "unlocked";
    EXPECT_EQ(db_->UnlockDesign(kChoker, 1), 1);
}


// The demo shoot's bird, played through the running task: it crosses the stage in front of her (pictures at
// chosen pixels), the bomb takes its ring and its prize, and the final result unlocks the prize.
class FpsStudioBirdTest : public FpsFixture {
protected:
    // Blue pixels (the bird's body and wings; the paper's blue-grey is far paler) in the 40 x 40 box centred on
    // (x, y).
    int Blue(const std::vector<std::uint32_t>& p, int x, int y) {
        int n = 0;
        for (int j = y - 20; j < y + 20; ++j)
            for (int i = x - 20; i < x + 20; ++i) {
                const std::uint32_t c = p[size_t(j) * 1024 + size_t(i)];
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                n += b > r + 80 && b > g + 30;
            }
        return n;
    }
    // Where a point of the stage (x in units) lands on screen: the studio camera stands at (0, 1, -2.5) metres
    // looking along +z, 45 degrees high, so 463.5 pixels a metre at 1.5 m.
    static int ScreenX(float x) { return 512 + int(std::lround(463.5f * x / kMetre)); }
    // The bird flies 1.2 m high, 1.5 m from the camera: centred on row 195; the box stands a little higher,
    // clear of the targets at the screen's centre.
    static constexpr int kBirdY = 185;
};

TEST_F(FpsStudioBirdTest, TheBirdCrossesTheStageAndTheResultUnlocksItsPrize) {
    CAppCoordianteParameter* db = app_->GetCoordinateParameter();
    ASSERT_EQ(db->UnlockDesign(kRibbon, 1), 1);
    // A short take, the bird out as soon as a group is current, over a quicker path.
    Quick();
    task_->SetPlayTime(4000);
    ASSERT_EQ(task_->SetSubTargetTiming("studio_bird", 20000, 0, 1.0f), 0);
    ASSERT_EQ(task_->SetSubTargetMove("studio_bird", 2000, 1.1f * kMetre, 1.2f * kMetre, -1.0f * kMetre, 0), 0);
    Push();
    SubTarget* bird = task_->FindSubTarget("studio_bird");
    ASSERT_NE(bird, nullptr);
    ASSERT_EQ(bird->built, 1);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    const auto empty = Shot("/tmp/tavimora-fps-bird/empty.bmp");
    EXPECT_EQ(Blue(empty, ScreenX(0.0f), kBirdY), 0);

    auto at = [&](float x) {
        return RunUntil([&] { return bird->phase == SubTarget::kTravel && bird->path.GetCurrent()->x >= x; }, 400);
    };
    ASSERT_TRUE(at(0.0f));
    const float x1 = bird->path.GetCurrent()->x;
    const auto middle = Shot("/tmp/tavimora-fps-bird/middle.bmp");
    EXPECT_GT(Blue(middle, ScreenX(x1), kBirdY), 100) << x1;
    ASSERT_TRUE(at(0.6f * kMetre));
    const float x2 = bird->path.GetCurrent()->x;
    const auto right = Shot("/tmp/tavimora-fps-bird/right.bmp");
    EXPECT_GT(Blue(right, ScreenX(x2), kBirdY), 100) << x2;
    EXPECT_EQ(Blue(right, ScreenX(x1), kBirdY), 0) << "it has moved on";

    // The bomb (Enter) takes the ring: 300 points and the first prize.
    const int score = task_->GetScore();
    Injector()->SetKey(Korvo::Key::Return, true);
    Frame();
    Injector()->SetKey(Korvo::Key::Return, false);
    Frame();
    EXPECT_GE(task_->GetScore() - score, 300);
    EXPECT_EQ(bird->shootable, 0);
    EXPECT_EQ(task_->GetCollectedDesigns(), (std::vector<std::string>{kRibbon}));
    ASSERT_TRUE(RunUntil([&] { return bird->done; }, 200));
    const auto gone = Shot("/tmp/tavimora-fps-bird/gone.bmp");
    EXPECT_EQ(Blue(gone, ScreenX(1.1f * kMetre), kBirdY), 0);

    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 900));
    EXPECT_EQ(db->UnlockDesign(kRibbon, 1), 0) << "the last take's result unlocked it";
    EXPECT_TRUE(task_->GetCollectedDesigns().empty());
}

}  // namespace
}  // namespace Tavimora::Testing
