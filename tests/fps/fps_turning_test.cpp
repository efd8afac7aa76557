// The demo shoots' turning table in play (the studio take of the demo index; the scenario's shoots set the same
// table): a steady hand of 2 to 32 pixels a frame turns the view, one distance of hand turns it about the same
// at any speed, and a faster hand turns it further in the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

class FpsTurningTest : public FpsFixture {
protected:
    // The hand moves the pointer right by `speed` pixels a frame for `frames` frames from wherever play put it,
    // then rests until the view stops; the degrees the view turned.
    float Turn(int speed, int frames) {
        Korvo::IMouse* mouse = app_->GetMouse(1);
        const float before = task_->GetYaw();
        for (int f = 0; f < frames; ++f) {
            Injector()->MoveMouse(mouse->GetX() + speed, mouse->GetY());
            if (Frame() <= 0) return 0.0f;
        }
        for (int f = 0; f < 40; ++f)
            if (Frame() <= 0) return 0.0f;
        return task_->GetYaw() - before;
    }
};

TEST_F(FpsTurningTest, OneDistanceOfHandTurnsTheViewAboutTheSameAtAnySpeed) {
    task_->SetPlayTime(60000);
    Quick();
    Injector()->MoveMouse(512, 288);
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));

    constexpr int kDistance = 480;
    const int speeds[] = {2, 4, 8, 16, 32};
    std::vector<float> perDistance, inOneTime;
    for (const int speed : speeds) {
        perDistance.push_back(Turn(speed, kDistance / speed));
        inOneTime.push_back(Turn(speed, 15));
    }
    testing::Message turns;
    for (size_t i = 0; i < perDistance.size(); ++i)
        turns << speeds[i] << " px a frame: " << perDistance[i] << " degrees for " << kDistance << " px, "
              << inOneTime[i] << " in 15 frames; ";
    SCOPED_TRACE(turns);
    const auto [least, most] = std::minmax_element(perDistance.begin(), perDistance.end());
    EXPECT_GT(*least, 0.0f) << "a slow hand turns the view";
    EXPECT_LE(*most, 2.5f * *least) << "one distance turns the view alike at every speed";
    for (size_t i = 1; i < inOneTime.size(); ++i)
        EXPECT_GT(inOneTime[i], inOneTime[i - 1]) << "a faster hand turns further in the same time";
    EXPECT_EQ(task_->GetPitch(), 0.0f) << "a level hand does not tilt the view";
}

}  // namespace
}  // namespace Tavimora::Testing
