// The playthrough in a window: the playthrough's input script from the title through the naming, the first
// episode and its save to the studio shoot, played headless and then windowed under a virtual X display
// (through the start-up settings window, whose Return starts the game; sound on SDL's dummy driver) on the
// same data folder path. Both runs exit normally, print the same lines and leave the same files, byte for
// byte: an input script steps the engine clock in a window as it does headless, and its pointer is the
// script's alone. Skipped when xvfb-run is not installed.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

// The playthrough, up to the studio shoot (on top from frame 2192).
const fs::path kPlaythrough = fs::path(TAVIMORA_SOURCE_DIR) / "tests/e2e/data/playthrough.input";
constexpr int kFrames = 2300;
// The save's date in the slot index comes from the local time, fixed for both runs.
constexpr const char* kLocalTime = "20260401100000";

// Every file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class WindowedPlaythroughTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        UseGameMedia();
        if (std::system("command -v xvfb-run > /dev/null 2>&1 && command -v Xvfb > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run and Xvfb are not installed: no virtual display for the windowed run";
    }

    // The game in a window on a virtual display, fed `input`; its exit status (-1 when it did not exit).
    int RunWindowed(const fs::path& input, const std::string& tag) {
        // The display driver loads libraries of its own whose leaks are not ours to report.
        const std::string command = "XDG_DATA_HOME=" + (root_ / "data").string() +
                                    " XDG_RUNTIME_DIR=" + (root_ / "runtime").string() +
                                    " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
                                    "1280x800x24' " TAVIMORA_EXE " --media " + media_.string() + " --frames " +
                                    std::to_string(kFrames) + " --input " + input.string() + " --local-time " + kLocalTime + " > " +
                                    (root_ / (tag + ".out")).string() + " 2> " + (root_ / (tag + ".err")).string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(WindowedPlaythroughTest, AWindowedRunLeavesTheFilesOfTheHeadlessOne) {
    ASSERT_TRUE(fs::exists(kPlaythrough));
    ASSERT_EQ(Run({"--headless", "--frames", std::to_string(kFrames), "--input", kPlaythrough.string(), "--local-time",
                   kLocalTime},
                  "headless"),
              0)
        << Err("headless");
    const std::map<std::string, std::string> headless = Files(Product());
    ASSERT_FALSE(headless.empty());

    // The same data folder path again (the picture folder in config.dat names it), emptied.
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    const fs::path input = root_ / "windowed.input";
    {
        std::ifstream in(kPlaythrough);
        std::ofstream(input) << "0 key down 28  # Return on the settings window: ゲームを起動する\n" << in.rdbuf();
    }
    ASSERT_EQ(RunWindowed(input, "windowed"), 0) << Err("windowed");
    EXPECT_EQ(Err("windowed").find("still alive"), std::string::npos) << Err("windowed");
    EXPECT_EQ(Out("windowed"), Out("headless"));
    EXPECT_NE(Out("headless").find("title: 2"), std::string::npos) << Out("headless");

    const std::map<std::string, std::string> windowed = Files(Product());
    for (const auto& [name, bytes] : headless) {
        const auto it = windowed.find(name);
        if (it == windowed.end()) {
            ADD_FAILURE() << name << " is missing after the windowed run";
            continue;
        }
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : windowed)
        EXPECT_TRUE(headless.count(name)) << name << " was written by the windowed run only";
}

}  // namespace
