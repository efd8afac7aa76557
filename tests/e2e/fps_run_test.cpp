// The shooting mode's demo take in whole headless runs of the built game, opened from the demo screen index
// (F10, Down to its row, Return): the opening flight, a target's ring while it is alive and gone after a
// click hits it, and the totals the end of the take prints; no engine object outlives the run.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;
using Picture = tavimora_e2e::Screenshot;

// A clearly green pixel (a live target's ring).
bool Greenish(const Picture& picture, int x, int y) {
    int r, g, b;
    picture.At(x, y, r, g, b);
    return g > r + 30 && g > b + 30;
}

class FpsRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    Picture RunTo(const std::string& tag, const std::string& script, int frames) {
        Picture picture = DemoIndexRunTest::RunTo(tag, script, frames, "fps-");
        EXPECT_EQ(Err(tag).find("still alive"), std::string::npos) << Err(tag);
        return picture;
    }
};

TEST_F(FpsRunTest, TheStudioTakeFromTheIndexShowsItsRingsAndPrintsItsTotals) {
    const int row = tavimora_e2e::DemoIndexRowOf("FPS");
    ASSERT_GE(row, 0);
    int p = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &p);
    // The timeline of docs/formats.md ("Shooting demo timeline"): the task's first frame F is two frames after
    // the Return; group 0's target appears at F + 254 and its ring meets it at F + 345 (the lit stretch, GREAT
    // or PERFECT, to F + 399); a click at F + 380 takes it, and its 300 ms fade is over by F + 420. The result
    // panel opens at F + 1718, counts its rows up and takes Return (held from F + 1760) once they stand, by
    // F + 2050.
    const int f = p + 2;
    const int ring = f + 290, click = f + 380, gone = f + 420, end = f + 2200;
    script += std::to_string(click) + " move 512 288\n" + std::to_string(click + 1) + " down left\n" +
              std::to_string(click + 2) + " up left\n";
    script += std::to_string(f + 1760) + " key down 28\n" + std::to_string(f + 2150) + " key up 28\n";

    // One run to the end keeps the earlier frames by its script's screenshot lines.
    for (const auto& [frame, name] : {std::pair(f + 60, "opening"), std::pair(ring, "ring"), std::pair(gone, "hit")})
        script += std::to_string(frame) + " screenshot " + name + ".bmp\n";
    RunTo("end", script, end);
    const Picture opening = Kept("opening", "fps-");
    const Picture alive = Kept("ring", "fps-");
    const Picture after = Kept("hit", "fps-");
    ASSERT_FALSE(after.bgr.empty());
    // The opening shows the studio: not the black of a fade, not one flat colour.
    int r, g, b, r2, g2, b2;
    opening.At(512, 288, r, g, b);
    opening.At(100, 500, r2, g2, b2);
    EXPECT_GT(r + g + b, 60);
    EXPECT_NE(std::tuple(r, g, b), std::tuple(r2, g2, b2));
    // The green timing ring round the target while it is alive (closing in on it: its band crosses x 512
    // about 210 pixels above the target at this frame, and the studio's wall shows inside it), gone once it
    // was hit.
    EXPECT_TRUE(Greenish(alive, 512, 78));
    EXPECT_FALSE(Greenish(alive, 512, 40));
    EXPECT_FALSE(Greenish(after, 512, 78));
    // The end of the take.
    const std::string out = Out("end");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("FPS take 1: score (\\d+), grades (\\d+) (\\d+) (\\d+) (\\d+) (\\d+), "
                                                     "highest combo (\\d+), client (\\d+), total (\\d+), rank (SS|S|A|B|C|D)")))
        << out;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_GE(std::stoi(m[2]) + std::stoi(m[3]) + std::stoi(m[4]), 1);  // the click's hit
    EXPECT_GE(std::stoi(m[6]), 1);                                       // the targets left to run out
    // The shoot's evaluation: the studio client's base 90, less the take's distance 10 from her request, of
    // the score, ranked by the demo thresholds.
    EXPECT_EQ(std::stoi(m[8]), 80);
    EXPECT_EQ(std::stoi(m[9]), std::stoi(m[1]) * 80 / 100);
}

// The HUD of the studio take (docs/formats.md, "Shooting demo timeline"): a shot at F + 380, the command ring
// opened at F + 650 once the communication meter is full (F + 624), a talk (left click, slot 0) at F + 665;
// the meter full again by F + 1090, the ring at F + 1100, one wheel step down to "sit", a left click at
// F + 1125; she sits under the 500 ms dissolve that follows. The score area differs from the same run without the shot.
TEST_F(FpsRunTest, TheStudioTakeShowsItsHudOpensTheRingTalksAndChangesPose) {
    const int row = tavimora_e2e::DemoIndexRowOf("FPS");
    ASSERT_GE(row, 0);
    int p = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(row, &p);
    const int f = p + 2;
    auto at = [&](int frame, const std::string& event) { return std::to_string(f + frame) + " " + event + "\n"; };
    std::string ring = at(650, "down right") + at(651, "up right") + at(665, "down left") + at(666, "up left") +
                       at(1100, "down right") + at(1101, "up right") + at(1115, "wheel down") + at(1125, "down left") +
                       at(1126, "up left");
    const std::string shot = at(380, "move 512 288") + at(381, "down left") + at(382, "up left");
    const std::string script = open + shot + ring;

    const Picture opened = RunTo("hud-noshot", open + ring, f + 660);  // the ring open, nothing shot
    // The pose changes under the dissolve from F + 1144; the next target appears about F + 1170. The talk is
    // kept by a screenshot line of the same run.
    const Picture sitting = RunTo("hud-sit", script + at(720, "screenshot hud-talk.bmp"), f + 1166);
    const Picture talk = Kept("hud-talk", "fps-");
    const Picture& noShot = opened;
    ASSERT_FALSE(sitting.bgr.empty());
    // The open ring: its talk highlight right of the sight; gone once the talk is decided.
    EXPECT_NE(opened.At(593 + 66, 144 + 72), talk.At(593 + 66, 144 + 72));
    // The talk's picture pops up at (17, 291) and the sit-down word after the pose command.
    int r, g, b;
    talk.At(17 + 160, 291 + 10, r, g, b);
    EXPECT_GT(r + g + b, 600);  // the light plate of the talk picture
    // The score area: a score after the shot, 0 without it (no shot, no points: the score alone is drawn there).
    bool differs = false;
    for (int x = 881; x < 1008 && !differs; ++x)
        for (int y = 527; y < 559 && !differs; ++y) differs = talk.At(x, y) != noShot.At(x, y);
    EXPECT_TRUE(differs);
    // She sits: her hair, seen at (512, 122) while she stands, has gone down.
    EXPECT_NE(sitting.At(512, 122), talk.At(512, 122));
}

}  // namespace
