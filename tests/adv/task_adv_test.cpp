// The adventure task with injected input: the script chain, blocking, the system buttons and keys, the
// render order around the 3-D scene, and the end of the chain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "gamelib/sprite.h"
#include "app/recording_task.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::HasSubstr;

// A script that counts the frames in which it was resumed.
constexpr const char* kCounter = "n <- 0; while (true) { ::n++; suspend(); }";

// Each test writes its own main.nut, starts the ADV task on it, steps frames with injected input
// and reads the effect from script globals, state flags, the probes' log or stderr. StartWith
// comes first in each round, because it writes the script and registers the overlay tasks before
// ADV is pushed; tests with several rounds call Stop between them. Frame counts matter: Tap and
// Click spend frames of their own, in which the script may run on. Int gives -12345 for a global
// the script has not set yet, which the tests use to show that a line was not reached.
class TaskAdvTest : public ScriptFixture {
protected:
    void StartWith(const std::string& mainScript) {
        WriteScript("main.nut", mainScript);
        ASSERT_GE(Start(), 0);
        // The two overlays differ in one argument, 0 against 1: under "OVERALL" the tasks below
        // can go on updating, under "OVER" they stand still. Both write to taskLog_.
        app_->RegisterTask(new RecordingTask(app_, "OVER", &taskLog_, 0, 0, true));
        app_->RegisterTask(new RecordingTask(app_, "OVERALL", &taskLog_, 1, 0, true));
        ASSERT_EQ(app_->PushTask("ADV"), 0);
    }
    void Key(int key, bool down) { Injector()->SetKey(key, down); }
    // Press and release fall in separate frames so that the task can see both changes. A tap
    // therefore costs two frames.
    void Tap(int key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(1);
    }
    // The pointer gets a frame of its own before the press, so the hover state is settled when the
    // button goes down. A click costs three frames.
    void Click(int x, int y, int button = 0) {
        Injector()->MoveMouse(x, y);
        Frames(1);
        Injector()->SetMouseButton(button, true);
        Frames(1);
        Injector()->SetMouseButton(button, false);
        Frames(1);
    }
    // An empty stack gives an empty name, so a comparison fails cleanly where a null task would
    // crash.
    std::string Top() { return app_->GetTopTask() ? app_->GetTopTask()->GetName() : ""; }
    CAppState* State() { return app_->GetAppState(); }

    // The recording tasks hold a pointer to this log, so it has to outlive them.
    std::vector<std::string> taskLog_;
};

struct AdvCase {
    const char* what;
    std::function<void()> run;
};

TEST_F(TaskAdvTest, EdgeCases) {
    const AdvCase cases[] = {
        {"pushing ADV again neither reloads nor restarts main.nut",
         [this] {
             Frames(3);
             EXPECT_EQ(Int("n"), 3);
             app_->OnTaskEnd(Adv());
             ASSERT_EQ(app_->PushTask("ADV"), 0);
             Frames(1);
             // Three frames and one more make 4. A restarted main.nut would set `n` back to 0 and
             // leave 1 here.
             EXPECT_EQ(Int("n"), 4);
         }},
        {"a short Ctrl tap toggles skip mode; a long hold skips only while held",
         [this] {
             Tap(29);
             EXPECT_EQ(State()->IsSkipMode(), 1);
             // The second tap uses the other key and still undoes the first, so both work the same
             // switch.
             Tap(157);
             EXPECT_EQ(State()->IsSkipMode(), 0);
             Key(29, true);
             // A tap holds the key for one frame; 40 frames make it a long hold. Releasing it then
             // turns skip off, where a tap's release would leave it on.
             Frames(40);
             EXPECT_EQ(State()->IsSkipMode(), 1);
             Key(29, false);
             Frames(1);
             EXPECT_EQ(State()->IsSkipMode(), 0);
         }},
        {"a click outside the buttons, Return and keypad Enter end skip and auto",
         [this] {
             for (int input = 0; input < 4; ++input) {
                 // Both modes are switched on again in each round, because the input before has
                 // just ended them.
                 State()->SetSkipMode(1);
                 State()->SetAutoMode(1);
                 if (input == 0) Click(100, 100);
                 if (input == 1) Click(100, 100, 1);
                 if (input == 2) Tap(28);
                 if (input == 3) Tap(156);
                 EXPECT_EQ(State()->IsSkipMode(), 0) << input;
                 EXPECT_EQ(State()->IsAutoMode(), 0) << input;
                 Frames(2);  // whatever the input requested has come and gone
             }
         }},
        {"Space hides the window and stops the buttons; a click shows it again with a fade",
         [this] {
             // Puts the buttons where the points clicked below hit them.
             Adv()->MoveSystemButtons(0, 529, 0);
             Tap(57);
             EXPECT_EQ(State()->IsMessageWindowHidden(), 1);
             Injector()->MoveMouse(380, 550);  // over the skip button
             Frames(1);
             // The pointer is over a button, yet a hidden window reports no hover.
             EXPECT_EQ(State()->IsSystemButtonHover(), 0);
             Click(380, 550);
             EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
             // Click has already run frames since the press, so the fade may be under way or
             // merely still visible; either passes.
             EXPECT_TRUE(app_->GetFadeSprite()->IsFading() || app_->GetFadeSprite()->GetAlpha() > 0.0f);
             Frames(1);
             // The pointer has not moved since, so the hover returns simply because the window is
             // shown again.
             EXPECT_EQ(State()->IsSystemButtonHover(), 1);
         }},
        {"with the menu locked nothing opens but the back-to-title dialog",
         [this] {
             Adv()->MoveSystemButtons(0, 529, 0);
             State()->SetMenuLock(1);
             Click(100, 100, 1);
             // Top is read while each key is down, and the key is released before the next one, so
             // no two keys overlap. The first reading also covers the click above.
             for (int key : {48, 25, 46, 200}) {
                 Key(key, true);
                 Frames(1);
                 EXPECT_EQ(Top(), "ADV") << key;
                 Key(key, false);
                 Frames(1);
             }
             Injector()->TurnWheel(6);
             Frames(1);
             EXPECT_EQ(Top(), "ADV");
             Click(640, 550);  // the menu button
             EXPECT_EQ(Top(), "ADV");
             Injector()->MoveMouse(40, 550);
             Frames(1);
             // The lock does not disable the whole row of buttons: this one still reports hover
             // and opens its dialog.
             EXPECT_EQ(State()->IsSystemButtonHover(), 1);
             Click(40, 550);  // back to the title
             EXPECT_TRUE(app_->GetDialog()->IsOpen());
             State()->SetMenuLock(0);
         }},
        {"an overlay on top blocks the script",
         [this] {
             Frames(1);
             ASSERT_EQ(app_->PushTask("OVER"), 0);
             Frames(3);
             // The one frame before the overlay is the only one counted; the three under it add
             // nothing.
             EXPECT_EQ(Int("n"), 1);
         }},
        {"with the interaction flag the script runs under an overlay that updates the stack",
         [this] {
             Frames(1);
             Adv()->SetCommunicationFlag(1);
             ASSERT_EQ(app_->PushTask("OVERALL"), 0);
             Frames(3);
             // One frame before the overlay and three beneath it give 4, against 1 in the case
             // above.
             EXPECT_EQ(Int("n"), 4);
             Adv()->SetCommunicationFlag(0);
         }},
    };
    // A start and a Stop for each case keep its counter, flags and overlays from reaching the
    // next.
    for (const AdvCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(kCounter);
        c.run();
        Stop();
        taskLog_.clear();
    }
}

TEST_F(TaskAdvTest, BusyChildrenHoldTheScriptAndClickCancelLetsItGo) {
    // The first hold lasts three busy polls and runs out by itself. The second, 1000, far outlasts
    // the frames run here, so only the click cancel can end it.
    StartWith("p <- Probe(\"p\"); p.Hold(3); suspend(); step <- 1; p.Hold(1000); suspend(); step <- 2;");
    Frames(1);  // main.nut runs to its first wait
    EXPECT_EQ(Int("step"), -12345);
    Frames(3);  // three busy polls
    EXPECT_EQ(Int("step"), -12345);
    Frames(1);
    EXPECT_EQ(Int("step"), 1);
    Adv()->SetClickCancelMode(1);
    Frames(5);
    // Arming the cancel releases nothing by itself; the script waits for an input.
    EXPECT_EQ(Int("step"), 1);
    Tap(28);  // releasing Return resumes the script while the wait is armed
    EXPECT_EQ(Int("step"), 2);
}

TEST_F(TaskAdvTest, CallTaskSkipsTheRestOfTheFrame) {
    StartWith("p <- Probe(\"p\"); sys <- TavimoraSys(\"sys\"); suspend(); sys.CallTask(\"OVER\"); suspend(); done <- 1;");
    Frames(1);
    // Drops the entries of the first frame, in which the probe may have been updated as usual.
    Probe::log.clear();
    Frame();
    // The script asked for a screen: the children were not updated in that frame, the screen is on top.
    EXPECT_THAT(Probe::log, ::testing::Not(::testing::Contains("p:update")));
    EXPECT_EQ(Top(), "OVER");
}

TEST_F(TaskAdvTest, RenderOrderAroundTheScene) {
    // Children by priority: a (5), the scene holder (10), b (20), c (40).
    const std::string script =
        "a <- Probe(\"a\"); a.SetPriority(5); s <- Probe(\"s\"); s.SetPriority(10); s.HoldScene(1);"
        "b <- Probe(\"b\"); b.SetPriority(20); c <- Probe(\"c\"); c.SetPriority(40); while (true) suspend();";
    struct Row {
        int boundary;
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {-1, {"a:in", "b:out", "c:out"}},  // the scene pass ends right after the 3-D scene
        {0, {"a:in", "b:in", "c:in"}},     // everything is drawn inside the pass
        {30, {"a:in", "b:in", "c:out"}},   // the pass ends before the first child above the boundary
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boundary);
        StartWith(script);
        Frames(1);
        Adv()->SetLayerBoundary(row.boundary);
        Probe::log.clear();
        // Render is called directly after the log is cleared, so the log holds this one drawing
        // pass. With boundary 30, b at 20 is drawn inside and c at 40 outside.
        Adv()->Render();
        std::vector<std::string> renders;
        for (const std::string& entry : Probe::log)
            if (entry.find(":update") == std::string::npos) renders.push_back(entry);
        EXPECT_EQ(renders, row.order);
        Stop();
    }
}

TEST_F(TaskAdvTest, TheEndOfTheChainLeavesTheTaskWaiting) {
    WriteScript("next.nut", "second <- 1;");
    StartWith("sys <- TavimoraSys(\"sys\"); sys.SetNextScript(\"next.nut\"); first <- 1;");
    ::testing::internal::CaptureStderr();
    // Five frames are more than the two scripts need, which gives a message repeated per frame the
    // chance to show.
    Frames(5);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Int("first"), 1);
    EXPECT_EQ(Int("second"), 1);
    EXPECT_EQ(Adv()->IsChainEnded(), 1);
    // The end of the chain is not the end of the task: ADV stays on top and keeps taking input.
    EXPECT_EQ(Adv()->IsEnd(), 0);
    EXPECT_EQ(Top(), "ADV");
    // One message, not one per frame.
    EXPECT_THAT(err, HasSubstr("names no next script"));
    // First and last position agree only if the text occurs once; the check above rules out that
    // both are "not found".
    EXPECT_EQ(err.find("names no next script"), err.rfind("names no next script")) << err;
    // The player can still quit: the dialog opens and answers.
    Injector()->RequestClose();
    Frames(1);
    EXPECT_TRUE(app_->GetDialog()->IsOpen());
}

TEST_F(TaskAdvTest, AScriptErrorEndsTheSceneAndTheStoryGoesOnWithTheNextScript) {
    WriteScript("next.nut", "second <- 1;");
    StartWith("sys <- TavimoraSys(\"sys\");\nsys.SetNextScript(\"next.nut\");\nfirst <- 1;\nsuspend();\n"
              "nothing();\nafter <- 1;\n");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Frames(5);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Int("first"), 1);
    EXPECT_EQ(Int("after"), -12345);
    // The next script was named before the error, so that choice survives the failed scene.
    EXPECT_EQ(Int("second"), 1);
    EXPECT_THAT(err, HasSubstr("script error in main.nut line 5: the index 'nothing' does not exist; main.nut ends there"));
    EXPECT_EQ(err.find("script error"), err.rfind("script error")) << err;
}

TEST_F(TaskAdvTest, AMissingOrBrokenNextScriptStopsTheChainOnce) {
    WriteScript("broken.nut", "x <- ;");
    // An include that does not compile fails the script that includes it, which is then one that does not compile.
    WriteScript("including.nut", "y <- 1;\ndofile(\"media/script/broken.nut\");\n");
    for (const char* next : {"missing.nut", "broken.nut", "including.nut"}) {
        SCOPED_TRACE(next);
        StartWith(std::string("sys <- TavimoraSys(\"sys\"); sys.SetNextScript(\"") + next + "\");");
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        Frames(5);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Adv()->IsChainEnded(), 1);
        EXPECT_EQ(err.find("chain stops"), err.rfind("chain stops")) << err;
        EXPECT_THAT(err, HasSubstr(std::string("the script chain stops at ") + next));
        if (std::string(next) == "including.nut") {
            EXPECT_THAT(err, HasSubstr("the script include media/script/broken.nut does not compile at its line 1"));
            // `y` is set on the line before the include, yet stays unset: the bad include stops
            // the script before its first statement runs.
            EXPECT_EQ(Int("y"), -12345);
        }
        Stop();
    }
}

}  // namespace
}  // namespace Tavimora::Testing
