// The widget toolkit's demo screen in a whole headless run: F9 opens it, an input script checks the third
// radio button, scrolls the list by 40 pixels (two clicks on the bar's down button and two wheel turns over
// the rows) and opens the yes/no dialog; the last frame is compared with a run that only opened the screen.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;
using Picture = tavimora_e2e::Screenshot;
using tavimora_e2e::ReadBmp;

class UiDemoRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // Runs the game headless for `frames` frames with the input script; returns the exit code.
    int Run(const std::string& tag, const std::string& script, int frames) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        const std::string shot = (root_ / (tag + ".bmp")).string();
        return GameProcessTest::Run({"--headless", "--frames", std::to_string(frames), "--input", input.string(),
                                     "--screenshot", shot},
                                    tag);
    }
};

// Opens the demo screen with F9 (DirectInput 0x43) and leaves the pointer in an empty corner.
constexpr const char* kOpenDemo =
    "2 move 1000 560\n"
    "5 key down 67\n"
    "6 key up 67\n";

constexpr const char* kPlay =
    "# the third radio button (80, 200), 117 x 35\n"
    "40 move 138 217\n"
    "41 down left\n"
    "42 up left\n"
    "# the bar's down button, (620, 260), 20 x 20: two steps of 10\n"
    "50 move 630 270\n"
    "51 down left\n"
    "52 up left\n"
    "55 down left\n"
    "56 up left\n"
    "# two wheel turns over the rows: two more steps\n"
    "60 move 560 150\n"
    "61 wheel down\n"
    "64 wheel down\n"
    "# the button that opens the dialog (80, 400)\n"
    "70 move 138 417\n"
    "71 down left\n"
    "72 up left\n"
    "# rest the pointer in the empty corner again\n"
    "75 move 1000 560\n";

constexpr int kDemoFrames = 110;

TEST_F(UiDemoRunTest, ScreenshotAfterCheckingARadioButtonScrollingAndOpeningTheDialog) {
    ASSERT_EQ(Run("base", kOpenDemo, kDemoFrames), 0);
    ASSERT_EQ(Run("play", std::string(kOpenDemo) + kPlay, kDemoFrames), 0);
    Picture base, play;
    ASSERT_TRUE(ReadBmp(root_ / "base.bmp", base));
    ASSERT_TRUE(ReadBmp(root_ / "play.bmp", play));
    ASSERT_EQ(play.width, 1024);
    ASSERT_EQ(play.height, 576);

    // Radio buttons at (80, 100), (80, 150), (80, 200): the first is checked at the start; after the click
    // the third shows the picture the first showed, and the first the picture the third showed.
    int sameRadio = 0, changedRadio = 0;
    for (int y = 5; y < 30; y += 5) {
        for (int x = 85; x < 190; x += 10) {
            sameRadio += play.At(x, 200 + y) == base.At(x, 100 + y) ? 1 : 0;
            sameRadio += play.At(x, 100 + y) == base.At(x, 200 + y) ? 1 : 0;
            changedRadio += play.At(x, 200 + y) != base.At(x, 200 + y) ? 1 : 0;
        }
    }
    EXPECT_EQ(sameRadio, 2 * 5 * 11);
    EXPECT_GT(changedRadio, 20);

    // The list (400, 100), 216 x 160, scrolled by 40: what the base run shows 40 pixels lower is at the top.
    int shifted = 0, total = 0, differs = 0;
    for (int y = 100; y < 220; y += 4) {
        for (int x = 420; x < 610; x += 9) {
            ++total;
            shifted += play.At(x, y) == base.At(x, y + 40) ? 1 : 0;
            differs += play.At(x, y) != base.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(shifted, total);
    EXPECT_GT(differs, total / 4);
    // Below the list nothing of it is drawn: the rows are clipped to its 160 pixels.
    for (int x = 420; x < 610; x += 9) EXPECT_EQ(play.At(x, 262), base.At(x, 262)) << x;

    // The dialog (212, 420) with its YES and NO buttons.
    int dialog = 0;
    for (int x = 230; x < 800; x += 10) dialog += play.At(x, 500) != base.At(x, 500) ? 1 : 0;
    EXPECT_GT(dialog, 40);

    std::ifstream err(root_ / "play.err");
    const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    // Every picture of the screen is found.
    EXPECT_EQ(errors.find("cannot load the texture"), std::string::npos) << errors;
}

}  // namespace
