// Screens stacked on screens in whole headless runs, opened through the demo screen index: the run ends with
// them still stacked and nothing reaches a screen already gone; two screens that each draw what lies below them
// draw the stack without drawing themselves again. Each run must exit 0 with no sanitizer report.
#include <string>

#include "demo_index_run.h"

namespace {

// Index rows as the README numbers them (from 1).
constexpr int kLoadRow = 7;
constexpr int kStudioShootRow = 10;
constexpr int kDressupFromSettingsRow = 11;

class TaskStackRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    // Opens README row `first`, then, `gap` frames after it is on top, the index again over it; `second` (a README
    // row, 0 for none) is picked there. The index answers from its first frame.
    static std::string OpenOver(int first, int second, int gap) {
        int p = 0;
        std::string script = tavimora_e2e::OpenDemoRowScript(first - 1, &p);
        const int again = p + 2 + gap;
        if (second != 0) return script + tavimora_e2e::DemoRowKeys(second - 1, again, &p);
        return script + std::to_string(again) + " key down 68\n" + std::to_string(again + 1) + " key up 68\n";
    }

    tavimora_e2e::Screenshot ExpectCleanRun(const std::string& tag, const std::string& script, int frames) {
        tavimora_e2e::Screenshot last = RunTo(tag, script, frames, "stack-");
        ExpectNoSanitizerReport(Err(tag), tag);
        return last;
    }
};

// The studio shoot with the index, or the dress-up screen, over it when the run ends: the shoot, ended last of
// all, sets the heroine up once more, and her gaze asks the task on top where the camera is. She must be looking
// at the camera then: the index stops the shoot where it stands (opened once her first look has begun), the
// dress-up screen as the settings open it lets it run on (its look at the end of the run).
TEST_F(TaskStackRunTest, TheRunEndsWithScreensStackedOverTheShoot) {
    const struct {
        const char* tag;
        int over;  // the row picked over the shoot; 0 leaves the index open
        int gap;   // frames of the shoot before the index opens over it
    } cases[] = {{"index-over-shoot", 0, 300}, {"dressup-over-shoot", kDressupFromSettingsRow, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ExpectCleanRun(c.tag, OpenOver(kStudioShootRow, c.over, c.gap), 760);
    }
}

// The load screen with the dress-up screen as the settings open it over it: both draw the tasks below them.
TEST_F(TaskStackRunTest, TheDressupScreenOverTheLoadScreenDrawsTheLoadScreenBelowIt) {
    // The load screen is on top from frame 86, its fade in over by frame 104; the index opens over it at 116.
    const std::string script = OpenOver(kLoadRow, kDressupFromSettingsRow, 30) + "112 screenshot load.bmp\n";
    const tavimora_e2e::Screenshot last = ExpectCleanRun("dressup-over-load", script, 360);
    const tavimora_e2e::Screenshot load = Kept("load", "stack-");
    ASSERT_FALSE(last.bgr.empty());
    ASSERT_FALSE(load.bgr.empty());
    // Right of the dress-up panel the load screen shows just as it did on its own, under the dress-up screen; the
    // panel covers its left part.
    int changed = 0, changedRight = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 1024; ++x)
            if (last.At(x, y) != load.At(x, y)) ++(x >= 560 ? changedRight : changed);
    EXPECT_EQ(changedRight, 0);
    EXPECT_GT(changed, 10000);
}

}  // namespace
