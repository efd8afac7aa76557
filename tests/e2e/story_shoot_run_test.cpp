// The demo story in a whole headless run up to its shoot: the pages, the three-way choice, the key wait, the
// two-way choice, the save prompt answered "no save", the page after it, the studio scene and the lesson on the
// shoot; then ep01.nut builds the studio shoot with the shooting set-up methods and opens it with
// CallTask("FPS"). The last frame shows the studio (the script's stool) and a live target of the script's
// groups on the heroine; the lesson's second page shows its picture of the shoot's frame, its tags clear of the
// clock.
#include <filesystem>
#include <fstream>
#include <string>

#include "game_process.h"
#include "screenshot.h"
#include "story_route.h"

namespace {

namespace fs = std::filesystem;

// Through the studio scene (story_route.h), the click at 1470 skips the clip, Return taps turn page 124 and
// the lesson's two pages (each completed by one tap and turned by the next); the shoot's third group (group 4)
// has its target alive on frame 2374, the first two having run out.
// Frame 1660 keeps the second lesson page, whole, with its picture of the shoot's frame.
std::string StoryToShoot() {
    std::string s = tavimora_e2e::StoryToTheClip() + "1470 down left\n1471 up left\n1480 move 512 288\n";
    for (int f : {1540, 1590, 1610, 1630, 1645, 1665})
        s += std::to_string(f) + " key down 28\n" + std::to_string(f + 2) + " key up 28\n";
    return s + "1660 screenshot lesson_hud.bmp\n";
}

class StoryShootRunTest : public tavimora_e2e::GameProcessTest {};

TEST_F(StoryShootRunTest, TheStoryOpensTheShootItsScriptBuilt) {
    const fs::path input = root_ / "shoot.input";
    std::ofstream(input) << StoryToShoot();
    ASSERT_EQ(Run({"--headless", "--frames", "2374", "--input", input.string(), "--screenshot",
                   (root_ / "shoot.bmp").string()},
                  "shoot"),
              0)
        << Err("shoot");
    EXPECT_EQ(Err("shoot").find("the shoot cannot start"), std::string::npos) << Err("shoot");
    tavimora_e2e::Screenshot shot;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(root_ / "shoot.bmp", shot));
    // The apple box that the script put on the stage of level 1, standing: warm pine on the grey-blue paper.
    int r, g, b;
    shot.At(380, 470, r, g, b);
    EXPECT_TRUE(r > b + 60 && g > b + 30) << r << " " << g << " " << b;
    // A live target on her middle: many blue pixels of it around the screen centre.
    int blue = 0;
    for (int y = 250; y < 330; ++y)
        for (int x = 470; x < 560; ++x) {
            shot.At(x, y, r, g, b);
            blue += (b > r + 40 && b > g + 20) ? 1 : 0;
        }
    EXPECT_GT(blue, 300);

    // The lesson's picture of the frame (512 x 288 at (256, 40)): its tags point at the pieces they name from
    // outside, so no tag's line or dot (warm brown) lies on the clock's plate and its digits (dark blue and white;
    // at (671..754, 55..83) on the screen).
    tavimora_e2e::Screenshot lesson;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(root_ / "lesson_hud.bmp", lesson));
    int warm = 0;
    for (int y = 58; y <= 80; ++y)
        for (int x = 674; x <= 751; ++x) {
            lesson.At(x, y, r, g, b);
            warm += r > b + 60 ? 1 : 0;
        }
    EXPECT_EQ(warm, 0) << "a tag's pixels on the clock's plate";
    lesson.At(712, 69, r, g, b);
    EXPECT_TRUE(b > r + 20) << "the clock's plate: " << r << " " << g << " " << b;
}

}  // namespace
