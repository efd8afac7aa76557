// The heroine in the shooting mode's poses on the floor: sitting, lying, resting on the break and down on her knees
// at the game over. Seen from the height of the floor, the floor is the picture's middle row: nothing of her lies
// below it and she touches it; lying, her shirt covers her from the front.
#include <gtest/gtest.h>

#include <string>

#include "heroine_look_fixture.h"

namespace Tavimora::Testing {
namespace {

using HeroinePoses = WardrobeLookFixture;

// Seen from the floor's height 560 units away, the floor's plane is row 288.
constexpr int kFloorRow = 288;

TEST_F(HeroinePoses, EveryPoseOnTheFloorRestsOnIt) {
    // Sitting once left her standing with her legs in the floor to the knees, lying bent her at the waist in
    // mid-air: the poses lowered her hips and left the legs straight. Now each pose puts her on the floor: from
    // the floor's height, from the front and from her side, no pixel of her lies below its row and some lie on
    // the rows just above it.
    Dress({});
    for (const char* pose : {"studio_sit", "studio_lie", "break_sip", "studio_down"}) {
        SCOPED_TRACE(pose);
        for (const float turn : {0.0f, 1.5708f}) {
            DrawPose(pose, turn, {0.0f, 0.0f, -560.0f});
            EXPECT_EQ(Count(0, kFloorRow + 1, 1024, 576, [](Rgb c) { return !Background(c); }), 0)
                << "below the floor, turned " << turn;
            EXPECT_GT(Count(0, kFloorRow - 3, 1024, kFloorRow + 1, [](Rgb c) { return !Background(c); }), 20)
                << "on the floor, turned " << turn;
        }
    }
}

TEST_F(HeroinePoses, LyingHerShirtCoversHer) {
    // Lying on her front she once showed her belly through the shirt and a band of skin across it where the chest
    // bent from the waist. Seen from the front, propped on her elbows, between her arms below her hands only the
    // shirt shows.
    Dress({});
    DrawPose("studio_lie", 0.0f, {0.0f, 40.0f, -560.0f});
    // 2.92 pixels a unit round row 288 for a height of 40; her chest between her forearms, below her hands.
    const int top = int(288.0f - (12.0f - 40.0f) * 2.917f), bottom = int(288.0f - (3.0f - 40.0f) * 2.917f);
    EXPECT_EQ(Count(512 - 10, top, 512 + 10, bottom, Skin), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
