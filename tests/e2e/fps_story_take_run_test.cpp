// The story's studio take in a short whole headless run (data/story_take.input): a main.nut of the test's own goes
// from the set-up straight to the take through shoot_studio.nut's ShootTake, with the story's take (its play cut
// to 7 s). Y in the first take's opening and yes start the take again; in the second a player who follows the
// tutorial (a click when a target's shrinking ring has met it, a talk on the command ring whenever the
// communication meter is full) sees PERFECT or GREAT at every shot and reaches the bonus; U in the bonus and yes
// open the dress-up screen.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "demo_index_run.h"

namespace {

using Picture = tavimora_e2e::Screenshot;

constexpr int kFrames = 1240;

// The test's main.nut and the script it names: the story's studio take, shortened, shot until it ends by itself.
constexpr const char* kMain = "dofile(\"media/script/setup.nut\");\nBeginGame();\nsys.SetNextScript(\"story_take.nut\");\n";
constexpr const char* kStoryTake =
    "dofile(\"media/script/shoot_studio.nut\");\n"
    "LoadHeroine();\n"
    "SetClient(kStudioClient);\n"
    "sys.SetTermTakeNum(1);\n"
    "function ShortStudioTake(take) {\n"
    "    StoryStudioTake(take);\n"
    "    sys.SetFpsParameterPlayTime(7000);\n"
    "}\n"
    "while (!ShootTake(1, ShortStudioTake)) {}\n";

// Pixels of the judgement words round the screen's middle (where the targets stand), by the words' colours:
// PERFECT gold, GREAT pink; GOOD mint, POOR blue-grey.
struct Judged {
    int best = 0, lesser = 0;
};
Judged JudgementColours(const Picture& p) {
    Judged j;
    for (int y = 240; y < 340; ++y)
        for (int x = 360; x < 664; ++x) {
            int r, g, b;
            p.At(x, y, r, g, b);
            const bool gold = r > 220 && g > 170 && g < 240 && b < 140;
            const bool pink = r > 220 && g > 100 && g < 160 && b > 120 && b < 200;
            const bool mint = g > 190 && r < 150 && b > 120 && b < 180;
            const bool grey = b > r + 30 && b > 180 && r > 120 && g > 140;
            j.best += gold || pink;
            j.lesser += mint || grey;
        }
    return j;
}

class FpsStoryTakeRunTest : public tavimora_e2e::DemoIndexRunTest {};

TEST_F(FpsStoryTakeRunTest, AgainFromTheStartTheTutorialsWayToTheBonusAndBackToTheDressUpScreen) {
    media_ = Tavimora::Testing::MakeDemoMediaWithScripts(root_, "story-take",
                                                          {{"main.nut", kMain}, {"story_take.nut", kStoryTake}});
    std::ifstream in(tavimora_e2e::kInputData / "story_take.input");
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    const Picture last = RunTo("story-take", script, kFrames, "fps-");
    EXPECT_EQ(Err("story-take").find("still alive"), std::string::npos) << Err("story-take");
    ExpectNoSanitizerReport(Err("story-take"), "the story's take");

    // Y and yes took the take again from its start; U and yes went back to the dress-up screen.
    const std::string out = Out("story-take");
    const auto again = out.find("take 1: again"), back = out.find("take 1: back to the dress-up screen");
    ASSERT_NE(again, std::string::npos) << out;
    ASSERT_NE(back, std::string::npos) << out;
    EXPECT_LT(again, back);

    // Every click when the ring had met its target: PERFECT or GREAT, nothing less.
    for (const char* shot : {"judged1", "judged2"}) {
        SCOPED_TRACE(shot);
        const Judged j = JudgementColours(Kept(shot, "fps-"));
        EXPECT_GT(j.best, 400);
        EXPECT_LT(j.lesser, j.best / 10);
    }

    // The bonus: its first frames draw black over the whole picture, the last picture squashed to a line.
    const Picture bonus = Kept("bonus", "fps-");
    int dark = 0, samples = 0;
    for (int y = 0; y < 576; y += 8)
        for (int x = 0; x < 1024; x += 8, ++samples) {
            int r, g, b;
            bonus.At(x, y, r, g, b);
            dark += r + g + b < 60;
        }
    EXPECT_GT(dark, samples * 9 / 10);

    // The dress-up screen planning the take: take 1's location button (100, 144) and the start button (270, 524),
    // both blue.
    for (const auto& [x, y] : {std::pair(170, 164), std::pair(386, 540)}) {
        int r, g, b;
        last.At(x, y, r, g, b);
        EXPECT_GT(b, r + 60) << x << ", " << y;
    }
}

}  // namespace
