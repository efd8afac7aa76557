// The dress-up screen in whole headless runs through the demo screen index: F10, Down to the row of planning
// with one take, Return; then take 1's coordinate button, the tops category, the tank top, its third colour
// and the decide button. The last frames are checked at chosen pixels: the category board, the worn mark of
// the item list, the colour roller, and the heroine's top before and after. Further runs check the take,
// location and position panels, the heroine turned by a drag on the control pad, and the order sheet.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;
using Frame = tavimora_e2e::Screenshot;

// The colour the demo-media generator gives a sheet piece without a button state (its name in UTF-8).
std::uint32_t PieceColour(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return ((96 + (h & 0x7F)) << 16) | ((96 + ((h >> 8) & 0x7F)) << 8) | (96 + ((h >> 16) & 0x7F));
}

class DressupRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    static std::string ClickAt(int frame, int x, int y) {
        return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 1) + " down left\n" + std::to_string(frame + 2) + " up left\n";
    }
    Frame RunTo(const std::string& tag, const std::string& script, int frames) {
        return DemoIndexRunTest::RunTo(tag, script, frames, "dressup-");
    }
};

TEST_F(DressupRunTest, TheIndexOpensPlanningAndTheTankTopGoesOn) {
    // Planning with one take: the second dress-up row.
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    ASSERT_GT(row, 0);
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;  // the screen's first frame
    // Take 1's coordinate button (250, 144), 140 x 40; the panel slides in within 500 ms; the tops button
    // (50, 161), the tank top's row (third, y 112 + 48), the third colour of the colour roller, and the small
    // panel's decide button.
    script += ClickAt(f + 30, 320, 164);
    f += 30;
    const int tops = f + 60, tank = f + 80, colour = f + 110, decide = f + 140;
    script += ClickAt(tops, 70, 180) + ClickAt(tank, 227, 172) + ClickAt(colour, 869, 323) + ClickAt(decide, 574, 440);

    const Frame opened = RunTo("opened", script, tops);
    const Frame rollers = RunTo("rollers", script, colour + 20);
    const Frame dressed = RunTo("dressed", script, decide + 40);
    ASSERT_FALSE(dressed.bgr.empty());

    // The category board at (40, 69), right of the item list and its bar.
    EXPECT_EQ(opened.At(385, 300), PieceColour("大ベース_FASHION"));
    // The worn mark (at (5, 5) on its row): on the T-shirt's row first, on the tank top's row once decided.
    for (int dy : {2, 7, 11}) {
        EXPECT_EQ(dressed.At(104, 165 + dy), opened.At(104, 117 + dy)) << dy;
        EXPECT_NE(dressed.At(104, 117 + dy), opened.At(104, 117 + dy)) << dy;
    }
    // The colour roller's base beside its rows.
    EXPECT_EQ(rollers.At(935, 250), PieceColour("差分カラーベース"));
    // Her top changed colour.
    EXPECT_NE(opened.At(720, 300), dressed.At(720, 300));
}

// The colour the demo-media generator gives a button state (by the end of its name).
constexpr std::uint32_t kOffColour = (50u << 16) | (80u << 8) | 170u;
constexpr std::uint32_t kNoColour = (120u << 16) | (120u << 8) | 120u;

TEST_F(DressupRunTest, PlanningShowsTheTakesAndADragOnThePadTurnsHer) {
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 2;  // two takes
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    const int settled = f + 50;
    // Press on the control pad (854, 20), 154 x 74, and hold the pointer 70 px left of the press point for about
    // a second: she turns by up to 40 degrees each 500 ms, then coasts out.
    const std::string drag = open + std::to_string(settled) + " move 930 60\n" + std::to_string(settled + 1) +
                             " down left\n" + std::to_string(settled + 2) + " move 860 60\n" +
                             std::to_string(settled + 62) + " up left\n" + std::to_string(settled + 63) +
                             " move 700 560\n";

    const Frame front = RunTo("planning", open + std::to_string(settled) + " move 700 560\n", settled + 40);
    const Frame turned = RunTo("turned", drag, settled + 100);
    ASSERT_FALSE(front.bgr.empty());
    ASSERT_FALSE(turned.bgr.empty());
    // Both take rows on the take panel, right of their buttons; the start button.
    EXPECT_EQ(front.At(540, 190), PieceColour("ベース_take1"));
    EXPECT_EQ(front.At(540, 331), PieceColour("ベース_take2"));
    EXPECT_EQ(front.At(490, 550), kOffColour) << "bt撮影開始_off";
    // The heroine stands right of the rows; turned she shows another side.
    int differing = 0;
    for (int y = 150; y < 560; y += 20)
        for (int x = 580; x < 840; x += 20) differing += front.At(x, y) != turned.At(x, y);
    EXPECT_GT(differing, 20);
}

TEST_F(DressupRunTest, TheLocationAndPositionPanelsOpenFromTheTakePanel) {
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    // Take 1's location button (100, 144), 140 x 40; the panel slides in from x 500 over 500 ms.
    const Frame location = RunTo("location", open + ClickAt(f + 30, 170, 164), f + 100);
    // The bottom-left button (38, 524), 232 x 32, opens the position chart over the take panel.
    const Frame position = RunTo("position", open + ClickAt(f + 30, 150, 540), f + 80);
    ASSERT_FALSE(location.bgr.empty());
    ASSERT_FALSE(position.bgr.empty());
    // The base at (40, 69); the school (open) at (258, 115) and the park (closed) at (154, 180) on it, 94 x 58.
    EXPECT_EQ(location.At(380, 300), PieceColour("ベース_LOCATION"));
    EXPECT_EQ(location.At(348, 169), kOffColour) << "the school";
    EXPECT_EQ(location.At(244, 234), kNoColour) << "the park, closed this turn";
    // The chart at (49, 80), 685 x 414.
    EXPECT_EQ(position.At(60, 470), PieceColour("ポジションベース"));
}

TEST_F(DressupRunTest, TheOrderSheetPlaysInAndShowsItsTitle) {
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(tavimora_e2e::DemoIndexRowOf("ORDER"), &f);
    // On top two frames after the Return; bands, episode and title are in after 300 + 200 + 150 + 300 ms.
    const Frame title = RunTo("order", open, f + 2 + 75);
    ASSERT_FALSE(title.bgr.empty());
    // The title picture (240, 240, 250) at (118, 241), 640 x 80; the upper band (30, 30, 60) at (0, 0).
    EXPECT_EQ(title.At(700, 310), (240u << 16) | (240u << 8) | 250u);
    EXPECT_EQ(title.At(1000, 60), (30u << 16) | (30u << 8) | 60u);
}

}  // namespace
