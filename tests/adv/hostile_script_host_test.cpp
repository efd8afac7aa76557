// Hostile scripts on the game's own VM: data nested deeper than the game's stack, texts nested deeper than the
// compiler's, a VM growing past its memory budget, texts holding zero bytes, and damaged extension packs. The story
// must go on: the script ends like on a script error, with a message that names it, and the next one runs. Cases
// that used to crash the game run in a child process, so that a crash fails them instead of the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "script/binding/script_memory.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;
using SquirrelBind::ScriptMemory;

// Far deeper than the game's own stack allows: releasing arrays nested this deep takes some 10 MB of stack, marking
// (or releasing) instances nested this deep some 10 MB too.
constexpr int kDeepArrays = 200000;
constexpr int kDeepInstances = 130000;

class HostileHostTest : public ScriptFixture {
protected:
    // Loads `text` as `name` and runs it once: the result, -100 when it does not compile.
    int LoadAndRun(const std::string& text, const std::string& name) {
        return Host()->LoadScript(text, name) < 0 ? -100 : Host()->Run(name);
    }
    // The same, with what it wrote on stderr.
    std::pair<int, std::string> LoadAndRunCaptured(const std::string& text, const std::string& name) {
        ::testing::internal::CaptureStderr();
        const int result = LoadAndRun(text, name);
        return {result, ::testing::internal::GetCapturedStderr()};
    }

    // An extension pack with the script entries given (entry, text), found by the game at its next start.
    void WritePack(const std::string& pack, const std::vector<std::pair<std::string, std::string>>& entries) {
        namespace fs = std::filesystem;
        const fs::path path = root_ / "media" / "extension" / pack;
        fs::create_directories(path.parent_path());
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const auto& [entry, text] : entries) {
            zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
            ASSERT_GE(zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_GUESS), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
    void WritePack(const std::string& pack, const std::string& entry, const std::string& text) {
        WritePack(pack, {{entry, text}});
    }

    // Starts the game, pushes "ADV" and plays up to `frames` frames: how many were played (none when it did not start).
    // Nothing here stops the test, so that what it captures is always given back.
    int StartAndPlay(int frames) {
        if (Start() < 0 || app_->PushTask("ADV") != 0) return -1;
        int played = 0;
        while (played < frames && Frame() == 1) ++played;
        return played;
    }
    // The same with what the game prints held back: what it wrote on stderr; `played` the frames it played.
    std::string StartAndPlayQuietly(int frames, int& played) {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        played = StartAndPlay(frames);
        ::testing::internal::GetCapturedStdout();
        return ::testing::internal::GetCapturedStderr();
    }

    // Runs each of `runs` in a child process of its own, at most kAtOnce at a time, each in a media folder of its
    // own (the scripts and packs the run writes are its own; the rest is the demo's): what each wrote on stderr, in
    // order. A run still going after `seconds` is ended by an alarm: its text then lacks what it would write last.
    std::vector<std::string> RunApart(const std::vector<std::function<void()>>& runs, unsigned seconds) {
        namespace fs = std::filesystem;
        constexpr std::size_t kAtOnce = 6;
        const fs::path base = root_;
        std::vector<std::string> errs(runs.size());
        std::vector<pid_t> running;
        auto errFile = [&](std::size_t k) { return base.parent_path() / ("apart-" + std::to_string(k) + ".err"); };
        for (std::size_t k = 0; k <= runs.size(); ++k) {
            while (!running.empty() && (running.size() >= kAtOnce || k == runs.size())) {
                int status = 0;
                const pid_t done = ::wait(&status);
                running.erase(std::remove(running.begin(), running.end(), done), running.end());
            }
            if (k == runs.size()) break;
            const pid_t pid = fork();
            if (pid == 0) {
                alarm(seconds);
                root_ = base.parent_path() / ("apart-" + std::to_string(k));
                fs::create_directories(root_ / "media" / "script");
                // A game of its own: its own data, and its own single-instance lock.
                for (const char* folder : {"data", "runtime"}) {
                    fs::create_directories(root_ / folder);
                    setenv(folder == std::string("data") ? "XDG_DATA_HOME" : "XDG_RUNTIME_DIR", (root_ / folder).c_str(), 1);
                }
                for (const fs::directory_entry& entry : fs::directory_iterator(base / "media")) {
                    const fs::path name = entry.path().filename();
                    if (name != "script" && name != "extension" && entry.is_symlink())
                        fs::create_directory_symlink(fs::read_symlink(entry.path()), root_ / "media" / name);
                }
                if (chdir(root_.c_str()) != 0 || !std::freopen(errFile(k).c_str(), "w", stderr) ||
                    !std::freopen("/dev/null", "w", stdout))
                    std::_Exit(2);
                std::setvbuf(stderr, nullptr, _IONBF, 0);
                runs[k]();
                std::fflush(stderr);
                std::_Exit(0);
            }
            running.push_back(pid);
        }
        for (std::size_t k = 0; k < runs.size(); ++k) {
            std::ifstream in(errFile(k));
            errs[k].assign(std::istreambuf_iterator<char>(in), {});
        }
        return errs;
    }

    // Starts the game and plays its first frame: what it said on stderr, the processor seconds it took, and whether
    // the frame was played.
    std::string StartFirstFrame(double& seconds, bool& played) {
        ::testing::internal::CaptureStderr();
        const std::clock_t start = std::clock();
        played = StartAndPlay(1) == 1;
        seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        return ::testing::internal::GetCapturedStderr();
    }
    // "loop07.qar"
    static std::string Numbered(const char* prefix, int i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.qar", prefix, i);
        return name;
    }

    static std::string Repeat(const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    }
};

TEST_F(HostileHostTest, DataNestedDeeperThanTheGamesStackIsReleasedMarkedAndClosed) {
    WriteScript("main.nut", "");
    ASSERT_GE(Start(), 0);
    const std::string arrays = "local a = null; for (local i = 0; i < " + std::to_string(kDeepArrays) + "; i++) a = [a];\n";
    const std::string instances = "class Link { next = null; }\nlocal a = null;\nfor (local i = 0; i < " +
                                  std::to_string(kDeepInstances) + "; i++) { local l = Link(); l.next = a; a = l; }\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"arrays released", arrays + "a = null; done <- 1;"},
        {"instances marked", instances + "collectgarbage(); done <- 2;"},
        {"instances left to the VM's close", instances + "::kept <- a; done <- 3;"},
    };
    auto child = [&] {
        for (const auto& c : cases) {
            const int result = LoadAndRun(c.script, c.what);
            std::fprintf(stderr, "%s: %d %d\n", c.what, result, Int("done"));
        }
        Host()->Reset();
        std::fprintf(stderr, "closed\n");
        std::_Exit(0);
    };
    const auto outcomes = ::testing::AllOf(HasSubstr("arrays released: 0 1"), HasSubstr("instances marked: 0 2"),
                                           HasSubstr("instances left to the VM's close: 0 3"), HasSubstr("closed"));
    EXPECT_EXIT(child(), ExitedWithCode(0), outcomes);
}


TEST_F(HostileHostTest, AScriptPastTheMemoryBudgetIsStoppedWithOneLine) {
    WriteScript("main.nut", "");
    ASSERT_GE(Start(), 0);
    constexpr std::size_t kBudget = std::size_t(8) << 20;
    ScriptMemory::SetBudget(kBudget);
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        // The blob that would pass the budget is refused as it is made.
        {"a 2 MiB blob more every frame", "local keep = [];\nwhile (true) {\n  keep.append(blob(2 << 20));\n  suspend();\n}\n"},
        // The VM grows these itself; it is stopped at the next line.
        {"a string doubled every frame",
         "local s = \"0123456789abcdef\";\nwhile (s.len() < (1 << 18)) s += s;\nwhile (true) {\n  s += s;\n  suspend();\n}\n"},
        {"an array grown every frame",
         "local keep = [];\nwhile (true) {\n  for (local i = 0; i < 50000; i++) keep.append(i);\n  suspend();\n}\n"},
        {"a string doubled inside a library call",
         "local s = \"x\";\n[2, 1].sort(function(a, b) {\n  while (true) s += s;\n});\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host()->Reset();
        std::string err = LoadAndRunCaptured(c.script, "greedy").second;
        for (int frame = 0; frame < 20 && Host()->GetState("greedy") == CSquirrel::kSuspended; ++frame) {
            ::testing::internal::CaptureStderr();
            Host()->Run("greedy");
            err += ::testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(Host()->GetState("greedy"), CSquirrel::kFinished);
        EXPECT_EQ(Host()->HasFailed("greedy"), 1);
        EXPECT_THAT(err, HasSubstr("script error in greedy line "));
        EXPECT_THAT(err, HasSubstr("script memory budget (8 MiB); greedy ends there\n"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Never far past the budget: a statement can at most double what the VM holds, and inside a library call
        // the script is left once it holds twice the budget.
        EXPECT_LT(ScriptMemory::Used(), 5 * kBudget);
        // What the script held is dropped with it (unless a library call was left mid-way); the next one runs.
        if (std::string(c.what).find("library") == std::string::npos) {
            EXPECT_EQ(LoadAndRunCaptured("after <- 1;\n", "after").second, "");
            EXPECT_EQ(Int("after"), 1);
        }
    }
    ScriptMemory::SetBudget(0);
    Host()->Reset();
}

// A VM left past the budget inside a library call is kept open with what it held; the game's restart opens a new
// one, whose scripts run within a budget of their own: the kept VM's bytes do not count against it.
TEST_F(HostileHostTest, ARestartAfterAScriptLeftPastTheBudgetRunsTheNextScripts) {
    WriteScript("main.nut", "");
    ASSERT_GE(Start(), 0);
    constexpr std::size_t kBudget = std::size_t(8) << 20;
    ScriptMemory::SetBudget(kBudget);
    Host()->Reset();
    const std::string err = LoadAndRunCaptured("local a = array(200000, 0);\nlocal x = a.map(@(v) [v, v, v, v, v, v, v, v]);\n",
                                               "greedy").second;
    EXPECT_THAT(err, HasSubstr("script memory budget (8 MiB); greedy ends there\n"));
    ASSERT_GT(ScriptMemory::Used(), kBudget) << "the kept VM holds what the script left";
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        ::testing::internal::CaptureStderr();
        Host()->Reset();
        ::testing::internal::GetCapturedStderr();
        EXPECT_LE(ScriptMemory::Used(), kBudget / 2);
        EXPECT_EQ(LoadAndRunCaptured("local t = \"y\";\nwhile (t.len() < (1 << 20)) t += t;\nafter <- t.len();\n", "after").second, "");
        EXPECT_EQ(Int("after"), 1 << 20);
    }
    ScriptMemory::SetBudget(0);
    Host()->Reset();
}

// Texts nested deeper than the compiler's stack allows, or holding a zero byte (which would end the text there):
// an own script, or one whose include nests too deeply, is not compiled; an include holding a zero byte and the
// extension packs' texts are left out, the pack is named.
TEST_F(HostileHostTest, TextsTooDeepOrHoldingZeroBytesAreLeftOut) {
    using namespace std::string_literals;
    const std::string deep = "x <- " + Repeat("(", 50000) + "1" + Repeat(")", 50000) + ";\n";
    WriteScript("main.nut", "//!extra_coordinate!//\nmainRan <- 1;\n");
    WriteScript("deep.nut", "local fine = 1;\n" + deep);
    WriteScript("outer.nut", "dofile(\"media/script/deep.nut\");\nouter <- 2;\n");
    WriteScript("zero.nut", "inner <- 1;\0inner <- 2;\n"s);
    WritePack("deep_pack.qar", "script/init_coordinate.nut", deep);
    WritePack("zero_pack.qar", "script/init_coordinate.nut", "packRan <- 1;\0 garbage"s);
    // The child's stderr is what the matchers below read.
    auto child = [&] {
        const int started = Start();
        const int adv = app_->PushTask("ADV");
        const int frame = Frame();
        std::fprintf(stderr, "start %d %d %d main %d pack %d\n", started >= 0, adv, frame, Int("mainRan"), Int("packRan"));
        std::fprintf(stderr, "deep own %d\n", LoadAndRun("local fine = 1;\n" + deep, "own.nut"));
        const int includer = LoadAndRun("dofile(\"media/script/outer.nut\");\n", "includer.nut");
        std::fprintf(stderr, "deep includer %d %d\n", includer, Int("outer"));
        std::fprintf(stderr, "zero own %d\n", LoadAndRun("a <- 1;\0a <- 2;"s, "zero_own.nut"));
        const int zeroIncluder = LoadAndRun("dofile(\"media/script/zero.nut\");\nafter <- 3;\n", "zero_includer.nut");
        std::fprintf(stderr, "zero includer %d %d %d\n", zeroIncluder, Int("after"), Int("inner"));
        std::_Exit(0);
    };
    const auto outcomes = ::testing::AllOf(
        HasSubstr("the extension pack ./media/extension/zero_pack.qar: script/init_coordinate.nut holds a zero byte "
                  "(at byte 13); it is left out"),
        HasSubstr("the extension pack ./media/extension/deep_pack.qar is left out: its script/init_coordinate.nut nests "
                  "deeper than 1000 levels at its line 1"),
        HasSubstr("start 1 0 1 main 1 pack -12345"),
        HasSubstr("tavimora: own.nut nests deeper than 1000 levels at own.nut line 2, where the compiler would run out of "
                  "stack"),
        HasSubstr("deep own -100"),
        HasSubstr("nests deeper than 1000 levels at media/script/deep.nut line 2"),
        HasSubstr("the script include media/script/deep.nut does not compile at its line 2 (said above); includer.nut is "
                  "not compiled"),
        HasSubstr("deep includer -100 -12345"),
        HasSubstr("the script zero_own.nut holds a zero byte (at byte 7); it is not compiled"), HasSubstr("zero own -100"),
        HasSubstr("the script include media/script/zero.nut holds a zero byte; nothing inserted"),
        HasSubstr("zero includer 0 3 -12345"));
    EXPECT_EXIT(child(), ExitedWithCode(0), outcomes);
}

// Extension packs are bounded together: the packs' scripts are taken, in the order of the packs' names, while they
// stay within the limit together, and at most so many packs of a folder are mounted. A pack left out is named; the
// game starts with the rest.
TEST_F(HostileHostTest, ThePacksScriptsAreBoundedTogetherAndTheirNumberToo) {
    WriteScript("main.nut", "//!extra_coordinate!//\nmainRan <- 1;\n");
    // Two packs of five megabytes each: the second would take the packs past the limit together.
    const std::string padding = "// " + std::string(std::size_t(5) << 20, 'x') + "\n";
    WritePack("a_big.qar", "script/init_coordinate.nut", "packA <- 1;\n" + padding);
    WritePack("b_big.qar", "script/init_coordinate.nut", "packB <- 1;\n" + padding);
    WritePack("c_small.qar", "script/init_coordinate.nut", "packC <- 1;\n");
    // More packs than a folder may give.
    const int many = int(CApp::kExtensionPackLimit) + 6;
    for (int i = 0; i < many; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.qar", i);
        WritePack(name, "script/init_coordinate.nut", "counted <- (\"counted\" in getroottable() ? counted : 0) + 1;\n");
    }
    ::testing::internal::CaptureStderr();
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    Frame();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Int("mainRan"), 1);
    EXPECT_EQ(Int("packA"), 1);
    EXPECT_EQ(Int("packB"), -12345);
    EXPECT_EQ(Int("packC"), 1);
    // The three packs above come first by name.
    EXPECT_EQ(Int("counted"), int(CApp::kExtensionPackLimit) - 3);
    EXPECT_THAT(err, HasSubstr("the extension pack ./media/extension/b_big.qar is left out: its scripts (5242896 bytes) "
                               "would take the packs' scripts past 8 MiB together"));
    EXPECT_THAT(err, HasSubstr("the extension pack ./media/extension/d066.qar is left out: ./media/extension/ holds more "
                               "than 64 packs"));
    EXPECT_THAT(err, Not(HasSubstr("a_big.qar")));
    EXPECT_THAT(err, Not(HasSubstr("c_small.qar")));
}

// A pack's script that backtracks without end in a regexp is stopped like any script at start: the match ends with a
// script error that leaves the pack out, and main.nut, which has used up its time, ends at its next line; the game
// runs on. In a child that an alarm ends, should it hang.
TEST_F(HostileHostTest, AnEndlessPackScriptIsLeftOutAndTheScriptGoesOn) {
    const struct {
        const char* what;
        const char* text;
        const char* stop;
    } cases[] = {
        {"a regexp", "regexp(\"((((a*)*)*)*)*\").match(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\");\n",
         "stopped at an error (match(): it ran for more than 2000 ms"},
        {"a loop", "local i = 0;\nwhile (true) i++;\n", "stopped at an error (it ran for more than 2000 ms"},
        {"a sort's comparison", "[3, 1, 2].sort(function(a, b) { while (true) {} });\n",
         "stopped at an error (it ran for more than 2000 ms"},
        {"a recursion", "function f(n) { return f(n + 1) + 1; }\nf(0);\n", "stopped at an error (its calls nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScript("main.nut", "beforePack <- 1;\n//!extra_coordinate!//\nafterPack <- 1;\n");
        WritePack("spin.qar", "script/init_coordinate.nut", c.text);
        auto child = [&] {
            alarm(60);
            const int started = Start();
            const int adv = app_->PushTask("ADV");
            const int frames = Frame() + Frame();
            std::fprintf(stderr, "start %d %d frames %d before %d after %d\n", started >= 0, adv, frames, Int("beforePack"),
                         Int("afterPack"));
            std::_Exit(0);
        };
        EXPECT_EXIT(child(), ExitedWithCode(0),
                    ::testing::AllOf(HasSubstr(std::string("the extension pack ./media/extension/spin.qar is left out: its "
                                                           "script/init_coordinate.nut ") + c.stop),
                                     HasSubstr("; main.nut goes on without it"),
                                     ::testing::Not(HasSubstr("script error in main.nut")),
                                     HasSubstr("start 1 0 frames 2 before 1 after 1")));
    }
}

// One faulty pack among three. Its fault is named on stderr and the pack is left out whole: a text that does not
// compile is put in nowhere, a text that stops at an error keeps what it did up to there and the pack's later texts
// do not run. The packs before and after it run their texts in order, and main.nut runs to its end.
TEST_F(HostileHostTest, AFaultyPackIsLeftOutAndTheOthersRun) {
    namespace fs = std::filesystem;
    WriteScript("main.nut", "local costumes = \"ours\";\n//!extra_coordinate!//\n//!coordinate_rule!//\nmainRan <- 1;\n");
    const struct {
        const char* what;
        const char* text;  // the middle pack's script/init_coordinate.nut
        const char* fault;  // what stderr says of it
        int started;        // what `faultyStart` holds afterwards
    } cases[] = {
        {"a run-time error", "faultyStart <- 1;\nthrow \"x\";\nfaultyEnd <- 1;\n",
         "stopped at an error (x); main.nut goes on without it", 1},
        {"a name not bound", "faultyStart <- 1;\nnothing();\nfaultyEnd <- 1;\n",
         "stopped at an error (the index 'nothing' does not exist); main.nut goes on without it", 1},
        {"a block left open", "faultyStart <- 1;\nif (costumes) {\n  faultyEnd <- 1;\n",
         "does not compile at its line 4 (the error is on standard output)", -12345},
        {"a syntax error", "faultyStart <- 1;\nlocal broken = ;\nfaultyEnd <- 1;\n",
         "does not compile at its line 2 (the error is on standard output)", -12345},
        // Its loop is compiled with a line break of the game's after its head; the error keeps its own line.
        {"a syntax error after a loop on one line", "faultyStart <- 1;\nwhile (false) {}\nlocal broken = ;\n",
         "does not compile at its line 3 (the error is on standard output)", -12345},
        {"braces closed that were never opened", "faultyStart <- 1;\n}}}\n{\nfaultyEnd <- 1;\n",
         "does not compile at its line 2 (the error is on standard output)", -12345},
        // The error is named by its kind: its `_tostring`, the pack's own code, does not run outside the pack's time.
        {"an error whose _tostring never ends", "faultyStart <- 1;\nclass E { function _tostring() { while (true) {} } }\nthrow E();\n",
         "stopped at an error (an instance); main.nut goes on without it", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "media" / "extension");
        const std::string rule = "script/init_extracoordinate.nut";
        WritePack("a_first.qar", {{"script/init_coordinate.nut", "order <- costumes + \":a\";\n"}, {rule, "order += \"A\";"}});
        WritePack("b_faulty.qar", {{"script/init_coordinate.nut", c.text}, {rule, "faultyRule <- 1;\n"}});
        WritePack("c_last.qar", {{"script/init_coordinate.nut", "order += \"c\";\n"}, {rule, "order += \"C\";\n"}});
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        ASSERT_GE(Start(), 0);
        ASSERT_EQ(app_->PushTask("ADV"), 0);
        Frame();
        ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Int("mainRan"), 1);
        std::string order;
        EXPECT_EQ(Host()->GetStringValue("order", order), 0);
        EXPECT_EQ(order, "ours:acAC");
        EXPECT_EQ(Int("faultyStart"), c.started);
        EXPECT_EQ(Int("faultyEnd"), -12345);
        EXPECT_EQ(Int("faultyRule"), -12345);
        EXPECT_THAT(err, HasSubstr(std::string("tavimora: the extension pack ./media/extension/b_faulty.qar is left out: its "
                                               "script/init_coordinate.nut ") + c.fault + "\n"));
        EXPECT_THAT(err, Not(HasSubstr("a_first")));
        EXPECT_THAT(err, Not(HasSubstr("c_last")));
        EXPECT_THAT(err, Not(HasSubstr("script error")));
        Stop();
    }
}

// The packs' texts are run by a function that no script can name. A script that looks for it stops at that error
// (in the story main.nut ends there, in a pack the pack is left out), whatever it would hand it: an endless loop of
// calls, a message whose `_tostring` asks about a pack not looked at yet, a message made up about another pack. A
// pack that puts a function of its own under that name stops no later pack. A pack's text that calls the script's
// function holding the marker does not run the packs' texts again inside its own (without end, each on a thread of
// its own): that call stops at an error. In a child that an alarm ends, should it hang.
TEST_F(HostileHostTest, NoScriptReachesThePacksRunner) {
    namespace fs = std::filesystem;
    const std::string loop = "while (true) ::ExtensionPackScript(0, 0, null, function() {});\n";
    const struct {
        const char* what;
        std::string story;  // main.nut after the packs' texts
        std::string first;  // a_first.qar's script/init_coordinate.nut
        const char* report;  // on stderr; "" for nothing about the packs
        int storyEnd;        // what `storyEnd` holds afterwards
        bool inFunction = false;  // the marker stands in a function the packs can call (`::hook`)
    } cases[] = {
        {"an endless loop of calls in the story", loop, "firstRan <- 1;\n", "the index 'ExtensionPackScript' does not exist; main.nut ends there",
         -12345},
        {"an endless loop of calls in a pack", "", loop,
         "the extension pack ./media/extension/a_first.qar is left out: its script/init_coordinate.nut stopped at an error "
         "(the index 'ExtensionPackScript' does not exist); main.nut goes on without it",
         1},
        {"a message whose _tostring asks about a pack not looked at yet",
         "class E { function _tostring() { ::ExtensionPackScript(2, 0); return \"e\"; } }\n::ExtensionPackScript(0, 0, E());\n",
         "firstRan <- 1;\n", "the index 'ExtensionPackScript' does not exist; main.nut ends there", -12345},
        {"a message made up about another pack", "", "try { ::ExtensionPackScript(1, 0, \"made up\"); } catch (e) {}\n", "", 1},
        {"the name taken by a pack", "", "::ExtensionPackScript <- function(...) { return false; };\n", "", 1},
        {"a pack calling the function that holds its marker", "", "::hook();\n",
         "the extension pack ./media/extension/a_first.qar is left out: its script/init_coordinate.nut stopped at an error "
         "(an extension pack's script cannot run the packs' scripts); main.nut goes on without it",
         1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "media" / "extension");
        const std::string packs = c.inFunction ? "function Costumes() {\n//!extra_coordinate!//\n}\n::hook <- Costumes;\nCostumes();\n"
                                               : "//!extra_coordinate!//\n";
        WriteScript("main.nut", packs + "afterPacks <- 1;\n" + c.story + "storyEnd <- 1;\n");
        WritePack("a_first.qar", "script/init_coordinate.nut", c.first);
        WritePack("b_other.qar", "script/init_coordinate.nut", "otherRan <- 1;\n");
        // Only a texture text: no marker here takes it, so the pack is not looked at.
        WritePack("c_texture.qar", "script/init_texture.nut", "textureRan <- 1;\n");
        auto child = [&] {
            alarm(30);
            ::testing::internal::CaptureStdout();
            const int started = Start();
            const int adv = app_->PushTask("ADV");
            const int frames = Frame();
            std::fprintf(stderr, "start %d %d frames %d other %d after %d end %d\n", started >= 0, adv, frames,
                         Int("otherRan"), Int("afterPacks"), Int("storyEnd"));
            std::_Exit(0);
        };
        const ::testing::Matcher<const std::string&> report =
            *c.report ? ::testing::Matcher<const std::string&>(HasSubstr(c.report)) : Not(HasSubstr("left out"));
        EXPECT_EXIT(child(), ExitedWithCode(0),
                    ::testing::AllOf(report, Not(HasSubstr("b_other")),
                                     HasSubstr("start 1 0 frames 1 other 1 after 1 end " + std::to_string(c.storyEnd))));
    }
}

// No script runs code the budget does not see, however it compiles it and whatever thread or generator runs it: a loop
// compiled at run time on one line (from a text, a file, or byte code written back), a script's own debug hook, a
// lambda calling itself last. Each way is stopped near the budget (or refused at once) as the story's statement, and
// the story goes on with its next script; and as a pack's text, and the pack is left out and the next pack runs. Each
// run in a child of its own, several at once.
TEST_F(HostileHostTest, NoScriptRunsWhereTheBudgetCannotSeeIt) {
    const std::string loopFile = (root_ / "loop.nut").string(), byteCode = (root_ / "loop.cnut").string();
    std::ofstream(loopFile) << "while (true) {}";
    const std::string append = "local a = []; while (true) { a.append(a.len()); }";
    const char* refused = "setdebughook(): the game's watch over scripts cannot be replaced";
    const char* time = "it ran for more than ";
    const char* memory = "held more than the script memory budget (16 MiB)";
    const struct {
        const char* what;
        std::string code;
        const char* stop;
    } cases[] = {
        {"the game's hook taken off", "setdebughook(null); while (true) {}", refused},
        {"a hook of the script's own", "setdebughook(function(t, s, l, f) {}); while (true) {}", refused},
        {"a loop compiled at run time", "compilestring(\"while (true) {}\")();", time},
        {"a loop compiled at run time, its end on a line of its own", "compilestring(\"while (true) {\\n}\")();", time},
        {"a loop compiled without line information", "enabledebuginfo(false); compilestring(\"while (true) {}\")();", time},
        {"an append loop compiled at run time", "compilestring(\"" + append + "\")();", memory},
        {"an append loop compiled without line information", "enabledebuginfo(false); compilestring(\"" + append + "\")();",
         memory},
        {"the hook taken off in a thread", "newthread(function() { setdebughook(null); while (true) {} }).call();", refused},
        {"a loop in a thread", "newthread(function() { try { setdebughook(null); } catch (e) {} while (true) {} }).call();",
         time},
        {"the hook taken off in a generator", "function G() { setdebughook(null); while (true) {} yield 1; }\nforeach (v in G()) {}",
         refused},
        {"a loop in a generator",
         "function G() { try { setdebughook(null); } catch (e) {} while (true) {} yield 1; }\nforeach (v in G()) {}", time},
        {"a lambda calling itself last", "local f = null; f = @() f(); f();", time},
        {"a loop read from a file", "loadfile(\"" + loopFile + "\")();", time},
        {"a loop included at run time", "::getroottable()[\"do\" + \"file\"](\"" + loopFile + "\");", time},
        {"a loop written as byte code and read back",
         "writeclosuretofile(\"" + byteCode + "\", function() { while (true) {} });\nloadfile(\"" + byteCode + "\")();",
         "holds compiled byte code, which is not loaded"},
    };
    const std::string entry = "script/init_coordinate.nut";
    std::vector<std::function<void()>> runs;
    for (const auto& c : cases) {
        for (const bool asPack : {false, true}) {
            runs.push_back([&, asPack] {
                const std::string start = "sys <- TavimoraSys(\"sys\");\nsys.SetNextScript(\"after.nut\");\n";
                WriteScript("after.nut", "afterRan <- 1;\n");
                if (asPack) {
                    WriteScript("main.nut", start + "//!extra_coordinate!//\nafterPacks <- 1;\n");
                    WritePack("a_case.qar", entry, c.code + "\n");
                    WritePack("b_plain.qar", entry, "otherRan <- 1;\n");
                } else {
                    WriteScript("main.nut", start + c.code + "\n");
                }
                if (c.stop == memory) ScriptMemory::SetBudget(std::size_t(16) << 20);
                const std::clock_t begin = std::clock();
                const int played = StartAndPlay(4);
                std::fprintf(stderr, "\nplayed %d after %d packs %d other %d seconds %d\n", played, Int("afterRan"),
                             Int("afterPacks"), Int("otherRan"), int((std::clock() - begin) / CLOCKS_PER_SEC));
            });
        }
    }
    const std::vector<std::string> errs = RunApart(runs, 45);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const auto& c = cases[k / 2];
        const bool asPack = k % 2 == 1;
        SCOPED_TRACE(std::string(c.what) + (asPack ? " (a pack)" : " (the story)"));
        const std::string& err = errs[k];
        if (asPack) {
            EXPECT_THAT(err, HasSubstr("the extension pack ./media/extension/a_case.qar is left out: its " + entry +
                                       " stopped at an error (")) << err;
            EXPECT_THAT(err, HasSubstr(std::string("played 4 after 1 packs 1 other 1 "))) << err;
        } else {
            EXPECT_THAT(err, HasSubstr("script error in main.nut line ")) << err;
            EXPECT_THAT(err, HasSubstr("played 4 after 1 packs -12345 other -12345 ")) << err;
        }
        EXPECT_THAT(err, HasSubstr(c.stop)) << err;
        // The budget (twice it, where the script was left inside a call), and the start of a game around it.
        const std::size_t at = err.find(" seconds ");
        EXPECT_LE(at == std::string::npos ? 1000 : std::atoi(err.c_str() + at + 9), 2 * CSquirrel::kResumeBudgetMs / 1000 + 3)
            << err;
    }
}

// A pack's text that would wait in a library call for ever (reading standard input when it is a pipe nobody writes
// to, as for a game started from a launcher; opening or reading a named pipe) holds nothing: the call is refused with
// a script error that leaves the pack out, and the other packs and the story go on. In a child that an alarm ends,
// should it wait.
TEST_F(HostileHostTest, APackThatWouldWaitOnAPipeHoldsNothing) {
    namespace fs = std::filesystem;
    const std::string fifo = (root_ / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* text;
        std::string refusal;
    } cases[] = {
        {"file(\"/dev/stdin\", \"r\").readn('b');", "file(): /dev/stdin is not a regular file"},
        {"stdin.readn('b');", "the file is not a regular file (reading it could wait for ever)"},
        {"stdin.readblob(1);", "the file is not a regular file (reading it could wait for ever)"},
        {"loadfile(\"@\");", "loadfile(): @ is not a file"},
        {"dofile(\"@\");", "dofile(): @ is not a file"},
        {"file(\"@\", \"r\");", "file(): @ is not a regular file"},
        {"file(\"@\", \"w\");", "file(): @ is not a regular file"},
        {"writeclosuretofile(\"@\", function() {});", "writeclosuretofile(): @ is not a regular file"},
    };
    auto withPipe = [&](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + fifo.size()))
            text.replace(at, 1, fifo);
        return text;
    };
    const std::vector<std::string> errs = RunApart({[&] {
        // Standard input: a pipe whose other end stays open and silent.
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) std::_Exit(3);
        WriteScript("main.nut", "//!extra_coordinate!//\nafterPacks <- 1;\n");
        for (std::size_t k = 0; k < std::size(cases); ++k)
            WritePack("p" + std::to_string(k) + ".qar", "script/init_coordinate.nut", withPipe(cases[k].text) + "\n");
        WritePack("z_plain.qar", "script/init_coordinate.nut", "plainRan <- 1;\n");
        const int played = StartAndPlay(2);
        std::fprintf(stderr, "played %d after %d plain %d\n", played, Int("afterPacks"), Int("plainRan"));
    }}, 30);
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_THAT(errs[0], HasSubstr("the extension pack ./media/extension/p" + std::to_string(k) +
                                       ".qar is left out: its script/init_coordinate.nut stopped at an error (" +
                                       withPipe(cases[k].refusal) + ")"));
    EXPECT_THAT(errs[0], HasSubstr("played 2 after 1 plain 1\n"));
}

// The packs' runners stand in the VM's constant table only while a script compiles: neither the story nor a pack's
// text, looking through the constants as they run, finds a function there.
TEST_F(HostileHostTest, ThePacksRunnersAreGoneBeforeAnyScriptRuns) {
    const std::string probe = "<- 0; foreach (k, v in getconsttable()) if (typeof v == \"function\") ";
    WriteScript("main.nut", "//!extra_coordinate!//\nstoryFound " + probe + "storyFound++;\n");
    WritePack("a_probe.qar", "script/init_coordinate.nut", "::packFound " + probe + "::packFound++;\n");
    WritePack("b_other.qar", "script/init_coordinate.nut", "otherRan <- 1;\n");
    double seconds = 0;
    bool played = false;
    const std::string err = StartFirstFrame(seconds, played);
    EXPECT_TRUE(played) << err;
    EXPECT_EQ(Int("otherRan"), 1);
    EXPECT_EQ(Int("storyFound"), 0);
    EXPECT_EQ(Int("packFound"), 0);
}

// A pack's text does not give the script around it its time back: a story that runs the packs' texts again and again
// (the function holding the marker called in an endless loop) is stopped at its budget.
TEST_F(HostileHostTest, RunningThePacksAgainAndAgainGivesTheStoryNoTimeBack) {
    WriteScript("main.nut", "function Packs() {\n//!extra_coordinate!//\n}\nwhile (true) Packs();\n");
    WritePack("a_quick.qar", "script/init_coordinate.nut", "::runs <- (\"runs\" in getroottable() ? ::runs : 0) + 1;\n");
    double seconds = 0;
    bool played = false;
    const std::string err = StartFirstFrame(seconds, played);
    EXPECT_TRUE(played) << err;
    EXPECT_THAT(err, HasSubstr("script error in main.nut line 4"));
    EXPECT_THAT(err, HasSubstr("it ran for more than " + std::to_string(CSquirrel::kResumeBudgetMs) + " ms"));
    EXPECT_GT(Int("runs"), 1);
    // The budget, and the start of a game around it.
    EXPECT_LT(seconds, CSquirrel::kResumeBudgetMs / 1000.0 + 3.0);
}

// A pack's constants and enums stand for their names in every text compiled after them. A pack with one that is a
// name the story's scripts declare or assign (in the script it is put into, or in a script named there), or that the
// game defines, is named and left out before it runs, and the story compiles and runs on; a script found only later
// (its name made at run time) takes the constant back before it compiles, and the pack runs no more.
TEST_F(HostileHostTest, APacksConstantThatWouldStandForAStoryNameLeavesItOut) {
    namespace fs = std::filesystem;
    WriteScript("main.nut", "sys <- TavimoraSys(\"sys\");\n//!extra_coordinate!//\nscene <- 0;\nchoice <- 0;\n"
                            "sys.SetNextScript(\"title.nut\");\nmainRan <- 1;\n");
    WriteScript("title.nut", "LockMenu(true);\nlater <- 2;\nsys.SetNextScript(\"ti\" + \"tle2.nut\");\ntitleRan <- 1;\n");
    WriteScript("title2.nut", "built <- 3;\ntitle2Ran <- 1;\n");
    const std::string late = "its script/init_coordinate.nut declares the constant or enum built, a name title2.nut declares; "
                             "title2.nut is compiled without it";
    const struct {
        const char* what;
        const char* text;  // after the pack's first line
        std::string report;
        int packRan;
    } cases[] = {
        {"a name the story assigns", "const scene = 1;", "scene", -12345},
        {"an enum the story assigns", "enum choice { x }", "choice", -12345},
        {"a name the game defines", "const LockMenu = 0;", "LockMenu", -12345},
        {"a name a script named in the story assigns", "const later = 1;", "later", -12345},
        {"a name a script named at run time assigns", "const built = 1;", late, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "media" / "extension");
        WritePack("p_const.qar", "script/init_coordinate.nut", std::string("packRan <- 1;\n") + c.text + "\n");
        WritePack("q_next.qar", "script/init_coordinate.nut", "nextRan <- 1;\n");
        int frames = 0;
        const std::string err = StartAndPlayQuietly(6, frames);
        EXPECT_EQ(frames, 6) << err;
        const std::string report = c.packRan == 1 ? c.report
                                                  : "its script/init_coordinate.nut declares the constant or enum " +
                                                        c.report + ", which would stand for a name the game's scripts use";
        EXPECT_THAT(err, HasSubstr("the extension pack ./media/extension/p_const.qar is left out: " + report + "\n"));
        EXPECT_THAT(err, Not(HasSubstr("script error")));
        EXPECT_THAT(err, Not(HasSubstr("q_next")));
        EXPECT_EQ(Int("packRan"), c.packRan);
        EXPECT_EQ(Int("nextRan"), 1);
        EXPECT_EQ(Int("scene"), 0);
        EXPECT_EQ(Int("later"), 2);
        EXPECT_EQ(Int("built"), 3);
        EXPECT_EQ(Int("mainRan") + Int("titleRan") + Int("title2Ran"), 3);
        Stop();
    }
}

// A pack whose text changes the VM's constants as it runs (a name put into the constant table, the table replaced by
// another, an enum of an earlier pack changed) would make names of the scripts compiled later stand for its values:
// it is named and left out, the constants are put back as they were, and the next pack and the scripts compiled later
// (title.nut, assigning names the change would have made constants) run.
TEST_F(HostileHostTest, APackThatChangesTheConstantsAsItRunsIsLeftOut) {
    namespace fs = std::filesystem;
    WriteScript("main.nut", "sys <- TavimoraSys(\"sys\");\n//!extra_coordinate!//\nsys.SetNextScript(\"title.nut\");\n"
                            "mainRan <- 1;\n");
    WriteScript("title.nut", "scene <- 5;\nmainRan <- 2;\ngrade <- kGrade.high;\n"
                             "constants <- (\"scene\" in getconsttable() ? 1 : 0) + (getconsttable() == getroottable() ? 2 : 0);\n");
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"a name put in", "getconsttable().scene <- 1;"},
        {"the table replaced", "setconsttable(getroottable());"},
        {"an enum changed", "getconsttable().kGrade.high = 9;"},
        {"a name put in before an error", "getconsttable().scene <- 1;\nthrow \"x\";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "media" / "extension");
        WritePack("o_enum.qar", "script/init_coordinate.nut", "enum kGrade { low, high }\n");
        WritePack("p_const.qar", "script/init_coordinate.nut", std::string("packRan <- 1;\n") + c.text + "\n");
        WritePack("q_next.qar", "script/init_coordinate.nut", "nextRan <- 1;\n");
        int frames = 0;
        const std::string err = StartAndPlayQuietly(6, frames);
        EXPECT_EQ(frames, 6) << err;
        EXPECT_THAT(err, HasSubstr("the extension pack ./media/extension/p_const.qar is left out: its script/init_coordinate.nut "));
        EXPECT_THAT(err, HasSubstr("changed the constants of the game's scripts (which are put back as they were); main.nut "
                                   "goes on without it\n"));
        EXPECT_THAT(err, Not(HasSubstr("script error")));
        EXPECT_THAT(err, Not(HasSubstr("q_next")));
        EXPECT_EQ(Int("packRan"), 1);
        EXPECT_EQ(Int("nextRan"), 1);
        EXPECT_EQ(Int("scene"), 5);
        EXPECT_EQ(Int("mainRan"), 2);
        EXPECT_EQ(Int("grade"), 1);
        EXPECT_EQ(Int("constants"), 0);
        Stop();
    }
}

// A constant or enum of a pack that stands for no other name works in the rest of the text it is put into, in the
// later packs' texts and in the scripts compiled later, and nothing is said of it.
TEST_F(HostileHostTest, APacksConstantThatStandsForNothingElseKeepsWorking) {
    WriteScript("main.nut", "sys <- TavimoraSys(\"sys\");\n//!extra_coordinate!//\nmainLevel <- kPackLevel + kPackGrade.high;\n"
                            "sys.SetNextScript(\"title.nut\");\n");
    WriteScript("title.nut", "titleLevel <- kPackLevel;\n");
    WritePack("p_const.qar", "script/init_coordinate.nut", "const kPackLevel = 3;\nenum kPackGrade { low, high }\n");
    WritePack("q_uses.qar", "script/init_coordinate.nut", "nextLevel <- kPackLevel;\n");
    ::testing::internal::CaptureStderr();
    const int frames = StartAndPlay(4);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(frames, 4) << err;
    EXPECT_EQ(Int("mainLevel"), 4);
    EXPECT_EQ(Int("nextLevel"), 3);
    EXPECT_EQ(Int("titleLevel"), 3);
    EXPECT_THAT(err, Not(HasSubstr("extension pack")));
}

// However many packs loop (as many as a folder may give), their texts share the packs' time of the resume, which is
// not the story's: the story goes on within seconds, every looping pack is named and left out, and a pack after them
// still runs its text.
TEST_F(HostileHostTest, ManyLoopingPacksTakeTheirTimeTogether) {
    constexpr int kLooping = int(CApp::kExtensionPackLimit) - 1;
    WriteScript("main.nut", "//!extra_coordinate!//\nafterPacks <- 1;\n");
    for (int i = 0; i < kLooping; ++i) WritePack(Numbered("loop", i), "script/init_coordinate.nut", "while (true) {}\n");
    WritePack("z_good.qar", "script/init_coordinate.nut", "goodRan <- 1;\n");
    double seconds = 0;
    bool played = false;
    const std::string err = StartFirstFrame(seconds, played);
    EXPECT_TRUE(played) << err;
    EXPECT_EQ(Int("afterPacks"), 1);
    EXPECT_EQ(Int("goodRan"), 1);
    int stopped = 0;
    const std::string report = "is left out: its script/init_coordinate.nut stopped at an error (it ran for more than ";
    for (size_t at = err.find(report); at != std::string::npos; at = err.find(report, at + 1)) ++stopped;
    EXPECT_EQ(stopped, kLooping) << err;
    EXPECT_THAT(err, Not(HasSubstr("z_good")));
    // The packs' time, and the start of a game around it.
    EXPECT_LT(seconds, CSquirrel::kPackTextsBudgetMs / 1000.0 + 4.0);
}

// The packs' time that plain packs do not use passes on: a slow but harmless pack (a loop of 4,000,000 additions,
// far longer than an equal part of the packs' time) is kept wherever it stands among 19 plain packs.
TEST_F(HostileHostTest, ASlowPackAmongPlainOnesIsKeptWhereverItStands) {
    namespace fs = std::filesystem;
    constexpr int kPacks = 20;
    WriteScript("main.nut", "//!extra_coordinate!//\nafterPacks <- 1;\n");
    for (const int slow : {0, kPacks / 2, kPacks - 1}) {
        SCOPED_TRACE(slow);
        fs::remove_all(root_ / "media" / "extension");
        for (int i = 0; i < kPacks; ++i)
            WritePack(Numbered("p", i), "script/init_coordinate.nut",
                      i == slow ? "local s = 0;\nfor (local i = 0; i < 4000000; i++) s += i;\nslowDone <- s == 7999998000000 ? 1 : 0;\n"
                                : "plain <- (\"plain\" in getroottable() ? plain : 0) + 1;\n");
        double seconds = 0;
        bool played = false;
        const std::string err = StartFirstFrame(seconds, played);
        EXPECT_TRUE(played) << err;
        EXPECT_THAT(err, Not(HasSubstr("left out"))) << seconds << " s";
        EXPECT_EQ(Int("slowDone"), 1);
        EXPECT_EQ(Int("plain"), kPacks - 1);
        EXPECT_EQ(Int("afterPacks"), 1);
        Stop();
    }
}

// Besides each pack's own texts, the state keeps the packs' texts of each kind joined in the packs' order; a pack
// whose name holds "3d" gives none.
TEST_F(HostileHostTest, TheStateJoinsThePacksTextsInTheirOrder) {
    const std::string coordinate = "script/init_coordinate.nut", texture = "script/init_texture.nut",
                      rule = "script/init_extracoordinate.nut";
    WriteScript("main.nut", "");
    WritePack("b_second.qar", {{coordinate, "b1;\n"}, {rule, "bRule;\n"}});
    WritePack("a_first.qar", {{coordinate, "a1;\n"}, {texture, "aTexture;\n"}});
    WritePack("ex_3d_stage.qar", {{coordinate, "skipped;\n"}, {texture, "skipped;\n"}});
    ASSERT_GE(Start(), 0);
    const CAppState* state = app_->GetAppState();
    EXPECT_EQ(state->GetExtensionCoordinateScript(), "a1;\nb1;\n");
    EXPECT_EQ(state->GetExtensionTextureScript(), "aTexture;\n");
    EXPECT_EQ(state->GetExtensionExtraCoordinateScript(), "bRule;\n");
    ASSERT_EQ(state->GetExtensionPacks().size(), 2u);
    EXPECT_EQ(state->GetExtensionPacks()[0].path, "./media/extension/a_first.qar");
    EXPECT_EQ(state->GetExtensionPacks()[1].path, "./media/extension/b_second.qar");
}

// Every pack its folder lists is taken once, by the very bytes the listing gave, and its scripts run: a name that is
// not UTF-8 (a Latin-1 byte), Shift-JIS names whose second byte is a "\", a "\" in a name, and a Shift-JIS name beside
// its UTF-8 twin, each its own pack.
TEST_F(HostileHostTest, EveryListedPackIsTakenOnceByItsOwnBytes) {
    const struct {
        const char* name;
        const char* ran;  // what the pack's script counts its runs in
    } packs[] = {
        {"ex_\xe9.qar", "latin"},
        {"ex_\x83\x5c.qar", "so"},      // ソ
        {"ex_\x95\x5c.qar", "hyou"},    // 表
        {"ex_\x5c.qar", "backslash"},
        {"ex_\x82\xa0.qar", "sjisA"},   // あ in Shift-JIS...
        {"ex_\xe3\x81\x82.qar", "utf8A"},  // ...and in UTF-8
    };
    WriteScript("main.nut", "//!extra_coordinate!//\nmainRan <- 1;\n");
    for (const auto& pack : packs) {
        const std::string ran = pack.ran;
        WritePack(pack.name, "script/init_coordinate.nut",
                  ran + " <- (\"" + ran + "\" in getroottable() ? " + ran + " : 0) + 1;\n");
    }
    ::testing::internal::CaptureStderr();
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    Frame();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Int("mainRan"), 1);
    for (const auto& pack : packs) EXPECT_EQ(Int(pack.ran), 1) << pack.ran;
    EXPECT_THAT(err, Not(HasSubstr("ex_")));
}

}  // namespace
}  // namespace Tavimora::Testing
