// Tweens: the thirteen easing curves, the five value types, and the start, update and finish rules. Without an
// application the clock reads 0, so a tween's elapsed time is set through its start time.
#include <gtest/gtest.h>

#include "gamelib/action.h"
#include "korvo/math.h"

namespace Tavimora::Gamelib {
namespace {

// These tests drive a tween through its public calls and check the values it yields and what
// Update, Finish and the playing flags report. Most of them start a tween, move its start time
// back by the wanted elapsed time, call Update once and read the current value. The curve tests
// share one helper for that path; the others build their own tween to check how zero durations,
// idle tweens, scaling, clock wrap, early finishing and copying behave.
constexpr unsigned kDuration = 400;

// The value of a 0 -> 1 tween of the easing code after e ms (the clock stands at 0).
float ValueAt(int code, unsigned e, unsigned duration = kDuration) {
    CAction<float> tween;
    tween.Start(0.0f, 1.0f, duration, 0, code);
    // Unsigned subtraction wraps, so with the clock at 0 the elapsed time, clock minus start,
    // comes out as exactly e.
    tween.SetStartTime(0u - e);
    tween.Update();
    return *tween.GetCurrent();
}

TEST(ActionTest, EasingCurvesAtStartQuarterHalfAndEnd) {
    const struct {
        int code;
        float start, quarter, half;
    } cases[] = {
        {EASE_LINEAR, 0, 0.25f, 0.5f},
        {EASE_IN_QUAD, 0, 0.0625f, 0.25f},
        {EASE_OUT_QUAD, 0, 0.4375f, 0.75f},
        {EASE_IN_QUART, 0, 0.00390625f, 0.0625f},
        {EASE_OUT_QUART, 0, 0.68359375f, 0.9375f},
        {EASE_IN_POW8, 0, 1.52587890625e-05f, 0.00390625f},
        {EASE_OUT_POW8, 0, 0.899887085f, 0.99609375f},
        // Split at the half: each half runs its own curve over the half duration.
        {EASE_IN_OUT_QUAD, 0, 0.125f, 0.5f},
        {EASE_OUT_IN_QUAD, 0, 0.375f, 0.5f},
        {EASE_IN_OUT_QUART, 0, 0.03125f, 0.5f},
        {EASE_OUT_IN_QUART, 0, 0.46875f, 0.5f},
        {EASE_IN_OUT_POW8, 0, 0.001953125f, 0.5f},
        {EASE_OUT_IN_POW8, 0, 0.498046875f, 0.5f},
        // Unknown codes are linear.
        {13, 0, 0.25f, 0.5f},
        {99, 0, 0.25f, 0.5f},
        {-1, 0, 0.25f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_FLOAT_EQ(ValueAt(c.code, 0), c.start);
        // A quarter of 400 ms is 100 ms. EASE_OUT_QUART gives 1 - 0.75^4 = 0.68359375 there;
        // EASE_IN_OUT_QUART is halfway through its first 200 ms half and gives 0.5 * 0.5^4 =
        // 0.03125.
        EXPECT_NEAR(ValueAt(c.code, kDuration / 4), c.quarter, 1e-6f);
        EXPECT_NEAR(ValueAt(c.code, kDuration / 2), c.half, 1e-6f);
        // Compared exactly, since a finished tween holds its target itself and not a computed
        // value; overshooting by 1000 ms must not carry it past 1.
        EXPECT_EQ(ValueAt(c.code, kDuration), 1.0f);
        EXPECT_EQ(ValueAt(c.code, kDuration + 1000), 1.0f);
    }
}

TEST(ActionTest, OddDurationGivesTheSecondHalfTheExtraMillisecond) {
    // 101 ms splits into 50 and 51, so 25 ms is halfway through the first half: 0.5 * 0.5^2 =
    // 0.125.
    EXPECT_FLOAT_EQ(ValueAt(EASE_IN_OUT_QUAD, 25, 101), 0.125f);
    EXPECT_EQ(ValueAt(EASE_IN_OUT_QUAD, 50, 101), 0.5f);
    // 51 ms of second half: one before its end it is 1 - 0.5 * (1/51)^2.
    EXPECT_NEAR(ValueAt(EASE_IN_OUT_QUAD, 100, 101), 1.0f - 0.5f / (51.0f * 51.0f), 1e-6f);
}

TEST(ActionTest, VectorTypesEaseComponentByComponent) {
    CAction<Korvo::Point2D<float>> p2;
    // At half time the quadratic factor is 0.25, giving x = 0 + 4 * 0.25 = 1 and y = 10 + 20 *
    // 0.25 = 15.
    p2.Start({0, 10}, {4, 30}, 100, 0, EASE_IN_QUAD);
    p2.SetStartTime(0u - 50u);
    p2.Update();
    EXPECT_FLOAT_EQ(p2.GetCurrent()->x, 1.0f);
    EXPECT_FLOAT_EQ(p2.GetCurrent()->y, 15.0f);

    CAction<Korvo::Point3D<float>> p3;
    p3.Start({0, 0, 0}, {2, 4, -8}, 100, 0, EASE_LINEAR);
    p3.SetStartTime(0u - 25u);
    p3.Update();
    EXPECT_FLOAT_EQ(p3.GetCurrent()->z, -2.0f);

    CAction<Korvo::Vector3D> v3;
    v3.Start(Korvo::Vector3D(0, 0, 0), Korvo::Vector3D(2, 4, 8), 100, 0, EASE_IN_OUT_QUAD);
    v3.SetStartTime(0u - 50u);
    v3.Update();
    EXPECT_FLOAT_EQ(v3.GetCurrent()->y, 2.0f);

    CAction<Korvo::Vector4D> v4;
    // w has the same value at both ends and must stay 1 while x eases to 4 * 0.75 = 3.
    v4.Start(Korvo::Vector4D(0, 0, 0, 1), Korvo::Vector4D(4, 0, 0, 1), 100, 0, EASE_OUT_QUAD);
    v4.SetStartTime(0u - 50u);
    v4.Update();
    EXPECT_FLOAT_EQ(v4.GetCurrent()->x, 3.0f);
    EXPECT_FLOAT_EQ(v4.GetCurrent()->w, 1.0f);
}

TEST(ActionTest, StartWithZeroDurationJumpsToTheEnd) {
    CAction<float> tween;
    // The wait flag is passed as 1, yet IsWaitPlaying must read 0 because nothing is left to play.
    // The from value is overwritten with the target too.
    tween.Start(2.0f, 5.0f, 0, 1, EASE_LINEAR);
    EXPECT_EQ(tween.IsPlaying(), 0);
    EXPECT_EQ(*tween.GetCurrent(), 5.0f);
    EXPECT_EQ(*tween.GetFrom(), 5.0f);
    EXPECT_EQ(tween.Update(), 0);
    EXPECT_EQ(tween.Finish(), 0);
    EXPECT_EQ(tween.IsWaitPlaying(), 0);
}

TEST(ActionTest, UpdateOfAnIdleTweenChangesNothing) {
    CAction<float> tween;
    tween.Start(0.0f, 1.0f, 100, 0, EASE_LINEAR);
    tween.SetCurrent(0.3f);
    tween.SetPlaying(0);
    // Far beyond the 100 ms duration: a playing tween would end here and jump to 1, so the
    // unchanged 0.3 shows that the playing flag is what stops Update.
    tween.SetStartTime(0u - 100000u);
    EXPECT_EQ(tween.Update(), 0);
    EXPECT_EQ(*tween.GetCurrent(), 0.3f);
}

TEST(ActionTest, TheUpdateThatEndsReturnsOneAndTheNextZero) {
    CAction<float> tween;
    tween.Start(0.0f, 1.0f, 100, 1, EASE_IN_QUAD);
    EXPECT_EQ(tween.IsWaitPlaying(), 1);
    tween.SetStartTime(0u - 100u);  // e == duration
    EXPECT_EQ(tween.Update(), 1);
    EXPECT_EQ(*tween.GetCurrent(), 1.0f);
    EXPECT_EQ(tween.IsPlaying(), 0);
    EXPECT_EQ(tween.IsWaitPlaying(), 0);
    EXPECT_EQ(tween.Update(), 0);
}

TEST(ActionTest, PlayingWithZeroDurationEndsOnTheNextUpdate) {
    CAction<float> tween;
    tween.SetFrom(0.0f);
    tween.SetTo(7.0f);
    tween.SetCurrent(0.0f);
    // Init keeps the from and to values set before it, and leaves the tween idle. Setting the
    // playing flag by hand then gives a running tween of zero duration, which Start would have
    // finished at once.
    tween.Init(0, 0, EASE_OUT_POW8, 0);
    EXPECT_EQ(tween.IsPlaying(), 0);
    tween.SetPlaying(1);
    EXPECT_EQ(tween.Update(), 1);
    EXPECT_EQ(*tween.GetCurrent(), 7.0f);
    EXPECT_EQ(tween.IsPlaying(), 0);
}

TEST(ActionTest, ScaleMultipliesTheEasedValueButNotTheEnd) {
    CAction<float> tween;
    tween.Start(1.0f, 3.0f, 100, 0, EASE_LINEAR);
    tween.SetScale(2.0f);
    tween.SetStartTime(0u - 50u);
    tween.Update();
    // Halfway from 1 to 3 is 2, doubled by the scale to 4; at the end the value is the plain
    // target 3, not 6.
    EXPECT_FLOAT_EQ(*tween.GetCurrent(), 4.0f);
    tween.SetStartTime(0u - 100u);
    tween.Update();
    EXPECT_EQ(*tween.GetCurrent(), 3.0f);
    // Init and Reset put the scale back to 1; Start keeps it.
    tween.Start(0.0f, 1.0f, 100, 0, EASE_LINEAR);
    EXPECT_EQ(tween.GetScale(), 2.0f);
    tween.Init(100, 0, 0, 0);
    EXPECT_EQ(tween.GetScale(), 1.0f);
}

TEST(ActionTest, StartTimeFromAnotherClockInTheFutureEndsTheTween) {
    CAction<float> tween;
    tween.Start(0.0f, 1.0f, 1000, 0, EASE_LINEAR);
    tween.SetStartTime(500);  // later than the clock's 0: the elapsed time wraps to a huge number
    // 0 - 500 wraps to 4294966796 ms, far above the 1000 ms duration, so one update finishes the
    // tween.
    EXPECT_EQ(tween.Update(), 1);
    EXPECT_EQ(*tween.GetCurrent(), 1.0f);
    EXPECT_EQ(tween.IsPlaying(), 0);
}

TEST(ActionTest, FinishJumpsToTheEndOnce) {
    CAction<float> tween;
    tween.Start(0.0f, 9.0f, 1000, 1, EASE_LINEAR);
    // No time has passed, so Finish does not depend on the clock; its second call returns 0
    // because the tween is already idle.
    EXPECT_EQ(tween.Finish(), 1);
    EXPECT_EQ(*tween.GetCurrent(), 9.0f);
    EXPECT_EQ(tween.IsPlaying(), 0);
    EXPECT_EQ(tween.Finish(), 0);
}

TEST(ActionTest, CopyTakesEveryField) {
    CAction<float> tween;
    tween.Start(0.0f, 1.0f, 300, 1, EASE_OUT_QUART);
    tween.SetScale(0.5f);
    const CAction<float> copy = tween;
    EXPECT_EQ(copy.GetDuration(), 300u);
    EXPECT_EQ(copy.GetEasing(), EASE_OUT_QUART);
    EXPECT_EQ(copy.IsWaitPlaying(), 1);
    EXPECT_EQ(copy.GetScale(), 0.5f);
    EXPECT_EQ(*copy.GetTo(), 1.0f);
}

}  // namespace
}  // namespace Tavimora::Gamelib
