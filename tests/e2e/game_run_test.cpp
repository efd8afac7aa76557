// Whole-game runs of the built program.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavimora-e2e-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "runtime");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Starts the game with a private data and runtime folder; output goes to files.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& tag) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
            std::freopen((root_ / (tag + ".out")).c_str(), "w", stdout);
            std::freopen((root_ / (tag + ".err")).c_str(), "w", stderr);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(TAVIMORA_EXE));
            argv.push_back(const_cast<char*>("--media"));
            argv.push_back(const_cast<char*>(TAVIMORA_MEDIA_ROOT));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TAVIMORA_EXE, argv.data());
            _exit(127);
        }
        return pid;
    }

    int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Read(const std::string& tag) {
        std::ifstream in(root_ / (tag + ".err"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Product() const { return root_ / "data" / "Quendrath" / "TAVIMORA" / "product"; }

    fs::path root_;
};

TEST_F(GameRunTest, HeadlessRunStartsRunsAndShutsDownCleanly) {
    const fs::path shot = root_ / "last.bmp";
    const pid_t pid = Spawn({"--headless", "--frames", "600", "--screenshot", shot.string()}, "run");
    EXPECT_EQ(Wait(pid), 0) << Read("run");
    EXPECT_TRUE(fs::is_directory(Product() / "temp"));
    EXPECT_TRUE(fs::exists(shot));
    // No engine object outlives the run.
    EXPECT_EQ(Read("run").find("still alive"), std::string::npos) << Read("run");
}

TEST_F(GameRunTest, ASecondInstanceExitsAtOnceWithoutWriting) {
    const pid_t first = Spawn({"--headless", "--frames", "100000"}, "first");
    // Wait until the first instance has made its folders, i.e. holds the lock.
    for (int i = 0; i < 200 && !fs::exists(Product() / "temp"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(Product() / "temp"));
    const fs::path shot = root_ / "second.bmp";
    const auto before = std::chrono::steady_clock::now();
    const pid_t second = Spawn({"--headless", "--frames", "600", "--screenshot", shot.string()}, "second");
    EXPECT_EQ(Wait(second), 0);
    // It never reaches its frames: no screenshot and no output. The bound only catches a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(Read("second"), "");
    kill(first, SIGTERM);
    Wait(first);
}

TEST_F(GameRunTest, WindowedRunOpensAWindowUnderXvfb) {
    if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = root_ / "windowed.bmp";
    // The display driver loads libraries of its own whose leaks are not ours to report.
    const std::string command = "XDG_DATA_HOME=" + (root_ / "data").string() +
                                " XDG_RUNTIME_DIR=" + (root_ / "runtime").string() +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x800x24' " + TAVIMORA_EXE +
                                " --media " + TAVIMORA_MEDIA_ROOT + " --frames 30 --screenshot " + shot.string() +
                                " > " + (root_ / "x.err").string() + " 2>&1";
    EXPECT_EQ(system(command.c_str()), 0) << Read("x");
    EXPECT_TRUE(fs::exists(shot)) << Read("x");
}

}  // namespace
