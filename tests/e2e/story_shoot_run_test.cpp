// The demo story in a whole headless run up to its shoot: the pages, the three-way choice, the key wait, the
// two-way choice, the save prompt answered "no save" and the page after it; then ep01.nut builds the studio
// shoot with the shooting set-up methods and opens it with CallTask("FPS"). The last frame shows the studio
// (the script's stool) and a live target of the script's groups on the heroine.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;

// Frames of docs/formats.md ("Demo story timeline"), then: a click at 560 and 600 ends the key wait after page
// 112, the two-way choice is picked at 900 or 1000 with the pointer on answer 1 (430, 250), the save prompt
// is up by 1300 and its "no save" button (570, 322) is clicked, Return taps turn page 103, and the shoot's
// first group is alive on frame 2300.
std::string StoryToShoot() {
    std::ostringstream s;
    s << "1 move 400 140\n";
    for (int f = 60; f <= 420; f += 40) s << f << " down left\n" << f + 1 << " up left\n";
    s << "500 down left\n501 up left\n560 down left\n561 up left\n600 down left\n601 up left\n690 move 430 250\n";
    s << "900 down left\n901 up left\n1000 down left\n1001 up left\n1200 move 570 322\n";
    s << "1300 down left\n1301 up left\n1360 down left\n1361 up left\n1400 move 512 288\n";
    for (int f = 1450; f < 1650; f += 50) s << f << " key down 28\n" << f + 2 << " key up 28\n";
    return s.str();
}

class StoryShootRunTest : public tavimora_e2e::GameProcessTest {};

TEST_F(StoryShootRunTest, TheStoryOpensTheShootItsScriptBuilt) {
    const fs::path input = root_ / "shoot.input";
    std::ofstream(input) << StoryToShoot();
    ASSERT_EQ(Run({"--headless", "--frames", "2300", "--input", input.string(), "--screenshot",
                   (root_ / "shoot.bmp").string()},
                  "shoot"),
              0)
        << Err("shoot");
    EXPECT_EQ(Err("shoot").find("the shoot cannot start"), std::string::npos) << Err("shoot");
    tavimora_e2e::Screenshot shot;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(root_ / "shoot.bmp", shot));
    // The stool that the script put on the stage of level 1, standing: red.
    int r, g, b;
    shot.At(330, 480, r, g, b);
    EXPECT_TRUE(r > g + 60 && r > b + 60) << r << " " << g << " " << b;
    // A live target of group 0 on her middle: many blue pixels of its ring around the screen centre.
    int blue = 0;
    for (int y = 250; y < 330; ++y)
        for (int x = 470; x < 560; ++x) {
            shot.At(x, y, r, g, b);
            blue += (b > r + 40 && b > g + 20) ? 1 : 0;
        }
    EXPECT_GT(blue, 300);
}

}  // namespace
