// Whole-game runs of scenario scripts that never give the frame back (an endless loop, an endless recursion),
// a quit signal while one spins, and a page far longer than any text window. Each run must end on its own
// with exit status 0, say once on stderr where the script was stopped, go on with the script named next, and
// leave no sanitizer report.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

// A run whose script is stopped by its 2000 ms budget ends within seconds of its start: one still running after this
// is held up, and is killed so that its test fails instead of waiting on.
constexpr std::chrono::seconds kStoppedRunBound(60);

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
        // The library's matcher would backtrack here for ever; the game's own one asks the budget as it goes.
        {"regexp", "local s = \"ab\"; while (s.len() < 2 * 1024 * 1024) s += s;\nregexp(\"(a|b)*c\").search(s);\n",
         "script error in main.nut line 4: search(): it ran for more than 2000 ms without waiting for the next frame (an "
         "endless loop?); main.nut ends there"},
        // A balanced pair read on from every opening character to the one closing character at the end.
        {"regexp-balanced", "local s = \"a\"; while (s.len() < 8 * 1024 * 1024) s += s;\nregexp(@\"\\mab\").search(s + \"b\");\n",
         "script error in main.nut line 4: search(): it ran for more than 2000 ms without waiting for the next frame (an "
         "endless loop?); main.nut ends there"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteMain(c.body);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn({"--headless", "--frames", "40"}, c.tag);
        EXPECT_EQ(WaitAtMost(pid, kStoppedRunBound), 0) << Err(c.tag);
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
    const HostileScript cases[] = {
        {"quit", "print(\"spinning\");\nlocal i = 0;\nwhile (true) { i++; }\n",
         "script error in main.nut line 5: the game is quitting; main.nut ends there"},
        // Inside a regexp match that would backtrack for ever.
        {"quit-regexp", "print(\"spinning\");\nregexp(\"((((a*)*)*)*)*\").match(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\");\n",
         "script error in main.nut line 4: match(): the game is quitting; main.nut ends there"},
        {"quit-balanced",
         "local s = \"a\"; while (s.len() < 8 * 1024 * 1024) s += s;\nprint(\"spinning\");\nregexp(@\"\\mab\").search(s + \"b\");\n",
         "script error in main.nut line 5: search(): the game is quitting; main.nut ends there"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteMain(c.body);
        // No frame limit: only the signal ends this run.
        const pid_t pid = Spawn({"--headless", "--frames", "0"}, c.tag);
        for (int i = 0; i < 3000 && Out(c.tag).find("spinning") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(Out(c.tag).find("spinning"), std::string::npos) << Err(c.tag);
        std::error_code ec;
        fs::remove(Product() / "config.dat", ec);
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(60)), 0) << Err(c.tag);
        const std::string err = Err(c.tag);
        EXPECT_EQ(Count(err, c.report), 1u) << err;
        EXPECT_EQ(err.find("without waiting"), std::string::npos) << "stopped by the signal, not by the budget:\n" << err;
        EXPECT_TRUE(fs::exists(Product() / "config.dat")) << "the system files are written at shutdown";
        ExpectNoSanitizerReport(err);
    }
}

// A script stopped inside a library call (a map's function, a sort's comparison in an extension pack's costume
// script, run at every start) leaves a VM that cannot be closed: the game still quits with status 0 and no sanitizer
// report, every object released once.
TEST_F(ScriptBudgetRunTest, AScriptStoppedInsideALibraryCallStillQuitsCleanly) {
    // The pack: the demo's own, and one whose costume script sorts for ever.
    const fs::path packer = fs::path(TAVIMORA_MEDIA_ROOT) / "tools" / "qar_packer" / "qar_packer";
    ASSERT_TRUE(fs::exists(packer));
    const fs::path extension = media_ / "media" / "extension";
    fs::remove(extension);
    fs::create_directories(extension);
    for (const fs::directory_entry& pack : fs::directory_iterator(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "extension"))
        fs::create_symlink(pack.path(), extension / pack.path().filename());
    const fs::path source = root_ / "ex_sorting";
    fs::create_directories(source / "script");
    std::ofstream(source / "script" / "init_coordinate.nut") << "[3, 1, 2].sort(function(a, b) { while (true) {} });\n";
    ASSERT_EQ(std::system((packer.string() + " " + source.string() + " " + (extension / "ex_sorting.qar").string() +
                           " > /dev/null 2>&1").c_str()),
              0);

    const HostileScript cases[] = {
        {"pack", "print(\"story goes on\");\n",
         "the extension pack ./media/extension/ex_sorting.qar is left out: its script/init_coordinate.nut stopped at an "
         "error (it ran for more than "},
        {"map", "local a = [1, 2, 3];\na.map(function(v) { while (true) {} });\n",
         "script error in main.nut line 4, in unknown: it ran for more than 2000 ms"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteMain(c.body);
        const pid_t pid = Spawn({"--headless", "--frames", "40"}, c.tag);
        EXPECT_EQ(WaitAtMost(pid, kStoppedRunBound), 0) << Err(c.tag);
        const std::string err = Err(c.tag);
        EXPECT_EQ(Count(err, c.report), 1u) << err;
        EXPECT_EQ(Count(err, "the script VM is kept open"), 1u) << err;
        // The story goes on after the pack, and after the stopped map.
        EXPECT_EQ(Count(Out(c.tag), "after.nut: runs"), 1u) << Out(c.tag);
        EXPECT_TRUE(fs::exists(Product() / "config.dat")) << "the system files are written at the quit";
        ExpectNoSanitizerReport(err);
        // Only the pack's one is left for the story after it.
        fs::remove(extension / "ex_sorting.qar");
    }
}

// One statement that would build texts many times the script memory budget (a format() of 250 texts of 16 MiB, a
// split() of 64 MiB of commas into as many pieces, a line joining a text of 64 MiB eight times, copies of an array
// by a map's lambda or in one array literal) ends as a script
// error with the budget's message before the text is made, and the story goes on with the next script.
TEST_F(ScriptBudgetRunTest, AStatementPastTheMemoryBudgetEndsBeforeItsTextIsMade) {
    const HostileScript cases[] = {
        {"format",
         "local t = \"abcdefgh\"; while (t.len() < 16 * 1024 * 1024) t += t;\n"
         "local f = \"\"; for (local i = 0; i < 250; i++) f += \"%s\";\n"
         "local arguments = [this, f]; for (local i = 0; i < 250; i++) arguments.append(t);\nformat.acall(arguments);\n",
         "script error in main.nut line 6: format(): a text of "},
        {"split", "local c = \",\"; while (c.len() < 64 * 1024 * 1024) c += c;\nsplit(c, \",\");\n",
         "script error in main.nut line 4: split(): 67108865 pieces do not fit the script memory budget (256 MiB); "
         "main.nut ends there"},
        {"joins", "local t = \"abcdefgh\"; while (t.len() < 64 * 1024 * 1024) t += t;\nlocal u = t + t + t + t + t + t + t + t;\n",
         "script error in main.nut line 4: a string of 134217728 bytes does not fit the script memory budget (256 MiB); "
         "main.nut ends there"},
        // Copies made by a map's lambda, and in one array literal, each sized before it is made.
        {"map", "local a = array(65536, 0);\nlocal x = a.map(@(v) clone a);\n",
         "clone: an array of 65536 elements does not fit the script memory budget (256 MiB)"},
        {"literal", "local a = array(4 * 1024 * 1024, 0);\nlocal x = [clone a, clone a, clone a, clone a, clone a, clone a];\n",
         "script error in main.nut line 4: clone: an array of 4194304 elements does not fit the script memory budget (256 "
         "MiB); main.nut ends there"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteMain(c.body);
        const pid_t pid = Spawn({"--headless", "--frames", "20"}, c.tag);
        long maxRss = 0;
        EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(120), &maxRss), 0) << Err(c.tag);
        const std::string err = Err(c.tag);
        EXPECT_EQ(Count(err, c.report), 1u) << err;
        EXPECT_EQ(Count(err, "script error"), 1u) << err;
        EXPECT_EQ(Count(Out(c.tag), "after.nut: runs"), 1u) << Out(c.tag);
        // The game, the script's texts of 16 or 64 MiB and the VM's scratch copy of them, with the sanitizers'
        // shadow: not the gigabytes the statements used to take.
        EXPECT_LT(maxRss, 1536L * 1024) << "KiB";
        ExpectNoSanitizerReport(err);
    }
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
