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

#include "game_process.h"
#include "screenshot.h"
#include "screens/demo_index/task_demo_index.h"

namespace {

namespace fs = std::filesystem;
using Frame = tavimora_e2e::Screenshot;
using tavimora_e2e::ReadBmp;

// The colour the demo-media generator gives a sheet piece without a button state (its name in UTF-8).
std::uint32_t PieceColour(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return ((96 + (h & 0x7F)) << 16) | ((96 + ((h >> 8) & 0x7F)) << 8) | (96 + ((h >> 16) & 0x7F));
}

class DressupRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // The index row of planning with one take: the second dress-up row.
    static int PlanningRow() {
        const auto& rows = Tavimora::DemoIndexRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (std::string(rows[i].task) == "COORDINATE") return int(i) + 1;
        return -1;
    }
    // F10 at frame 5, Down every 12 frames (the index repeats a key at most every 150 ms) to the row, Return: the screen opens at frame `opened`.
    static std::string OpenScript(int row, int* opened) {
        std::string s = "2 move 1000 570\n5 key down 68\n6 key up 68\n";
        int f = 12;
        for (int i = 0; i < row; ++i, f += 12)
            s += std::to_string(f) + " key down 208\n" + std::to_string(f + 1) + " key up 208\n";
        s += std::to_string(f) + " key down 28\n" + std::to_string(f + 1) + " key up 28\n";
        *opened = f + 2;
        return s;
    }
    static std::string ClickAt(int frame, int x, int y) {
        return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 1) + " down left\n" + std::to_string(frame + 2) + " up left\n";
    }
    Frame RunTo(const std::string& tag, const std::string& script, int frames) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        const fs::path shot = root_ / (tag + ".bmp");
        EXPECT_EQ(Run({"--headless", "--frames", std::to_string(frames), "--input", input.string(), "--screenshot",
                       shot.string()},
                      tag),
                  0)
            << Err(tag);
        Frame frame;
        EXPECT_TRUE(ReadBmp(shot, frame)) << shot;
        std::error_code ec;
        fs::create_directories(fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots", ec);
        fs::copy_file(shot, fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots" / ("dressup-" + tag + ".bmp"),
                      fs::copy_options::overwrite_existing, ec);
        return frame;
    }
};

TEST_F(DressupRunTest, TheIndexOpensPlanningAndTheTankTopGoesOn) {
    const int row = PlanningRow();
    ASSERT_GT(row, 0);
    int f = 0;
    std::string script = OpenScript(row, &f);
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
