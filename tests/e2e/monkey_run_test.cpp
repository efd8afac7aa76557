// The monkey: the built game played by random input (pointer moves, clicks on the places the screens put their
// buttons and anywhere else, drags, the right button, the wheel, keys tapped and held, typed text, rows of the
// demo screen index) from fixed seeds, headless on the checked build. Each run must end on its last frame with
// exit status 0 and without a sanitizer report or a hang. The runs start from a fresh data folder and from
// copies of the data folder the playthrough leaves (the one playthrough_run_test.cpp keeps, played_folder.h: the
// ending cleared, slot 1 saved, the outfit and picture folders as a player's).
//
// The input script of a run is generated from its seed (docs/formats.md, "Input scripts") and kept as
// build/monkey/<run>.input, so that a failing run can be played again with `tavimora --headless --frames N
// --input FILE`.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_index_run.h"
#include "game_process.h"
#include "played_folder.h"
#include "screens/demo_index/task_demo_index.h"

namespace {

namespace fs = std::filesystem;

// xorshift64*: the same numbers from a seed on every machine and standard library.
class MonkeyRandom {
public:
    explicit MonkeyRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // 0 .. n - 1.
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Percent(int p) { return Below(100) < p; }

private:
    std::uint64_t state_;
};

struct MonkeyPoint {
    int x, y;
};

// Where the screens put what a player clicks (docs/formats.md's timelines): the title's groups and items, the
// common dialog's and the save prompt's buttons, the save screen's first row and close button, the dress-up
// screen's take panel, category group, slot row, save, decide and start buttons, the naming screen's button,
// the order sheet's buttons, the free mode's exit button and pose list.
constexpr MonkeyPoint kHotspots[] = {
    {394, 193}, {474, 193}, {554, 193}, {394, 238}, {474, 238}, {554, 238}, {450, 308}, {569, 322}, {456, 290},
    {404, 306}, {400, 158}, {860, 245}, {270, 524}, {386, 539}, {38, 524},  {100, 144}, {250, 144}, {399, 144},
    {50, 420},  {53, 294},  {96, 112},  {498, 470}, {191, 506}, {635, 323}, {706, 395}, {100, 202}, {512, 288},
};

// DirectInput codes of the keys the screens answer: Return, Escape, the arrows, Space, Ctrl (skip), Tab, B, P,
// C, T, F4, the movement keys W A S D Q E, X (roll), Shift, Backspace, the digits 1 to 3, F9 (widget demo) and
// F10 (the demo screen index, here left open over whatever screen is on top).
constexpr int kKeys[] = {28, 1, 200, 208, 203, 205, 57, 29, 15, 48, 25, 46, 20, 62,
                         17, 30, 31, 32, 16, 18, 45, 42, 14, 2,  3,  4,  67, 68};

class MonkeyScript {
public:
    MonkeyScript(std::uint64_t seed, std::vector<int> rows) : random_(seed), rows_(std::move(rows)) {}

    // Events from frame `from` to a little before `frames`, every button and key released again.
    std::string Make(int from, int frames) {
        int f = from;
        const int last = frames - 20;
        while (f < last) {
            const int kind = random_.Below(100);
            if (kind < 18) {
                Move(f, Anywhere());
            } else if (kind < 40) {
                Click(f, random_.Percent(60) ? Hotspot() : Anywhere(), "left");
                f += 6;
            } else if (kind < 45) {
                Drag(f);
                f += 30;
            } else if (kind < 53) {
                Click(f, random_.Percent(50) ? Hotspot() : Anywhere(), "right");
                f += 6;
            } else if (kind < 60) {
                const char* way = random_.Percent(50) ? "up" : "down";
                for (int n = random_.Between(1, 3); n > 0; --n, ++f) Line(f, std::string("wheel ") + way);
            } else if (kind < 82) {
                Key(f, kKeys[random_.Below(int(std::size(kKeys)))], random_.Percent(15) ? random_.Between(20, 120)
                                                                                      : random_.Between(1, 6));
            } else if (kind < 86) {
                static const char* kTyped[] = {"hoshino", "hikaru", "a", "kyouha", "nn", "x"};
                Line(f, std::string("text ") + kTyped[random_.Below(int(std::size(kTyped)))]);
            } else if (kind < 90 && !rows_.empty()) {
                f = IndexRow(f, rows_[std::size_t(random_.Below(int(rows_.size())))]);
            }
            // Let the screens play out for a moment now and then: fades, transitions, the story typing.
            f += random_.Percent(10) ? random_.Between(30, 240) : random_.Between(2, 30);
        }
        return text_.str();
    }

private:
    void Line(int frame, const std::string& event) { text_ << frame << ' ' << event << '\n'; }
    MonkeyPoint Anywhere() { return {random_.Below(1024), random_.Below(576)}; }
    MonkeyPoint Hotspot() {
        const MonkeyPoint p = kHotspots[random_.Below(int(std::size(kHotspots)))];
        return {p.x + random_.Between(-6, 6), p.y + random_.Between(-6, 6)};
    }
    void Move(int frame, MonkeyPoint p) { Line(frame, "move " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    // A move two frames before, so that buttons see the pointer over them (hover) before the push.
    void Click(int frame, MonkeyPoint p, const std::string& button) {
        Move(frame, p);
        Line(frame + 2, "down " + button);
        Line(frame + 2 + random_.Between(1, 3), "up " + button);
    }
    void Drag(int frame) {
        MonkeyPoint p = random_.Percent(50) ? Hotspot() : Anywhere();
        Move(frame, p);
        Line(frame + 1, "down left");
        for (int i = 2; i < 26; i += 2) {
            p = {std::clamp(p.x + random_.Between(-40, 40), 0, 1023), std::clamp(p.y + random_.Between(-40, 40), 0, 575)};
            Move(frame + i, p);
        }
        Line(frame + 27, "up left");
    }
    void Key(int frame, int key, int held) {
        Line(frame, "key down " + std::to_string(key));
        Line(frame + held, "key up " + std::to_string(key));
    }
    // F10, then Down to the row and Return (the index repeats a held key at most every 150 ms); the frame after.
    int IndexRow(int frame, int row) {
        int returnFrame = 0;
        text_ << tavimora_e2e::DemoRowKeys(row, frame, &returnFrame);
        return returnFrame + 2;
    }

    MonkeyRandom random_;
    std::vector<int> rows_;
    std::ostringstream text_;
};

// The index rows a monkey may pick: every row, less the screens named in `left`.
std::vector<int> RowsBut(const std::vector<std::string>& left) {
    std::vector<int> rows;
    const auto& all = Tavimora::DemoIndexRows();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::find(left.begin(), left.end(), all[i].task) == left.end()) rows.push_back(int(i));
    return rows;
}

struct MonkeyRun {
    const char* name;
    std::uint64_t seed;
    int frames;
};

// Runs from a fresh data folder (the title of a new player) and from the playthrough's.
// A run must reach its last frame; random input may confirm the quit dialog (Escape, the title's and the menu's
// exit), which ends the game early and is no fault: such a seed is replaced by another.
const MonkeyRun kFreshRuns[] = {{"fresh-1", 1, 4000}, {"fresh-2", 4, 4000}, {"fresh-3", 3, 4000}};
const MonkeyRun kPlayedRuns[] = {{"played-1", 11, 4000}, {"played-2", 12, 4000}, {"played-3", 13, 4000}};

// Runs at a time (the machines that run the tests have two cores or more).
constexpr std::size_t kSideBySide = 3;
// A run that has not ended after this long is taken as hung.
constexpr auto kHangLimit = std::chrono::seconds(420);

class MonkeyRunTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        UseGameMedia();
    }

    // Starts one monkey run on the data folder `data`, its script kept under build/monkey.
    pid_t Start(const MonkeyRun& run, const std::string& data) {
        // The last frame is kept by a screenshot line: a run that ended before it (the game quit) keeps none.
        const std::string script = MonkeyScript(run.seed, rows_).Make(5, run.frames) + std::to_string(run.frames) +
                                   " screenshot " + run.name + "-end.bmp\n";
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "monkey";
        std::error_code ec;
        fs::create_directories(kept, ec);
        std::ofstream(kept / (std::string(run.name) + ".input")) << script;
        const fs::path input = root_ / (std::string(run.name) + ".input");
        std::ofstream(input) << script;
        return Spawn({"--headless", "--frames", std::to_string(run.frames), "--input", input.string(), "--local-time",
                      "20260401100000", "--screenshot", (root_ / (std::string(run.name) + "-last.bmp")).string()},
                     run.name, data);
    }

    // Waits for the run; kills it (and fails) when it outlives the hang limit.
    int WaitOrKill(pid_t pid, const std::string& name, std::chrono::steady_clock::time_point start) {
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (std::chrono::steady_clock::now() - start > kHangLimit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << name << " did not end within " << kHangLimit.count() << " s (a hang)";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Exit status 0, not one sanitizer report, the last frame reached; the frames are then counted as clean.
    void ExpectClean(const MonkeyRun& run, int status, double seconds) {
        const std::string err = Err(run.name);
        bool clean = status == 0;
        EXPECT_EQ(status, 0) << run.name << " (input kept as build/monkey/" << run.name << ".input):\n" << Tail(err);
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                   "SUMMARY: UndefinedBehaviorSanitizer", "still alive when the core was released"}) {
            clean = clean && err.find(report) == std::string::npos;
            EXPECT_EQ(err.find(report), std::string::npos) << run.name << ": " << report << "\n" << Tail(err);
        }
        const bool reached = fs::exists(root_ / (std::string(run.name) + "-end.bmp"));
        EXPECT_TRUE(reached) << run.name << " ended before its last frame (the game quit; give the run another seed):\n"
                             << Tail(err) << "\n" << Tail(Out(run.name));
        if (clean && reached) std::printf("monkey %s: %d frames clean in %.1f s\n", run.name, run.frames, seconds);
        // Flushed now: a game started later would write what is still buffered into its own output.
        std::fflush(stdout);
    }

    // Runs the monkeys on copies of `data` (or fresh folders when it is empty), a few side by side.
    template <std::size_t N>
    void RunAll(const MonkeyRun (&runs)[N], const fs::path& data) {
        for (std::size_t first = 0; first < N; first += kSideBySide) {
            const std::size_t end = std::min(N, first + kSideBySide);
            std::vector<pid_t> pids;
            const auto start = std::chrono::steady_clock::now();
            for (std::size_t i = first; i < end; ++i) {
                const std::string folder = std::string("data-") + runs[i].name;
                if (!data.empty()) fs::copy(data, root_ / folder, fs::copy_options::recursive);
                pids.push_back(Start(runs[i], folder));
            }
            for (std::size_t i = first; i < end; ++i) {
                const int status = WaitOrKill(pids[i - first], runs[i].name, start);
                ExpectClean(runs[i], status,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }

    static std::string Tail(const std::string& text) {
        return text.size() > 6000 ? "...\n" + text.substr(text.size() - 6000) : text;
    }

    std::vector<int> rows_ = RowsBut({});
};

TEST_F(MonkeyRunTest, RandomInputFromAFreshStart) { RunAll(kFreshRuns, {}); }

TEST_F(MonkeyRunTest, RandomInputFromThePlaythroughsDataFolder) {
    // The playthrough's folder as it was kept (its config.dat names the picture folder inside it, where the
    // copies' pictures go).
    ASSERT_TRUE(tavimora_e2e::PlayedFolderIsCurrent());
    ASSERT_TRUE(fs::exists(tavimora_e2e::kPlayedData / "Quendrath" / "TAVIMORA" / "product" / "0001" / "save.dat"));
    RunAll(kPlayedRuns, tavimora_e2e::kPlayedData);
}

}  // namespace
