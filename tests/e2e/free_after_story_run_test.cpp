// The free modes after the story, in one whole headless run (data/playthrough.input, then
// data/free_after_story.input): the story's beach takes open with their camera flight; the story planned its
// last shoot at the beach, yet the free dress-up plans its take in the studio (and shows it alone behind its
// panels, with no still picture of her from the story's scene), where the free shoot plays, and the free
// shoot's action panel names the studio too. Its viewfinder is clear across the heroine's hip height, and a line
// of its talk list has her answer.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;
using tavimora_e2e::Screenshot;

constexpr int kFreeAfterFrames = 15940;

std::string ReadScript(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int InkSum(const Screenshot& p, int x, int y) {
    int r, g, b;
    p.At(x, y, r, g, b);
    return r + g + b;
}

// Whether a dark pixel (a glyph's ink) lies in the box.
bool InkIn(const Screenshot& p, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (InkSum(p, x, y) < 400) return true;
    return false;
}

class FreeAfterStoryRunTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        UseGameMedia();
    }
    Screenshot Shot(const std::string& name) const {
        Screenshot shot;
        EXPECT_TRUE(tavimora_e2e::ReadBmp(root_ / (name + ".bmp"), shot)) << name;
        std::error_code ec;
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(kept, ec);
        fs::copy_file(root_ / (name + ".bmp"), kept / ("free-after-story-" + name + ".bmp"),
                      fs::copy_options::overwrite_existing, ec);
        return shot;
    }
};

TEST_F(FreeAfterStoryRunTest, TheFreeModesShowAndPlayTheStudioAfterTheStorysBeachShoot) {
    const std::string script = ReadScript(tavimora_e2e::kInputData / "playthrough.input") +
                               ReadScript(tavimora_e2e::kInputData / "free_after_story.input");
    std::ofstream(root_ / "run.input") << script;
    ASSERT_EQ(Run({"--headless", "--frames", std::to_string(kFreeAfterFrames), "--input", (root_ / "run.input").string(),
                   "--screenshot", (root_ / "last.bmp").string(), "--local-time", "20260401100000"},
                  "run"),
              0)
        << Err("run");
    // The story's summer shoot was planned at the beach (place 1).
    EXPECT_NE(Out("run").find("take 1: place 1"), std::string::npos) << Out("run");

    // On the way, the first beach take opened with its camera flight (an empty opening set skips straight to
    // the ready phase and its HUD), her whole through the take's long lens: sky above beside her head, sand
    // where the HUD's footer will be.
    const Screenshot opening = Shot("beach-opening");
    ASSERT_FALSE(opening.bgr.empty());
    int r, g, b;
    opening.At(700, 60, r, g, b);
    EXPECT_GT(b, r + 60);
    opening.At(600, 530, r, g, b);
    EXPECT_GT(r, b + 20);
    EXPECT_GT(r + g + b, 250);
    EXPECT_EQ(Err("run").find("camera motion set"), std::string::npos) << Err("run");

    // The planning's place plate names the studio: "スタジオ" reaches further left of the plate's middle than
    // "海辺" would (the text is centred; the ink of the first kana starts at x 316).
    const Screenshot planning = Shot("free-planning");
    ASSERT_FALSE(planning.bgr.empty());
    EXPECT_TRUE(InkIn(planning, 314, 327, 112, 132));
    // Behind the panels the studio the free dress-up takes for its picture, not the office the story's order
    // sheet took last (its warm wall, 0xA0948A here).
    EXPECT_EQ(planning.At(60, 300), 0x7D8089u);
    // The studio alone in that picture: its paper left of the live heroine, where a model of her in the story's
    // scene, taken with it, would stand still (her shirt at (470, 300), her arm at (420, 300)).
    EXPECT_EQ(planning.At(470, 300), 0x8C909Au) << "a still picture of her in the backdrop: her shirt";
    EXPECT_EQ(planning.At(420, 300), 0x8C9099u) << "a still picture of her in the backdrop: her arm";
    // The free shoot plays in the studio (its light paper behind her, no sea or sky) and its panel's plate
    // names the studio the same way (ink from x 97, where "海辺" would start at about 126).
    const Screenshot shoot = Shot("free-shoot");
    shoot.At(650, 200, r, g, b);
    EXPECT_GT(r + g + b, 600);
    EXPECT_LT(b - r, 20);
    const Screenshot panel = Shot("free-panel");
    EXPECT_TRUE(InkIn(panel, 97, 116, 84, 105));
    // The talk list's third entry shows its line's words, and picking it found a line to answer with.
    const Screenshot talk = Shot("free-talk");
    EXPECT_TRUE(InkIn(talk, 40, 250, 170, 186));
    EXPECT_EQ(Err("run").find("no talk line"), std::string::npos) << Err("run");
    // Nothing drawn across the view at her hip height: the paper beside her on y 342 is the same as just above
    // or just below it, where a line would differ from both (the action panel's idle entries lie in the clear
    // middle of the viewfinder's picture; the paper's own shading may step by a few levels between rows).
    for (int x = 320; x < 440; x += 20) {
        EXPECT_LE(std::min(std::abs(InkSum(shoot, x, 342) - InkSum(shoot, x, 339)),
                           std::abs(InkSum(shoot, x, 342) - InkSum(shoot, x, 345))),
                  6)
            << x;
    }
}

}  // namespace
