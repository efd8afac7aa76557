// "AdvSys" in frames: its busy test as one table, the icon's blink, the camera and light tweens, the post
// effects reaching the scene, and the choice methods' limits.
#include <gtest/gtest.h>

#include <functional>

#include "app/tavimora_mode.h"
#include "gamelib/sprite.h"
#include "gamelib/text.h"
#include "scene/scene.h"
#include "script/objects/adv_choice.h"
#include "script/objects/adv_text_icon.h"
#include "story_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::AdvSys;
using SquirrelBind::CAdvTextIcon;

// Checks when an AdvSys holds the story script, and what its camera, light, post effect and choice
// calls leave behind. Each test arms an object, runs frames of the headless application and then
// reads the result. StoryTask polls its children for busy at the top of its update and stores the
// answer in `blocked`, so that value changes only when a frame runs. Results that must apply at
// once are read with no frame in between. Sixty frames make one second, which is where the frame
// counts come from.
enum class Input { kNone, kClick, kWheelDown, kWheelUp, kReturn, kNumpadEnter };

struct BusyRow {
    const char* name;
    // Runs before any frame of its row. It also gets the application, so a row can set hover, skip
    // mode or window activity along with the wait.
    std::function<void(AdvSys*, CApp*)> arm;
    Input input;
    int framesBefore;  // frames run between arming and the frame that is judged
    int busy;          // what the judged frame's poll answers
};

class AdvSysTest : public StoryFixture {
protected:
    // Only changes the injected input; the next frame is the first to see it. Keys and the mouse
    // button stay down until ReleaseAll, while a wheel turn has nothing to let go.
    void Press(Input input) {
        switch (input) {
            case Input::kNone: break;
            case Input::kClick: Injector()->MoveMouse(600, 200); Injector()->SetMouseButton(0, true); break;
            case Input::kWheelDown: Injector()->TurnWheel(Korvo::kWheelDown); break;
            case Input::kWheelUp: Injector()->TurnWheel(Korvo::kWheelUp); break;
            case Input::kReturn: Injector()->SetKey(Korvo::Key::Return, true); break;
            case Input::kNumpadEnter: Injector()->SetKey(Korvo::Key::NumpadEnter, true); break;
        }
    }
    // The two frames run with everything up, so the next row's press starts from a released state
    // and counts as a new one.
    void ReleaseAll() {
        Injector()->SetMouseButton(0, false);
        Injector()->SetKey(Korvo::Key::Return, false);
        Injector()->SetKey(Korvo::Key::NumpadEnter, false);
        Frames(2);
    }
};

// All rows share one application, so each builds its own AdvSys and undoes what it changed.
// MakeSys would keep every object until TearDown, and an earlier row's open wait could then hold
// the task in later rows.
TEST_F(AdvSysTest, BusyTable) {
    const BusyRow rows[] = {
        {"nothing armed", [](AdvSys*, CApp*) {}, Input::kNone, 0, 0},
        {"key wait, no input", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kNone, 0, 1},
        {"key wait, click", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kClick, 0, 0},
        {"key wait, click on a system button",
         [](AdvSys* s, CApp* a) { s->WaitKey(); a->GetAppState()->SetSystemButtonHover(1); }, Input::kClick, 0, 1},
        {"key wait, wheel down", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kWheelDown, 0, 0},
        {"key wait, wheel up", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kWheelUp, 0, 1},
        {"key wait, Return", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kReturn, 0, 0},
        {"key wait, keypad Enter", [](AdvSys* s, CApp*) { s->WaitKey(); }, Input::kNumpadEnter, 0, 0},
        {"key wait, click that only reactivates the window",
         [](AdvSys* s, CApp* a) { s->WaitKey(); a->SetActive(0); }, Input::kClick, 0, 1},
        {"key wait, click in the interaction mode",
         [](AdvSys* s, CApp* a) { s->WaitKey(); a->GetTavimoraMode()->SetActive(1); }, Input::kClick, 0, 1},
        {"time wait running", [](AdvSys* s, CApp*) { s->WaitTime(1000); }, Input::kNone, 30, 1},
        {"time wait over", [](AdvSys* s, CApp*) { s->WaitTime(1000); }, Input::kNone, 60, 0},
        {"time wait over, key wait not", [](AdvSys* s, CApp*) { s->WaitKey(); s->WaitTime(100); }, Input::kNone, 20, 1},
        {"a negative time wait counts as none", [](AdvSys* s, CApp*) { s->WaitTime(-1); }, Input::kNone, 0, 0},
        {"a negative camera time moves at once", [](AdvSys* s, CApp*) { s->MoveCamera(-5, 0, 0, 0, 0, 1); }, Input::kNone, 0, 0},
        {"time wait in skip mode arms nothing",
         [](AdvSys* s, CApp* a) { a->GetAppState()->SetSkipMode(1); s->WaitTime(1000); }, Input::kNone, 0, 0},
        {"choice menu open",
         [](AdvSys* s, CApp*) { s->NormalChoiceInit(1); s->NormalChoiceCreate("はい", 1); s->NormalChoiceStart(); },
         Input::kNone, 0, 1},
        {"camera move that waits", [](AdvSys* s, CApp*) { s->MoveCamera(1000, 0, 12000, -30000, 0, 1); }, Input::kNone, 30, 1},
        {"camera move that does not wait", [](AdvSys* s, CApp*) { s->MoveCamera(1000, 0, 12000, -30000, 0, 0); }, Input::kNone, 0, 0},
        {"camera pose that waits", [](AdvSys* s, CApp*) { s->SetCameraPose(500, 10, 20, 0, 0, 1); }, Input::kNone, 10, 1},
        {"light move with its wait flag never holds", [](AdvSys* s, CApp*) { s->SetLightPosition(1000, 1, 2, 3, 0, 1); }, Input::kNone, 0, 0},
    };
    for (const BusyRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* sys = new AdvSys(app_, "AdvSys");
        sys->Init();
        row.arm(sys, app_);
        if (row.framesBefore) Frames(row.framesBefore);
        Press(row.input);
        // The judged frame comes on top of framesBefore: the 1000 ms wait with 60 frames before it
        // is judged in the 61st, the one with 30 about halfway through.
        Frames(1);
        EXPECT_EQ(task_->blocked, row.busy);
        // Hover, skip mode, window activity and the interaction mode belong to the application and
        // outlive the row's AdvSys. Left set, they would change the next row's answer.
        state_->SetSystemButtonHover(0);
        state_->SetSkipMode(0);
        app_->SetActive(1);
        app_->GetTavimoraMode()->SetActive(0);
        // Released before ReleaseAll runs its frames, so a row that is still waiting takes no part
        // in them.
        sys->Release();
        ReleaseAll();
    }
}

TEST_F(AdvSysTest, AKeyWaitAndATimeWaitHoldUntilBothAreOverAndALaterCallRestartsTheTime) {
    AdvSys* sys = MakeSys();
    sys->WaitKey();
    sys->WaitTime(100);
    // Twelve frames are 200 ms, past the 100 ms wait, so only the key wait can still hold here.
    Frames(12);
    EXPECT_EQ(task_->blocked, 1);
    EXPECT_EQ(sys->GetWaitTime(), 100u) << "kept while the key wait holds";
    Click(600, 200);
    // Click runs a press frame and a release frame, so this is the poll of the release frame.
    EXPECT_EQ(task_->blocked, 0);
    EXPECT_EQ(sys->GetWaitTime(), 0u);

    sys->WaitTime(200);
    Frames(9);
    sys->NormalChoiceEnd();  // any locked method moves the start of the wait
    // By now 18 frames (300 ms) have passed since WaitTime(200), but only 9 (150 ms) since the
    // restart, so the wait still holds. Four more frames make about 217 ms and end it.
    Frames(9);
    EXPECT_EQ(task_->blocked, 1);
    Frames(4);
    EXPECT_EQ(task_->blocked, 0);
}

TEST_F(AdvSysTest, CameraAndLightTweens) {
    AdvSys* sys = MakeSys();
    EXPECT_EQ(sys->GetName(), "AdvSys") << "whatever name the script gives";
    sys->MoveCamera(1000, 0, 12500, -30000, 0, 1);
    Frames(30);
    EXPECT_EQ(task_->blocked, 1);
    // With the 30 frames before, this makes 61, one more than the 60 that 1000 ms take.
    Frames(31);
    EXPECT_EQ(task_->blocked, 0);
    const Korvo::Vector3D eye = task_->GetCameraPosition();
    EXPECT_FLOAT_EQ(eye.x, 0.0f);
    // 12500 has a fractional part in units: a whole-number division by 1000 would give 12.
    EXPECT_FLOAT_EQ(eye.y, 12.5f) << "thousandths as floats";
    EXPECT_FLOAT_EQ(eye.z, -30.0f);

    sys->SetCameraPose(0, 5.0f, 30.0f, 0.0f, 0, 0);
    EXPECT_EQ(task_->GetCameraRotation(), Korvo::Vector3D(5.0f, 30.0f, 0.0f)) << "ms 0 applies at once";

    // The light: ms 0 reaches the game state and the scene at once; a tween gets there at its end.
    auto* scene = static_cast<Korvo::Engine::Scene*>(app_->GetScene());
    sys->SetLightPosition(0, 10.0f, 20.0f, 30.0f, 0, 0);
    // The expected w is read back from the game state itself, so only x, y and z are really
    // compared.
    EXPECT_EQ(game_->GetLightPosition(), Korvo::Vector4D(10.0f, 20.0f, 30.0f, game_->GetLightPosition().w));
    EXPECT_EQ(scene->GetEffects().lightPosition.x, 10.0f);
    sys->SetLightDirection(500, 1.0f, 0.0f, 2.0f, 0, 0);
    // 500 ms are 30 frames; one more lets the tween reach its end value.
    Frames(31);
    EXPECT_EQ(game_->GetLightDirection().z, 2.0f);
    EXPECT_EQ(scene->GetEffects().lightTarget.z, 2.0f);

    // In skip mode durations are a 32nd.
    state_->SetSkipMode(1);
    sys->MoveCamera(500, 0, 0, 0, 0, 1);
    // 500 / 32 is 15.625, cut to 15 in whole milliseconds.
    EXPECT_EQ(sys->GetCameraPositionTween().GetDuration(), 15u);
    state_->SetSkipMode(0);
}

// No frame runs between the setters and the checks, so the values must be in the scene when each
// call returns. They are compared exactly because nothing may scale or round them on the way.
TEST_F(AdvSysTest, PostEffectsReachTheSceneUnchanged) {
    AdvSys* sys = MakeSys();
    sys->SetParameter_HDRBloom(0.5f, 0.25f, 2.0f);
    sys->SetParemeter_DOF(10000.0f, 100000.0f);
    sys->SetParemeter_ToneMapping(0.1f, 0.2f, 0.3f);
    sys->SetSoftFocusPower(0.75f, 4.0f);
    sys->SetSoftFocusEnablePriority(50);
    const auto& fx = static_cast<Korvo::Engine::Scene*>(app_->GetScene())->GetEffects();
    EXPECT_EQ(fx.bloom[0], 0.5f);
    EXPECT_EQ(fx.bloom[1], 0.25f);
    EXPECT_EQ(fx.bloomPower, 2.0f);
    EXPECT_EQ(fx.depthOfField[1], 100000.0f);
    EXPECT_EQ(fx.toneMapping[2], 0.3f);
    EXPECT_EQ(fx.softFocus[0], 0.75f);
    EXPECT_EQ(fx.softFocus[1], 4.0f);
    // This priority ends up in the task as its layer boundary, not among the scene's effects.
    EXPECT_EQ(task_->GetLayerBoundary(), 50);
}

TEST_F(AdvSysTest, ChoiceMethodsKeepToTheirLimits) {
    AdvSys* sys = MakeSys();
    EXPECT_EQ(sys->NormalChoiceEnd(), -1) << "nothing chosen yet";
    sys->NormalChoiceInit(2);
    sys->NormalChoiceCreate("ゼロ", 0);
    sys->NormalChoiceCreate("四", 4);
    // Entry 4 is out of range as well, and the count stays at the two buttons asked for.
    EXPECT_EQ(sys->GetChoice()->GetButtonCount(), 2);
    // "1_OFF" is the label of button 1 in its off state. It would hold text if entry 0 were moved
    // up to the first button.
    EXPECT_TRUE(sys->GetChoice()->GetText("1_OFF")->GetText().empty()) << "entry 0 adds nothing";
    sys->NormalChoiceInit(4);
    EXPECT_EQ(sys->GetChoice()->GetButtonCount(), 2) << "a count above 3 is refused";
    sys->NormalChoiceInit(0);
    sys->NormalChoiceStart();
    EXPECT_EQ(sys->GetChoice()->IsActive(), 0) << "a menu without buttons would never close";
    // `blocked` is written only in the task's update, so one frame must run before it can tell
    // that the refused start holds nothing.
    Frames(1);
    EXPECT_EQ(task_->blocked, 0);
}

TEST_F(AdvSysTest, TheIconBlinksWithTurningPointsAtFrames41And42And82And83) {
    AdvSys* sys = MakeSys();
    CAdvTextIcon* icon = sys->GetTextIcon();
    icon->Show({500, 300});
    std::vector<float> shown;
    for (int i = 0; i < 84; ++i) {
        Frames(1);
        // Index i holds the alpha after frame i + 1. It moves by 0.025 a frame and stays for two
        // frames at each end: 0.975 in frame 40, 1.0 in 41 and 42, 0.975 again in 43.
        shown.push_back(icon->GetSprite(1)->GetAlpha());
    }
    EXPECT_FLOAT_EQ(shown[39], 0.975f);
    EXPECT_FLOAT_EQ(shown[40], 1.0f);  // frame 41
    EXPECT_FLOAT_EQ(shown[41], 1.0f);  // frame 42
    EXPECT_FLOAT_EQ(shown[42], 0.975f);
    EXPECT_FLOAT_EQ(shown[80], 0.025f);
    EXPECT_FLOAT_EQ(shown[81], 0.0f);  // frame 82
    EXPECT_FLOAT_EQ(shown[82], 0.0f);  // frame 83
    EXPECT_FLOAT_EQ(shown[83], 0.025f);

    // Show on a shown icon keeps its place and phase.
    const int alpha = icon->GetAlpha();
    icon->Show({10, 10});
    EXPECT_EQ(icon->GetIconPosition(), Korvo::Point2D<int>(500, 300));
    // No frame has run since the alpha was read, so any difference would come from the second Show
    // restarting the blink.
    EXPECT_EQ(icon->GetAlpha(), alpha);

    // Without its sprites the icon does nothing.
    CAdvTextIcon bare(app_);
    bare.Show({1, 1});
    bare.Update();
    bare.Render();
    // Show must leave an icon without sprites hidden, and Update and Render must cope with having
    // none.
    EXPECT_EQ(bare.IsShown(), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
