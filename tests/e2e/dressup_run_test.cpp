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
#include "screens/demo_index/task_demo_index.h"

namespace {

namespace fs = std::filesystem;

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // top-down rows
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &bgr[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// The engine's screenshots are 24-bit bottom-up BMP files.
bool ReadBmp(const fs::path& path, Frame& frame) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | (b[29] << 8)) != 24) return false;
    const std::uint32_t offset = Le32(b, 10);
    const int width = int(Le32(b, 18));
    const int raw = std::int32_t(Le32(b, 22));
    const int height = raw < 0 ? -raw : raw;
    const std::size_t pitch = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    if (width <= 0 || b.size() < offset + pitch * std::size_t(height)) return false;
    frame.width = width;
    frame.height = height;
    frame.bgr.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const int source = raw > 0 ? height - 1 - y : y;
        std::copy_n(&b[offset + pitch * std::size_t(source)], std::size_t(width) * 3,
                    &frame.bgr[std::size_t(y) * std::size_t(width) * 3]);
    }
    return true;
}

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
