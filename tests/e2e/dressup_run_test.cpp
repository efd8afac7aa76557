// The dress-up screen in whole headless runs through the demo screen index: F10, Down to the row of planning
// with one take, Return; then the tops category, the tank top, its third colour and the decide button. The
// last frames are checked at chosen pixels: the category board, the worn mark of the item list, the colour
// roller, and the heroine's top before and after.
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
    // The panel slides in within 500 ms; the tops button (50, 161), the tank top's row (third, y 112 + 48),
    // the third colour of the colour roller, and the small panel's decide button.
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

}  // namespace
