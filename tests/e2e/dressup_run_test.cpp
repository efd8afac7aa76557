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

#include "../../tools/demo_media/demo_look.h"
#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;
using Frame = tavimora_e2e::Screenshot;

// The colour of a demo piece's face `y` rows down its `h` rows (the generator's look, by its name in UTF-8).
std::uint32_t FaceOf(const std::string& name, int y, int h) {
    return DemoLook::FaceAt(DemoLook::StyleOf(name), y, h).Packed();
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

    // One run keeps the earlier frames by its script's screenshot lines.
    script += std::to_string(tops) + " screenshot opened.bmp\n" + std::to_string(colour + 20) + " screenshot rollers.bmp\n";
    const Frame dressed = RunTo("dressed", script, decide + 40);
    const Frame opened = Kept("opened", "dressup-");
    const Frame rollers = Kept("rollers", "dressup-");
    ASSERT_FALSE(dressed.bgr.empty());

    // The category board at (40, 69), right of the item list and its bar.
    EXPECT_EQ(opened.At(385, 300), FaceOf("大ベース_FASHION", 300 - 69, 442));
    // The worn mark (at (5, 5) on its row): on the T-shirt's row first, on the tank top's row once decided.
    for (int dy : {2, 7, 11}) {
        EXPECT_EQ(dressed.At(104, 165 + dy), opened.At(104, 117 + dy)) << dy;
        EXPECT_NE(dressed.At(104, 117 + dy), opened.At(104, 117 + dy)) << dy;
    }
    // The colour roller's base beside its rows, 143 of its 260 rows down (its gradient steps every five rows).
    EXPECT_EQ(rollers.At(935, 250), FaceOf("差分カラーベース", 143, 260));
    // Her top changed colour.
    EXPECT_NE(opened.At(720, 300), dressed.At(720, 300));
}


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
    // Rows at y 98 and 239, 102 high; the start button at y 524, 32 high.
    EXPECT_EQ(front.At(540, 190), FaceOf("ベース_take1", 190 - 98, 102));
    EXPECT_EQ(front.At(540, 331), FaceOf("ベース_take2", 331 - 239, 102));
    EXPECT_EQ(front.At(490, 550), FaceOf("bt撮影開始_off", 550 - 524, 32)) << "bt撮影開始_off";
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
    EXPECT_EQ(location.At(380, 300), FaceOf("ベース_LOCATION", 300 - 69, 442));
    EXPECT_EQ(location.At(348, 169), FaceOf("bt_school_off", 169 - 115, 58)) << "the school";
    EXPECT_EQ(location.At(244, 234), FaceOf("bt_park_no", 234 - 180, 58)) << "the park, closed this turn";
    // The chart at (49, 80), 685 x 414: a paper plate.
    EXPECT_EQ(position.At(60, 470), DemoLook::FaceAt(DemoLook::kPaper, 470 - 80, 414).Packed());
}

TEST_F(DressupRunTest, TheOrderSheetPlaysInAndShowsItsTitle) {
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(tavimora_e2e::DemoIndexRowOf("ORDER"), &f);
    // On top two frames after the Return; bands, episode and title are in after 300 + 200 + 150 + 300 ms.
    const Frame title = RunTo("order", open, f + 2 + 75);
    ASSERT_FALSE(title.bgr.empty());
    // The title picture at (118, 241), 640 x 80, a plate from (240, 240, 250) down to nine tenths of it; the upper
    // band (30, 30, 60) at (0, 0).
    const DemoLook::Rgb paper{240, 240, 250};
    EXPECT_EQ(title.At(700, 310), DemoLook::FaceAt({paper, DemoLook::Shade(paper, 90), paper, paper}, 310 - 241, 80).Packed());
    EXPECT_EQ(title.At(1000, 60), (30u << 16) | (30u << 8) | 60u);
}

}  // namespace
