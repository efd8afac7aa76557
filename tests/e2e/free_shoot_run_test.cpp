// The free shooting mode in whole headless runs of the built game, opened from its demo screen index row: a
// left click saves the viewfinder's area as a BMP in the picture folder, equal pixel for pixel to that area of
// the frame it was taken from; two clicks in one second are numbered 0 and 1; the right button opens the
// action panel, a pose entry changes her pose, F4 hides the overlay, and the exit button ends the mode.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "demo_index_run.h"
#include "fps/demo/fps_free_demo.h"

namespace {

namespace fs = std::filesystem;
using Picture = tavimora_e2e::Screenshot;

int FreeRow() {
    const auto& rows = Tavimora::DemoIndexRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].setUp == &Tavimora::SetUpFreeShoot) return int(i);
    return -1;
}

std::string At(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }

class FreeShootRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    void SetUp() override {
        DemoIndexRunTest::SetUp();
        const int row = FreeRow();
        ASSERT_GE(row, 0);
        int p = 0;
        opening_ = tavimora_e2e::OpenDemoRowScript(row, &p);
        // docs/formats.md, "Free shooting demo timeline": the task's first frame F is two frames after the
        // Return; the fade from black is over by F + 62.
        f_ = p + 2;
    }
    // Runs to `frames` with the local time fixed; the last frame is read back.
    Picture Run(const std::string& tag, const std::string& script, int frames, const char* localTime) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        const fs::path shot = root_ / (tag + ".bmp");
        EXPECT_EQ(GameProcessTest::Run({"--headless", "--frames", std::to_string(frames), "--input", input.string(),
                                        "--screenshot", shot.string(), "--local-time", localTime},
                                       tag),
                  0)
            << Err(tag);
        EXPECT_EQ(Err(tag).find("still alive"), std::string::npos) << Err(tag);
        Picture picture;
        EXPECT_TRUE(tavimora_e2e::ReadBmp(shot, picture)) << shot;
        std::error_code ec;
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(kept, ec);
        fs::copy_file(shot, kept / ("free-" + tag + ".bmp"), fs::copy_options::overwrite_existing, ec);
        return picture;
    }
    fs::path Images() const { return Product() / "image"; }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Images(), ec)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The first frame from F + 90 whose shot is saved 10 frames into a second of the stepped clock (60 frames
    // a second from the run's start), so that a second shot 20 frames later falls in the same second.
    int ShotFrame() const {
        int c = f_ + 90;
        while ((c + 1) % 60 != 10) ++c;
        return c;
    }

    std::string opening_;
    int f_ = 0;
};

TEST_F(FreeShootRunTest, ALeftClickSavesTheViewfinderAreaOfItsFrame) {
    // The click's frame hides the crosshair, the next one saves that frame's area.
    const int click = ShotFrame();
    // The run keeps the click's frame by a screenshot line: the picture a run stopped there ends on.
    const std::string script = opening_ + At(click - 5, "move 700 400") + At(click, "down left") +
                               At(click + 1, "up left") + At(click, "screenshot frame.bmp");
    Run("shot", script, click + 20, "20120305090407");
    const std::vector<std::string> names = Pictures();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("2012030509\\d{4}_0\\.bmp"))) << names[0];
    const fs::path saved = Images() / names[0];
    Picture picture;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(saved, picture));
    ASSERT_EQ(picture.width, 560);
    ASSERT_EQ(picture.height, 420);
    Picture frame;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(root_ / "frame.bmp", frame));
    int differing = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 560; ++x) differing += picture.At(x, y) != frame.At(232 + x, 78 + y);
    EXPECT_EQ(differing, 0);
    // Not a blank picture: the heroine and the studio fill part of it.
    int lit = 0;
    for (int y = 0; y < 420; y += 4)
        for (int x = 0; x < 560; x += 4) lit += picture.At(x, y) != 0;
    EXPECT_GT(lit, 1000);
}

TEST_F(FreeShootRunTest, TwoClicksInOneSecondAreNumberedZeroAndOne) {
    const int click = ShotFrame();
    const std::string script = opening_ + At(click, "down left") + At(click + 1, "up left") +
                               At(click + 20, "down left") + At(click + 21, "up left");
    Run("two", script, click + 40, "20240101235958");
    // The clock has passed midnight by then.
    const std::vector<std::string> names = Pictures();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("20240102\\d{6}_0\\.bmp"))) << names[0];
    EXPECT_EQ(names[1], names[0].substr(0, 14) + "_1.bmp");
}

TEST_F(FreeShootRunTest, PanelPoseOverlayAndExit) {
    // Right click at F + 80 opens the panel (armed 300 ms later); the pose "poseLv1_sit01" (row 3) at F + 120.
    const int open = f_ + 80, pose = f_ + 120;
    std::string script = opening_ + At(open - 2, "move 700 300") + At(open, "down right") + At(open + 1, "up right") +
                         At(pose - 2, "move 100 202") + At(pose, "down left") + At(pose + 1, "up left");
    const Picture panel = Run("panel", script, pose + 60, "20120305090407");
    // The panel's base (dark blue) at the left; the chosen pose's caption at (747, 530), light.
    int r, g, b;
    panel.At(150, 60, r, g, b);
    EXPECT_LT(r + g, 2 * b) << r << " " << g << " " << b;
    panel.At(800, 545, r, g, b);
    EXPECT_GT(r + g + b, 450) << r << " " << g << " " << b;
    // F4 hides the whole overlay: the frame's white edge at (1, 300) is gone.
    std::string hidden = opening_ + At(f_ + 80, "key down 62") + At(f_ + 81, "key up 62");
    const Picture with = Run("overlay", opening_, f_ + 90, "20120305090407");
    const Picture without = Run("hidden", hidden, f_ + 90, "20120305090407");
    with.At(1, 300, r, g, b);
    EXPECT_GT(r + g + b, 450);
    EXPECT_NE(with.At(1, 300), without.At(1, 300));
    // The exit button (191, 506, 124 x 44) with the panel open: the screen fades to black and the task below
    // is back (the story, over which the index opened the row: its blue system buttons along the bottom).
    script = opening_ + At(open - 2, "move 700 300") + At(open, "down right") + At(open + 1, "up right") +
             At(pose - 2, "move 250 528") + At(pose, "down left") + At(pose + 1, "up left");
    const Picture back = Run("exit", script, pose + 80, "20120305090407");
    back.At(40, 552, r, g, b);
    EXPECT_GT(b, r + 40) << r << " " << g << " " << b;
    // No heroine any more: the story's office wall (media/cg/bg/bg_room.png) shows where she stood.
    EXPECT_EQ(back.At(512, 300), 0xD6C7B9u);
}

}  // namespace
