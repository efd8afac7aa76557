// The soak: from the title a new game, the naming screen, the first episode to the first shoot and back to the
// title, twenty times in one process (the application runs in the test's own process, as the entry point runs
// it: Run until it asks to restart, Reset, Run again). Every return to the title must leave the engine's
// live-object count where the first return left it, and the peak resident memory of the cycles must show no
// growth (memory_trend.h: the band the peaks move in, from the second cycle on, must not rise by more than 5 %).
// The first cycle loads what the application keeps for the whole run once it is used (the heroine's model and
// textures, font pages): the count after it is the start count plus those, printed with the cycles. The player's names are cleared at every return, so that every cycle passes the
// naming screen as a new player's first game does.
//
// The cycle's input is tests/e2e/data/soak_cycle.input, frame numbers counted from the cycle's first frame;
// the test repeats it every kCycleFrames frames, the frame of the cycle's return to the title, so that every
// cycle meets the game in the same state on the same frame. A new route means editing that file and
// kCycleFrames (the test names the frame when they disagree).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/app_state.h"
#include "game_process.h"
#include "memory_trend.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kCycles = 20;
constexpr int kCycleFrames = 850;

struct InputLine {
    long frame;
    std::string event;  // the rest of the line, comment removed
};

// The cycle's lines: "FRAME EVENT", "#" comments and blank lines as in any input script.
std::vector<InputLine> ReadCycle(const fs::path& path) {
    std::vector<InputLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        text = text.substr(0, text.find('#'));
        std::istringstream fields(text);
        InputLine line{};
        if (!(fields >> line.frame)) continue;
        std::getline(fields >> std::ws, line.event);
        lines.push_back(line);
    }
    return lines;
}

// The cycle `count` times over, one every `length` frames.
std::string Repeat(const std::vector<InputLine>& cycle, int count, int length) {
    std::string script;
    for (int k = 0; k < count; ++k)
        for (const InputLine& line : cycle)
            script += std::to_string(long(k) * length + line.frame) + " " + line.event + "\n";
    return script;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark to the resident size now. Under AddressSanitizer the
// memory freed so far is first taken out of its quarantine, which otherwise keeps growing over the first cycles
// (up to its fixed size) and would read as growth of the game's own memory.
void ResetPeak() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The demo media as they are: the game opens on the title menu.
class SoakRunTest : public Tavimora::Testing::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(chdir(TAVIMORA_MEDIA_ROOT), 0);
    }
};

TEST_F(SoakRunTest, TwentyReturnsToTheTitleLeaveNoObjectAndNoGrowingMemory) {
    const std::vector<InputLine> cycle = ReadCycle(fs::path(TAVIMORA_SOURCE_DIR) / "tests/e2e/data/soak_cycle.input");
    ASSERT_FALSE(cycle.empty());
    for (const InputLine& line : cycle) ASSERT_LE(line.frame, kCycleFrames) << line.event;
    const fs::path input = home_.Data().parent_path() / "soak.input";
    std::ofstream(input) << Repeat(cycle, kCycles, kCycleFrames);

    Korvo::EngineOptions options;
    options.headless = true;
    options.frames = kCycles * kCycleFrames + 60;
    options.inputScript = input.string();
    Korvo::SetEngineOptions(options);
    app_ = new Tavimora::CApp("タビモラ Version 1.0", nullptr);
    Tavimora::SetApp(app_);
    ASSERT_GE(app_->Initialize(), 0);

    const int start = Korvo::GetLiveObjectCount();
    int afterFirst = -1;
    std::vector<long> peakKb;
    for (int k = 0; k < kCycles; ++k) {
        SCOPED_TRACE("cycle " + std::to_string(k + 1));
        const long origin = long(k) * kCycleFrames;
        ResetPeak();
        ASSERT_EQ(app_->Run(), 1) << "the cycle did not go back to the title";
        const long length = long(app_->GetCore()->GetFrameCount()) - origin;
        EXPECT_TRUE(app_->IsTaskOnStack("FPS")) << "the cycle went back to the title before its shoot";
        peakKb.push_back(StatusKb("VmHWM"));
        ASSERT_EQ(app_->Reset(), 0);
        app_->GetAppState()->SetFirstName("");
        app_->GetAppState()->SetLastName("");
        if (afterFirst < 0) afterFirst = Korvo::GetLiveObjectCount();
        EXPECT_EQ(Korvo::GetLiveObjectCount(), afterFirst) << "engine objects left over by the cycle";
        // The next cycle's input starts on the frame after this one.
        ASSERT_EQ(length, kCycleFrames) << "the cycle went back to the title on its frame " << length;
        std::printf("soak cycle %d: %ld frames, peak resident %ld kB, %d engine objects (%d before the first)\n",
                    k + 1, length, peakKb.back(), Korvo::GetLiveObjectCount(), start);
    }
    ASSERT_GT(peakKb[1], 0);
    const tavimora_e2e::MemoryTrend trend = tavimora_e2e::JudgeMemoryTrend(peakKb);
    std::printf("soak peaks: cycles 2 to 6 %ld-%ld kB, the last five %ld-%ld kB, fitted rise %.0f kB, allowance %.0f kB\n",
                trend.earlyLowKb, trend.earlyHighKb, trend.lateLowKb, trend.lateHighKb, trend.riseKb,
                trend.allowanceKb);
    EXPECT_FALSE(trend.growing) << "the peak resident memory grows over the cycles";
}

}  // namespace
