// The demo story's studio scene in a whole headless run (timeline in docs/formats.md, "Demo story timeline"):
// clicked through to the save prompt, past it without saving, then the voiced page, a talk command, a touch
// on the heroine's bust and the clip, which a click skips.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;

// Pages 101 to 106 and the three-way choice (answer 2, as in the story runs), page 112, the key wait, the
// two-way choice by Down and Return, "no save" on the prompt, page 103; the studio opens at about frame 1001.
// Page 120 turns at 1150; the talk command at (200, 168) is clicked at 1210 (the mode opened 1151, input
// from 500 ms on); page 121 at 1250/1290; the bust at (636, 273) at 1350; page 122 at 1400/1440 starts the
// clip (that click does not skip it).
std::string ToTheClip() {
    std::ostringstream s;
    s << "1 move 400 140\n";
    for (int f = 60; f <= 420; f += 40) s << f << " down left\n" << f + 1 << " up left\n";
    for (int f : {500, 560, 600, 640}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "650 move 1000 300\n720 key down 208\n721 key up 208\n740 key down 28\n743 key up 28\n";
    s << "830 move 569 322\n840 down left\n841 up left\n850 move 1000 300\n";
    for (int f : {900, 1000, 1150}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "1200 move 200 168\n1210 down left\n1211 up left\n";
    for (int f : {1250, 1290}) s << f << " down left\n" << f + 1 << " up left\n";
    s << "1340 move 636 273\n1350 down left\n1351 up left\n1360 move 1000 300\n";
    for (int f : {1400, 1440}) s << f << " down left\n" << f + 1 << " up left\n";
    return s.str();
}

// The wall behind the clip's area at (400, 300), once the background has faded in.
constexpr std::uint32_t kWall = 0x7D82A0;

class SceneRunTest : public tavimora_e2e::GameProcessTest {
protected:
    int Play(const std::string& tag, const std::string& script, int frames) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        return Run({"--headless", "--frames", std::to_string(frames), "--input", input.string(), "--screenshot",
                    (root_ / (tag + ".bmp")).string()},
                   tag);
    }
    std::string Out(const std::string& tag) const {
        std::ifstream in(root_ / (tag + ".out"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    tavimora_e2e::Screenshot Shot(const std::string& tag) const {
        tavimora_e2e::Screenshot shot;
        EXPECT_TRUE(tavimora_e2e::ReadBmp(root_ / (tag + ".bmp"), shot));
        return shot;
    }
};

TEST_F(SceneRunTest, TheHeroineAnswersATalkCommandAndATouchAndAClickSkipsTheClip) {
    // The clip plays from 1441 (its pictures on screen are checked by the sprite tests); the click at 1470
    // skips it: 500 ms of fading, then the script goes on.
    ASSERT_EQ(Play("skip", ToTheClip() + "1470 down left\n1471 up left\n", 1530), 0) << Err("skip");
    const std::string out = Out("skip");
    EXPECT_NE(out.find("studio: start\ntalk 1\ntouch 1\nclip: end\n"), std::string::npos) << out;
    const tavimora_e2e::Screenshot shot = Shot("skip");
    ASSERT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.At(400, 300), kWall) << "the clip is gone, the background shows";
    EXPECT_NE(shot.At(636, 120), kWall) << "the heroine's head";
    EXPECT_NE(shot.At(636, 273), kWall) << "her bust";
}

}  // namespace
