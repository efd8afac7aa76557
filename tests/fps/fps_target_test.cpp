// Targets on their own: the timing grade at the window bounds, the cycle of start, appearance and reset, and
// the group copy of a template.
#include <gtest/gtest.h>

#include "fps/fps_target.h"

namespace Tavimora {
namespace {

// A target that appeared at 1000 ms with the given alive time and the thresholds 0.2 .. 1.0.
CFpsTarget* Appeared(unsigned alive) {
    // The target is made with new and handed to the caller, who must let it go with Release; a
    // failed ASSERT_TRUE in the loop below returns before that call.
    auto* t = new CFpsTarget(nullptr, "t");
    t->SetAliveTime(alive);
    t->SetShootTiming(0.2f, 0.4f, 0.6f, 0.8f, 1.0f);
    t->Start(1000);
    // With no appear delay set, an update at the start time itself is enough to bring the target
    // up, so elapsed time counts from 1000.
    t->Update(1000);
    return t;
}

TEST(FpsTargetTest, TimingGradeAtTheWindowBounds) {
    // A bound belongs to the earlier grade: with 3000 ms alive the first threshold is 0.2 x 3000 =
    // 600, so 600 still gives 0 and 601 gives 1. Past 0.8 (2400 ms) the grade stays 4, even long
    // after the alive time, and an alive time of 0 gives 4 at once.
    const struct {
        unsigned alive, elapsed;
        int grade;
    } cases[] = {
        {3000, 0, 0},    {3000, 599, 0},  {3000, 600, 0},  {3000, 601, 1},  {3000, 1200, 1}, {3000, 1201, 2},
        {3000, 1800, 2}, {3000, 1801, 3}, {3000, 2400, 3}, {3000, 2401, 4}, {3000, 9000, 4}, {0, 0, 4},
        {0, 50, 4},
    };
    for (const auto& c : cases) {
        CFpsTarget* t = Appeared(c.alive);
        ASSERT_TRUE(t->IsAlive());
        EXPECT_EQ(t->JudgeTiming(1000 + c.elapsed), c.grade) << "alive " << c.alive << ", after " << c.elapsed;
        t->Release();
    }
}

TEST(FpsTargetTest, ATemplateHasThresholdsBeforeAScriptSetsThem) {
    CFpsTarget t(nullptr, "t");
    const float expected[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(t.GetThreshold(i), expected[i]);
    EXPECT_EQ(t.GetAliveTime(), 3000u);
}

TEST(FpsTargetTest, CycleOfStartAppearanceTimeOutAndReset) {
    CFpsTarget t(nullptr, "t");
    t.SetAppearDelay(500);
    t.Start(1000);
    EXPECT_TRUE(t.IsPending());
    t.Start(1200);  // pending: nothing changes
    EXPECT_EQ(t.GetTimeStamp(), 1000u);
    t.Update(1499);
    EXPECT_FALSE(t.IsAlive());
    // The delay ends exactly at 1000 + 500. From here the time stamp holds the moment of
    // appearance instead of the start, and the alive time is measured from it.
    t.Update(1500);
    EXPECT_TRUE(t.IsAlive());
    EXPECT_EQ(t.GetTimeStamp(), 1500u);
    t.Start(1600);  // alive: nothing changes
    EXPECT_EQ(t.GetTimeStamp(), 1500u);
    EXPECT_FALSE(t.IsTimedOut(1500 + 2999));
    // The default alive time of 3000 ms is used up at 4500, that instant included.
    EXPECT_TRUE(t.IsTimedOut(1500 + 3000));
    t.Expire();
    EXPECT_TRUE(t.IsDone());
    EXPECT_FALSE(t.IsAlive());
    t.Reset();
    EXPECT_FALSE(t.IsDone());
    EXPECT_EQ(t.GetTimeStamp(), 0u);
}

TEST(FpsTargetTest, ABombHitNeedsNoRayButAnAliveTarget) {
    CFpsTarget t(nullptr, "t");
    // The line lies far from the origin, so only the bomb flag, the second argument, can make the
    // hit.
    const Korvo::CLine3D nowhere({100, 100, 100}, {101, 100, 100});
    EXPECT_EQ(t.HitTest(nowhere, 1, 0), 0);  // idle
    t.Start(0);
    t.Update(0);
    EXPECT_EQ(t.HitTest(nowhere, 0, 0), 0);  // no model to meet
    EXPECT_EQ(t.HitTest(nowhere, 1, 0), 1);
    EXPECT_TRUE(t.IsHit());
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(t.HitTest(nowhere, 1, 0), 0);  // done
}

TEST(FpsTargetTest, AGroupCopyKeepsTheSettingsButTakesTheGroupColour) {
    CFpsTarget source(nullptr, "red");
    // Red differs from the group colour in all three channels, so a colour carried over by the
    // copy would show.
    source.SetColour({1, 0, 0, 1});
    source.SetPoint(120);
    source.SetNullName("target_null_01");
    source.SetShootTiming(0.1f, 0.3f, 0.5f, 0.7f, 0.9f);
    CFpsTarget copy(source);
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(copy.GetPoint(), 120u);
    EXPECT_EQ(copy.GetNullName(), "target_null_01");
    EXPECT_FLOAT_EQ(copy.GetThreshold(3), 0.7f);
    EXPECT_FLOAT_EQ(copy.GetColour().r, 0.357f);
    EXPECT_FLOAT_EQ(copy.GetColour().g, 0.71f);
    EXPECT_FLOAT_EQ(copy.GetColour().b, 1.0f);
    EXPECT_EQ(copy.GetCoreModel(), nullptr);
}

TEST(FpsTargetTest, TheNullTargetHasNoTimeAndNoOwner) {
    CFpsTarget& null = CFpsTargetNull::Instance();
    EXPECT_EQ(null.GetAliveTime(), 0u);
    EXPECT_EQ(null.GetOwner(), nullptr);
    EXPECT_FLOAT_EQ(null.GetThreshold(0), 0.0f);
}

}  // namespace
}  // namespace Tavimora
