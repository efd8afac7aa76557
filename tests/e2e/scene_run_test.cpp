// The demo story's studio scene in a whole headless run (timeline in docs/formats.md, "Demo story timeline"):
// clicked through to the save prompt, past it without saving, then the voiced page, a talk command, a touch
// on the heroine's bust and the clip, which a click skips; a star hangs in the scene beside her.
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

}  // namespace
