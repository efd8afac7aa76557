// The shooting sets surround the camera: whole-game runs that turn the camera a full circle in steps while
// a take plays, keeping a screenshot at every step, in the studio take of the demo screen index
// (data/look_round_studio.input) and in the beach take of the second episode (the playthrough's input up to
// the start of its first take, then data/look_round_beach.input). Wherever the player looks the set is there:
// no step's picture shows more than a few percent of pure black outside the HUD, and the last step looks the
// way the first did.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;
using tavimora_e2e::Screenshot;

// The beach run: the playthrough's input before this frame, then data/look_round_beach.input, whose last
// step is kept at frame 9212.
constexpr int kBeachFrom = 8755, kBeachFrames = 9222;

// The steps of the circle: the picture before the first turn, then one after each of nine turns of about 40 degrees
// (the input scripts' "screenshot lookN.bmp" lines).
constexpr int kSteps = 10;

// The HUD's pieces over the set (x0, y0, x1, y1, exclusive ends): the gauges and the captions down the left,
// the clock at the top right, the bar along the bottom.
struct Box {
    int x0, y0, x1, y1;
};
const Box kHud[] = {{0, 0, 330, 180}, {0, 370, 420, 440}, {780, 0, 1024, 90}, {0, 490, 1024, 576}};

bool InHud(int x, int y) {
    for (const Box& b : kHud)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

// The share of the picture outside the HUD that is pure black (0, 0, 0).
double BlackShare(const Screenshot& shot) {
    long black = 0, all = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (InHud(x, y)) continue;
            ++all;
            black += shot.At(x, y) == 0;
        }
    return all ? double(black) / double(all) : 1.0;
}

// How far apart two views are: the mean difference of the green channel (0 to 255) over the middle of the band
// between the HUD's top and bottom pieces, with `b` moved sideways by the number of pixels that makes it least.
// The circle is turned by mouse movement, whose turn the frame-speed factor scales a little, so it ends a few
// degrees beside its start, which the take camera's long lens (17 degrees) makes a hundred pixels or more.
double Apart(const Screenshot& a, const Screenshot& b) {
    double least = 255.0;
    for (int shift = -192; shift <= 192; shift += 2) {
        double sum = 0;
        long all = 0;
        for (int y = 200; y < 480; y += 4)
            for (int x = 200; x < 824; x += 2) {
                int r, g, bl, r2, g2, b2;
                a.At(x, y, r, g, bl);
                b.At(x + shift, y, r2, g2, b2);
                sum += std::abs(g - g2);
                ++all;
            }
        least = std::min(least, sum / double(all));
    }
    return least;
}

class LookRoundRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    // The pictures of the circle a run kept, each checked for black; the circle closes on the view it began
    // with (she and the targets moved meanwhile), and half way round the view is another.
    void ExpectSurroundingSet(const std::string& keepPrefix) {
        Screenshot steps[kSteps];
        for (int i = 0; i < kSteps; ++i) {
            steps[i] = Kept("look" + std::to_string(i), keepPrefix);
            ASSERT_EQ(steps[i].width, 1024) << "step " << i;
            ASSERT_EQ(steps[i].height, 576) << "step " << i;
            EXPECT_LT(BlackShare(steps[i]), 0.03) << keepPrefix << "look" << i << ": black beyond the set";
        }
        const double closing = Apart(steps[0], steps[kSteps - 1]), halfway = Apart(steps[0], steps[kSteps / 2]);
        EXPECT_LT(closing * 1.5, halfway) << "the circle did not come back to its start, or the camera did not turn";
    }
};

TEST_F(LookRoundRunTest, TheStudioSurroundsTheCameraAllRound) {
    // The index's studio row (data/look_round_studio.input opens it with F10, Down and Return).
    ASSERT_EQ(tavimora_e2e::DemoIndexRowOf("FPS"), 9) << "the input script counts on the studio take in row 10";
    const std::string script = ReadText(tavimora_e2e::kInputData / "look_round_studio.input");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(Play("studio", script, 727), 0) << Err("studio");
    EXPECT_EQ(Err("studio").find("still alive"), std::string::npos) << Err("studio");
    ExpectSurroundingSet("look-studio-");
}

TEST_F(LookRoundRunTest, TheBeachSurroundsTheCameraAllRound) {
    // The playthrough's game to the start of the second episode's first take, at the beach by day; its own
    // screenshot lines left out.
    UseGameMedia();
    std::istringstream playthrough(ReadText(tavimora_e2e::kInputData / "playthrough.input"));
    ASSERT_FALSE(playthrough.str().empty());
    std::string script;
    for (std::string line; std::getline(playthrough, line);) {
        int frame = 0;
        if (std::sscanf(line.c_str(), "%d", &frame) == 1 && frame >= kBeachFrom) break;
        if (line.find("screenshot") == std::string::npos) script += line + "\n";
    }
    script += ReadText(tavimora_e2e::kInputData / "look_round_beach.input");
    const fs::path input = root_ / "beach.input";
    std::ofstream(input) << script;
    const int status = Run({"--headless", "--frames", std::to_string(kBeachFrames), "--input", input.string(),
                            "--screenshot", (root_ / "beach.bmp").string(), "--local-time", "20260401100000"},
                           "beach");
    EXPECT_EQ(status, 0) << Err("beach");
    EXPECT_NE(Out("beach").find("take 1: place 1, time 2"), std::string::npos) << "not at the beach by day";
    ExpectSurroundingSet("look-beach-");
}

}  // namespace
