// Whole-game runs of the scenario: a broken main.nut, and back-to-title restarts.
#include <signal.h>

#include <chrono>
#include <thread>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

class ScriptRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // A media folder holding the demo media but the given main.nut.
    fs::path MediaWithMain(const std::string& mainScript) {
        const fs::path media = root_ / "media-root";
        fs::create_directories(media / "media" / "script");
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TAVIMORA_MEDIA_ROOT) / "media")) {
            if (entry.path().filename() != "script") fs::create_directory_symlink(entry.path(), media / "media" / entry.path().filename());
        }
        std::ofstream(media / "media" / "script" / "main.nut") << mainScript;
        return media;
    }
    fs::path Input(const std::string& name, const std::string& text) {
        const fs::path path = root_ / name;
        std::ofstream(path) << text;
        return path;
    }
    // The exit status, or -2 when the game is still running after the bound (it is then killed).
    static int WaitAtMost(pid_t pid, std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }
};

TEST_F(ScriptRunTest, AFirstRunErrorIsReportedOnceAndTheGameCanStillBeQuit) {
    const fs::path media = MediaWithMain("print(\"before\");\nnothing();\n");
    // frame 20: the close button opens the quit question; frame 80: a click on YES (452, 308) answers.
    const fs::path input = Input("quit.txt",
                                 "20 close\n"
                                 "21 move 452 308\n"
                                 "80 down left\n"
                                 "81 up left\n");
    // No frame limit: only the answered question ends this run.
    const pid_t pid = [&] {
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
            std::freopen((root_ / "broken.out").c_str(), "w", stdout);
            std::freopen((root_ / "broken.err").c_str(), "w", stderr);
            execl(TAVIMORA_EXE, TAVIMORA_EXE, "--media", media.c_str(), "--headless", "--input", input.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }();
    EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(120)), 0) << Err("broken");
    const std::string out = Out("broken");
    EXPECT_EQ(out.find("before"), out.rfind("before")) << out;  // the script ran once
    EXPECT_NE(out.find("AN ERROR HAS OCCURRED"), std::string::npos) << out;
    EXPECT_EQ(out.find("AN ERROR HAS OCCURRED"), out.rfind("AN ERROR HAS OCCURRED")) << out;
    const std::string err = Err("broken");
    const std::string report = "script error in main.nut line 2: the index 'nothing' does not exist; main.nut ends there";
    EXPECT_NE(err.find(report), std::string::npos) << err;
    EXPECT_EQ(err.find(report), err.rfind(report)) << err;
    EXPECT_EQ(err.find("still alive"), std::string::npos) << err;
}

TEST_F(ScriptRunTest, BackToTitleRestartsLeaveNoEngineObjectsBehind) {
    // Three times: T asks to go back to the title, a click on YES (452, 308) answers.
    std::string events;
    for (int i = 0; i < 3; ++i) {
        const int at = 30 + i * 120;
        events += std::to_string(at) + " key down 20\n" + std::to_string(at) + " move 452 308\n" + std::to_string(at + 1) + " key up 20\n" +
                  std::to_string(at + 60) + " down left\n" + std::to_string(at + 61) + " up left\n";
    }
    const fs::path input = Input("restarts.txt", events);
    EXPECT_EQ(Run({"--headless", "--frames", "450", "--input", input.string()}, "restarts"), 0) << Err("restarts");
    const std::string out = Out("restarts");
    // main.nut ran once per start: the first run and three restarts.
    size_t starts = 0;
    for (size_t at = out.find("main.nut: start"); at != std::string::npos; at = out.find("main.nut: start", at + 1)) ++starts;
    EXPECT_EQ(starts, 4u) << out;
    EXPECT_EQ(Err("restarts").find("still alive"), std::string::npos) << Err("restarts");
}

}  // namespace
