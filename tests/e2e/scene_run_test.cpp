// The demo story's studio scene in a whole headless run (timeline in docs/formats.md, "Demo story timeline"):
// clicked through to the save prompt, past it without saving, then the voiced page, a talk command, a touch
// on the heroine's bust and the clip, which a click skips; a star hangs in the scene beside her. The Return that
// turns the page before the clip does not skip it, and the clip's picture fills its box.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "game_process.h"
#include "screenshot.h"
#include "story_route.h"

namespace {

namespace fs = std::filesystem;

// The studio's paper backdrop behind the clip's area at (400, 300), once the background has faded in.
constexpr std::uint32_t kWall = 0xC1C7D4;

// The clip's box on the screen: 256 x 144, its top-left corner at (216, 216).
constexpr int kClipLeft = 216, kClipTop = 216, kClipWidth = 256, kClipHeight = 144;

class SceneRunTest : public tavimora_e2e::GameProcessTest {
protected:
    tavimora_e2e::Screenshot Shot(const std::string& tag) const {
        tavimora_e2e::Screenshot shot;
        EXPECT_TRUE(tavimora_e2e::ReadBmp(root_ / (tag + ".bmp"), shot));
        return shot;
    }
};

TEST_F(SceneRunTest, TheHeroineAnswersATalkCommandAndATouchAndAClickSkipsTheClip) {
    // The clip plays from 1441 (its pictures on screen are checked by the sprite tests); the click at 1470
    // skips it: 500 ms of fading, then the script goes on.
    ASSERT_EQ(Play("skip", tavimora_e2e::StoryToTheClip() + "1470 down left\n1471 up left\n", 1530), 0) << Err("skip");
    const std::string out = Out("skip");
    EXPECT_NE(out.find("studio: start\ntalk 1\ntouch 1\nclip: end\n"), std::string::npos) << out;
    const tavimora_e2e::Screenshot shot = Shot("skip");
    ASSERT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.At(400, 300), kWall) << "the clip is gone, the background shows";
    EXPECT_NE(shot.At(636, 120), kWall) << "the heroine's head";
    EXPECT_NE(shot.At(636, 273), kWall) << "her bust";
    // The star at (-30, 166, 0) in the scene, a tenth of the screen's height above her shoulder.
    EXPECT_EQ(shot.At(364, 60), 0xFFFFFFu) << "the star's white centre";
}

TEST_F(SceneRunTest, AReturnThatTurnedThePageLeavesTheClipPlayingEdgeToEdge) {
    // Return held from 1440 to 1446 turns page 122 and the clip starts under it; at 1600 it is two thirds
    // through, the camera close on her.
    ASSERT_EQ(Play("return", tavimora_e2e::StoryToTheClip(tavimora_e2e::LastTurn::kReturn), 1600), 0)
        << Err("return");
    const std::string out = Out("return");
    EXPECT_NE(out.find("touch 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("clip: end"), std::string::npos) << "the Return that turned the page skipped the clip";
    const tavimora_e2e::Screenshot shot = Shot("return");
    ASSERT_EQ(shot.width, 1024);
    EXPECT_NE(shot.At(400, 300), kWall) << "the clip covers the background";
    // The clip's picture reaches its box's right edge on every row: its backdrop, not black.
    int black = 0;
    for (int y = kClipTop; y < kClipTop + kClipHeight; ++y) {
        for (int x = kClipLeft + kClipWidth - 10; x < kClipLeft + kClipWidth; ++x) {
            const std::uint32_t p = shot.At(x, y);
            black += (p >> 16) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
        }
    }
    EXPECT_EQ(black, 0) << "black pixels in the clip's last ten columns";
}

// The clip plays where it hides no one: in its box the studio shows, just before the clip, with her and the star
// in it, what it showed before either was there (the frame before she comes, its background at the end of its
// fade, a step or two of a channel from the wall); and while the clip plays, its box shows the clip.
TEST_F(SceneRunTest, TheClipHidesNeitherHerNorTheStar) {
    std::string script = tavimora_e2e::StoryToTheClip(tavimora_e2e::LastTurn::kReturn);
    script += "1029 screenshot studio.bmp\n1430 screenshot scene.bmp\n";
    ASSERT_EQ(Play("clip", script, 1600), 0) << Err("clip");
    const tavimora_e2e::Screenshot studio = Shot("studio"), scene = Shot("scene"), clip = Shot("clip");
    ASSERT_EQ(studio.width, 1024);
    ASSERT_EQ(scene.width, 1024);
    ASSERT_EQ(clip.width, 1024);
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
        return true;
    };
    EXPECT_TRUE(near(studio.At(400, 300), kWall)) << "the studio's background is in";
    EXPECT_FALSE(near(scene.At(636, 120), studio.At(636, 120))) << "her head, there just before the clip alone";
    int hidden = 0, shown = 0;
    for (int y = kClipTop; y < kClipTop + kClipHeight; ++y) {
        for (int x = kClipLeft; x < kClipLeft + kClipWidth; ++x) {
            hidden += !near(scene.At(x, y), studio.At(x, y));
            shown += !near(clip.At(x, y), scene.At(x, y));
        }
    }
    EXPECT_EQ(hidden, 0) << "pixels of her or the star in the clip's box";
    EXPECT_GT(shown, kClipWidth * kClipHeight / 2) << "the clip is not in its box";
}

}  // namespace
