// Slot 12 saved by one run of the game and loaded by the next, on the same data folder: the text history, the
// position chart and slot 12's row show in the second run what they showed in the first. Both runs reach the
// screens through the demo screen index; the first seeds the story state and reads on, the second must bring
// that state back.
#include <gtest/gtest.h>

#include <string>

#include "demo_index_run.h"

namespace tavimora_e2e {
namespace {

struct Rect {
    int x, y, w, h;
};

// The save list's rows are 30 px high from y 144; two wheel turns scroll two rows, which puts slot 12 at
// y 414 to 443. The confirmation's yes and no buttons stand at (394, 291) and (514, 291), 116 x 34.
constexpr int kSlot12Y = 428;
constexpr Rect kSlot12Row{76, 414, 625, 30};  // up to the date texts, which tell when the run saved
constexpr Rect kHistoryPanel{166, 25, 692, 525};
constexpr Rect kPositionChart{0, 0, 1024, 576};
constexpr int kSettleFrames = 60;
constexpr const char* kKeep = "slot_round_trip_";

class SlotRoundTripRunTest : public DemoIndexRunTest {
protected:
    static int Differences(const Screenshot& a, const Screenshot& b, Rect r) {
        int count = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) count += a.At(x, y) != b.At(x, y);
        return count;
    }
    // Two wheel turns over the save list, a click on slot 12 and, 50 frames later, the confirmation answered
    // yes or no. Answers the frame of the answer.
    static std::string PickSlot12(int from, bool yes, int* answerFrame) {
        const int f = from;
        std::string s = std::to_string(f + 40) + " move 400 300\n" + std::to_string(f + 50) + " wheel down\n" +
                        std::to_string(f + 60) + " wheel down\n" + std::to_string(f + 70) + " move 400 " +
                        std::to_string(kSlot12Y) + "\n" + std::to_string(f + 80) + " down left\n" +
                        std::to_string(f + 82) + " up left\n";
        *answerFrame = f + 130;
        s += std::to_string(f + 120) + (yes ? " move 450 308\n" : " move 572 308\n") + std::to_string(f + 130) +
             " down left\n" + std::to_string(f + 132) + " up left\n";
        return s;
    }
    // The first run's way into a screen: the story state seeded, two clicks that read the story on by two lines
    // (a state the index's rows cannot make, so the second run shows it only when the load brought it back),
    // then the screen's row.
    static std::string SeedThen(int row, int* returnFrame) {
        int seeded = 0;
        std::string s = OpenDemoRowScript(DemoIndexRowOf("ADV"), &seeded);
        const int f = seeded;
        s += std::to_string(f + 100) + " move 512 300\n" + std::to_string(f + 150) + " down left\n" +
             std::to_string(f + 152) + " up left\n" + std::to_string(f + 200) + " down left\n" +
             std::to_string(f + 202) + " up left\n" + std::to_string(f + 210) + " move 1000 570\n";
        return s + DemoRowKeys(row, f + 240, returnFrame);
    }
    // The second run's way: slot 12 loaded through the load screen, then the screen's row.
    static std::string LoadThen(int row, int* returnFrame) {
        int opened = 0, answered = 0;
        std::string s = OpenDemoRowScript(DemoIndexRowOf("SAVELOAD") + 1, &opened);
        s += PickSlot12(opened, true, &answered);
        return s + std::to_string(answered + 3) + " move 1000 570\n" + DemoRowKeys(row, answered + 120, returnFrame);
    }
};

TEST_F(SlotRoundTripRunTest, HistoryPositionAndRowComeBackInTheNextRun) {
    const int backlog = DemoIndexRowOf("BACKLOG"), position = DemoIndexRowOf("POSITION");
    ASSERT_GE(backlog, 0);
    ASSERT_GE(position, 0);

    // First run: seed, save into slot 12 (the save row precedes the load row), and the two screens as seeded.
    int opened = 0, answered = 0, shown = 0;
    std::string save = SeedThen(DemoIndexRowOf("SAVELOAD"), &opened);
    save += PickSlot12(opened, true, &answered);
    const Screenshot savedRow = RunTo("saved", save, answered + 40, kKeep);
    ASSERT_TRUE(std::filesystem::exists(Product() / "0012" / "save.dat"));
    std::string script = SeedThen(backlog, &shown);
    const Screenshot history1 = RunTo("history1", script, shown + kSettleFrames, kKeep);
    script = SeedThen(position, &shown);
    const Screenshot chart1 = RunTo("chart1", script, shown + kSettleFrames, kKeep);

    // Second run on the same data folder: slot 12's row in the load list, then the screens after loading it.
    std::string look = OpenDemoRowScript(DemoIndexRowOf("SAVELOAD") + 1, &opened);
    look += PickSlot12(opened, false, &answered);
    const Screenshot loadRow = RunTo("load_row", look, answered + 40, kKeep);
    script = LoadThen(backlog, &shown);
    const Screenshot history2 = RunTo("history2", script, shown + kSettleFrames, kKeep);
    script = LoadThen(position, &shown);
    const Screenshot chart2 = RunTo("chart2", script, shown + kSettleFrames, kKeep);

    ASSERT_EQ(savedRow.width, 1024);
    EXPECT_EQ(Differences(savedRow, loadRow, kSlot12Row), 0) << "slot 12's row";
    EXPECT_EQ(Differences(history1, history2, kHistoryPanel), 0) << "the text history";
    EXPECT_EQ(Differences(chart1, chart2, kPositionChart), 0) << "the position chart";
}

}  // namespace
}  // namespace tavimora_e2e
