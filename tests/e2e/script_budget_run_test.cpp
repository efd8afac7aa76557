// Whole-game runs of scenario scripts that never give the frame back (an endless loop, an endless recursion),
// a quit signal while one spins, and a page far longer than any text window. Each run must end on its own
// with exit status 0, say once on stderr where the script was stopped, go on with the script named next, and
// leave no sanitizer report.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

class ScriptBudgetRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // main.nut: the demo's set-up, after.nut named as the next script, then `body` from line 3 on.
    void WriteMain(const std::string& body) {
        const fs::path scripts = media_ / "media" / "script";
        fs::remove(scripts / "main.nut");
        std::ofstream(scripts / "main.nut") << "dofile(\"media/script/setup.nut\");\nsys.SetNextScript(\"after.nut\");\n"
                                            << body;
        fs::remove(scripts / "after.nut");
        std::ofstream(scripts / "after.nut") << "print(\"after.nut: runs\");\n";
    }

    // Waits for the game at most `bound`; its exit status (-1 when it did not exit normally, -2 when it was
    // still running and had to be killed) and the most memory it held, in KiB.
    static int WaitAtMost(pid_t pid, std::chrono::seconds bound, long* maxRssKiB = nullptr) {
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        rusage usage{};
        while (std::chrono::steady_clock::now() < end) {
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                if (maxRssKiB) *maxRssKiB = usage.ru_maxrss;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    static void ExpectNoSanitizerReport(const std::string& err) {
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            EXPECT_EQ(err.find(report), std::string::npos) << err;
    }
};

struct HostileScript {
    const char* tag;
    const char* body;
    // The one report on stderr: where the script was and why it was stopped.
    const char* report;
};

TEST_F(ScriptBudgetRunTest, AScriptThatNeverWaitsIsStoppedAndTheStoryGoesOn) {
    const HostileScript cases[] = {
        {"loop", "local i = 0;\nwhile (true) { i++; }\n",
         "script error in main.nut line 4: it ran for more than 2000 ms without waiting for the next frame (an endless "
         "loop?); main.nut ends there"},
        {"recursion", "function f(n) { return f(n + 1) + 1; }\nf(0);\n",
         "script error in main.nut line 4, in f (main.nut line 3): its calls nested deeper than 1000 levels (an endless "
         "recursion?); main.nut ends there"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteMain(c.body);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn({"--headless", "--frames", "40"}, c.tag);
        EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(120)), 0) << Err(c.tag);
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        const std::string err = Err(c.tag);
        EXPECT_EQ(Count(err, c.report), 1u) << err;
        EXPECT_EQ(Count(err, "script error"), 1u) << err;
        EXPECT_EQ(Count(Out(c.tag), "after.nut: runs"), 1u) << Out(c.tag);
        EXPECT_LT(took.count(), 100) << "the run ends on its own";
        ExpectNoSanitizerReport(err);
    }
}

TEST_F(ScriptBudgetRunTest, AQuitSignalWhileAScriptSpinsQuitsWithTheUsualSave) {
    WriteMain("print(\"spinning\");\nlocal i = 0;\nwhile (true) { i++; }\n");
    // No frame limit: only the signal ends this run.
    const pid_t pid = Spawn({"--headless", "--frames", "0"}, "quit");
    for (int i = 0; i < 3000 && Out("quit").find("spinning") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(Out("quit").find("spinning"), std::string::npos) << Err("quit");
    std::error_code ec;
    fs::remove(Product() / "config.dat", ec);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(60)), 0) << Err("quit");
    const std::string err = Err("quit");
    EXPECT_EQ(Count(err, "script error in main.nut line 5: the game is quitting; main.nut ends there"), 1u) << err;
    EXPECT_EQ(err.find("without waiting"), std::string::npos) << "stopped by the signal, not by the budget:\n" << err;
    EXPECT_TRUE(fs::exists(Product() / "config.dat")) << "the system files are written at shutdown";
    ExpectNoSanitizerReport(err);
}

TEST_F(ScriptBudgetRunTest, APageOf64MiBIsCutWithOneMessage) {
    WriteMain("local s = \"a\";\nwhile (s.len() < 64 * 1024 * 1024) s += s;\nwin.TextOut(1, s);\nprint(\"page shown\");\n");
    const pid_t pid = Spawn({"--headless", "--frames", "20"}, "page");
    long maxRss = 0;
    EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(120), &maxRss), 0) << Err("page");
    const std::string err = Err("page");
    EXPECT_EQ(Count(err, "a page of 67108864 bytes is more than a text window shows; cut to its first 65536"), 1u) << err;
    EXPECT_NE(Out("page").find("page shown"), std::string::npos) << Out("page");
    // The script's own strings (64 MiB and its halves) and the sanitizers' shadow of them, not the gigabytes
    // a laid-out page of 64 MiB takes.
    EXPECT_LT(maxRss, 2L * 1024 * 1024) << "KiB";
    ExpectNoSanitizerReport(err);
}

}  // namespace
