// Whole-game runs of the built program.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "game_process.h"

namespace {

using GameRunTest = tavimora_e2e::GameProcessTest;
namespace fs = std::filesystem;

TEST_F(GameRunTest, HeadlessRunStartsRunsAndShutsDownCleanly) {
    const fs::path shot = root_ / "last.bmp";
    const pid_t pid = Spawn({"--headless", "--frames", "600", "--screenshot", shot.string()}, "run");
    EXPECT_EQ(Wait(pid), 0) << Err("run");
    EXPECT_TRUE(fs::is_directory(Product() / "temp"));
    EXPECT_TRUE(fs::exists(shot));
    // No engine object outlives the run.
    EXPECT_EQ(Err("run").find("still alive"), std::string::npos) << Err("run");
}

// A second start exits at once while a game runs, also once the lock file of the running game has been removed
// (the game on the data folder holds a lock on the folder itself).
TEST_F(GameRunTest, ASecondInstanceExitsAtOnceWithoutWriting) {
    for (const bool removeLockFile : {false, true}) {
        SCOPED_TRACE(removeLockFile ? "lock file removed" : "lock file kept");
        fs::remove_all(Product());
        const pid_t first = Spawn({"--headless", "--frames", "100000"}, "first");
        // Wait until the first instance has made its folders, i.e. holds the lock.
        for (int i = 0; i < 200 && !fs::exists(Product() / "temp"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fs::exists(Product() / "temp"));
        const fs::path lockFile = root_ / "runtime" / reinterpret_cast<const char*>(u8"タビモラ Version 1.0.lock");
        ASSERT_TRUE(fs::is_regular_file(lockFile));
        if (removeLockFile) fs::remove(lockFile);
        const fs::path shot = root_ / "second.bmp";
        const auto before = std::chrono::steady_clock::now();
        const pid_t second = Spawn({"--headless", "--frames", "600", "--screenshot", shot.string()}, "second");
        EXPECT_EQ(Wait(second), 0);
        // It never reaches its frames: no screenshot, only the line that says why. The bound only catches a hang.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
        EXPECT_FALSE(fs::exists(shot));
        EXPECT_EQ(Err("second"), "tavimora: the game is already running\n");
        kill(first, SIGTERM);
        EXPECT_EQ(Wait(first), 0) << Err("first");
    }
}

class WindowedRunTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        tavimora_e2e::GameProcessTest::SetUp();
        if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    }
    // Runs the game windowed under a virtual display with the input script's lines; the exit code.
    int RunWindowed(const std::string& script, const fs::path& shot) {
        const fs::path input = root_ / "windowed.txt";
        std::ofstream(input) << script;
        // The display driver loads libraries of its own whose leaks are not ours to report.
        const std::string command = "XDG_DATA_HOME=" + (root_ / "data").string() +
                                    " XDG_RUNTIME_DIR=" + (root_ / "runtime").string() +
                                    " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x800x24' " +
                                    TAVIMORA_EXE + " --media " + TAVIMORA_MEDIA_ROOT + " --input " + input.string() +
                                    " --frames 30 --screenshot " + shot.string() + " > " + (root_ / "x.err").string() +
                                    " 2>&1";
        return system(command.c_str());
    }
};

// The start-up settings window comes first; Return on it starts the game.
TEST_F(WindowedRunTest, ReturnOnTheSettingsWindowStartsTheGame) {
    const fs::path shot = root_ / "windowed.bmp";
    EXPECT_EQ(RunWindowed("0 key down 28  # Return: ゲームを起動する\n", shot), 0) << Err("x");
    EXPECT_TRUE(fs::exists(shot)) << Err("x");
    EXPECT_TRUE(fs::is_directory(Product() / "temp")) << Err("x");
}

// Escape on the settings window quits before the game window opens or anything is written.
TEST_F(WindowedRunTest, EscapeOnTheSettingsWindowQuitsWithoutAGameWindow) {
    const fs::path shot = root_ / "windowed.bmp";
    EXPECT_EQ(RunWindowed("0 key down 1  # Escape: 終了する\n", shot), 0) << Err("x");
    EXPECT_FALSE(fs::exists(shot)) << "no game frame was drawn";
    EXPECT_FALSE(fs::exists(Product() / "temp")) << "start-up ended before the folders";
}

}  // namespace
