// A hurried player's studio take in a whole headless run (data/hurried_take.input): every target shot the moment
// it shows is "too early" and costs vital; the meter runs empty with about 9 s of play left and the take ends in
// the game over. The kept frames show why, and that the HUD reads while it plays: the command meter's bars
// inside their panel, the clock under its flash, the vital arc with its name emptying, her sad face, then the
// game over without the HUD and the result.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;
using Picture = tavimora_e2e::Screenshot;

const fs::path kHurriedInput = tavimora_e2e::kInputData / "hurried_take.input";
// The run ends once the result has taken one of the late clicks and the take has printed its totals.
constexpr int kHurriedFrames = 1700;

int Brightness(const Picture& p, int x, int y) {
    int r, g, b;
    p.At(x, y, r, g, b);
    return r + g + b;
}
bool GoldBar(const Picture& p, int x, int y) {
    int r, g, b;
    p.At(x, y, r, g, b);
    return r > 200 && g > 160 && b < 120;
}
bool MintInk(const Picture& p, int x, int y) {
    int r, g, b;
    p.At(x, y, r, g, b);
    return g > 180 && g > r + 50 && g > b + 30;
}

class FpsHurriedTakeRunTest : public tavimora_e2e::DemoIndexRunTest {};

TEST_F(FpsHurriedTakeRunTest, EarlyShotsEmptyTheVitalMeterAndTheGameOverEndsTheTake) {
    ASSERT_EQ(tavimora_e2e::DemoIndexRowOf("FPS"), 9);  // the input script counts nine rows down
    std::ifstream in(kHurriedInput);
    const std::string script((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(script.empty()) << kHurriedInput;
    RunTo("hurried", script, kHurriedFrames, "fps-");
    EXPECT_EQ(Err("hurried").find("still alive"), std::string::npos) << Err("hurried");

    // The totals: fourteen shots, every one too early (POOR); nothing else graded, no target left to run out.
    std::smatch m;
    const std::string out = Out("hurried");
    ASSERT_TRUE(std::regex_search(out, m, std::regex("FPS take 1: score (\\d+), grades (\\d+) (\\d+) (\\d+) (\\d+) (\\d+),")))
        << out;
    EXPECT_EQ(m[2].str() + m[3].str() + m[4].str(), "000");
    EXPECT_EQ(std::stoi(m[5]), 14);
    EXPECT_EQ(std::stoi(m[6]), 0);

    // 880: the command meter is full; its bars (gold) fill their panel (20..155) and stop inside it.
    const Picture meters = Kept("hurried-meters", "fps-");
    ASSERT_FALSE(meters.bgr.empty());
    for (int y : {434, 466, 498}) {
        EXPECT_TRUE(GoldBar(meters, 100, y)) << y;
        EXPECT_FALSE(GoldBar(meters, 150, y)) << y;  // the panel's own paper at its right end
        EXPECT_FALSE(GoldBar(meters, 200, y)) << y;  // the studio beyond it
    }
    // The vital arc keeps its first segments (mint) and says what it is: "体力" in its colour below its start.
    EXPECT_TRUE(MintInk(meters, 33, 106));
    EXPECT_TRUE(MintInk(meters, 42, 151));
    EXPECT_EQ(meters.At(87, 72), 0xFFE2C4u);  // her face still glad

    // 970: the clock's flash (a soft warm light added over the middle of the clock's plate) lights the dark cell
    // of a middle digit, leaves the plate's ends dark and the digits' strokes white.
    const Picture clock = Kept("hurried-clock", "fps-");
    int r, g, b;
    clock.At(890, 40, r, g, b);
    EXPECT_GT(r, b + 60);
    EXPECT_LT(Brightness(clock, 836, 40), 200);
    EXPECT_LT(Brightness(clock, 987, 40), 200);
    EXPECT_GT(Brightness(clock, 896, 40), 700);

    // 1013, the cause: play goes on (the HUD's dark footer, the clock's plate), the vital arc is empty (its first
    // segment shows the dark track) and her face in the gauge is the sad one.
    const Picture empty = Kept("hurried-empty", "fps-");
    EXPECT_EQ(empty.At(600, 530), 0x31354Fu);
    EXPECT_FALSE(MintInk(empty, 33, 106));
    EXPECT_LT(Brightness(empty, 33, 106), 400);
    EXPECT_EQ(empty.At(87, 72), 0xC8D6ECu);

    // 1100, the game over: no HUD (the footer, the gauge and its face gone; the studio's light paper shows).
    const Picture down = Kept("hurried-down", "fps-");
    EXPECT_GT(Brightness(down, 600, 530), 500);
    EXPECT_GT(Brightness(down, 87, 72), 500);
    EXPECT_NE(down.At(87, 72), 0xC8D6ECu);
    EXPECT_FALSE(MintInk(down, 42, 151));
}

}  // namespace
