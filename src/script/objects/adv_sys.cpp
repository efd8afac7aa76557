/*
 * Turns the story script's calls into waits, tweens and settings on the scene, the choice menu and
 * the interaction mode. A call with a duration starts a tween or stores a wait and returns; the
 * rest happens over later frames. Update advances the camera and light tweens and writes their
 * values to the task and the game state, Render draws the icon and the choice, and IsBusy reports
 * whether a wait, an open choice or a camera tween still holds the script. Init has to run before
 * the text icon can appear, because it creates the icon's sprites.
 */
#include "script/objects/adv_sys.h"

#include <cstdio>

#include "app/advsys_atlas.h"
#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "app/tavimora_mode.h"
#include "script/objects/adv_choice.h"
#include "script/objects/adv_communication_mode.h"
#include "script/objects/adv_text_icon.h"
#include "script/objects/script_args.h"
#include "script/task_adv.h"

namespace Tavimora::SquirrelBind {

namespace {
// The script gives camera positions in thousandths.
constexpr float kCameraUnit = 1000.0f;

// A script's duration in ms; a negative one would hold the story for weeks, so it counts as 0.
unsigned Milliseconds(int ms, const char* method) {
    // The sign is tested before the cast, because -1 as a 32-bit unsigned value would be
    // 4294967295 ms, about 49 days.
    if (ms >= 0) return static_cast<unsigned>(ms);
    std::fprintf(stderr, "AdvSys.%s: a negative time (%d ms) counts as 0\n", method, ms);
    return 0;
}

}  // namespace

// The three helpers are created here and released in the destructor. The icon and the choice are
// driven from Update and Render below, while the interaction mode is a task object of its own and
// is not called there.
AdvSys::AdvSys(CApp* app, const std::string& /*name*/)
    : SqrlObject(GetHostVM(app)), CTaskObject(app, kName) {
    icon_ = new CAdvTextIcon(app);
    choice_ = new CAdvChoice(app);
    choice_->SetTask(GetTask());
    communication_ = new CAdvCommunicationMode(app);
    // The light tweens start from the game's present light, since the light setters take their
    // start value from the tween itself and not from the game state.
    if (CAppGameState* game = app ? app->GetGameState() : nullptr) {
        lightPosition_.SetCurrent(game->GetLightPosition());
        lightDirection_.SetCurrent(game->GetLightDirection());
    }
}

AdvSys::~AdvSys() {
    SafeRelease(icon_);
    SafeRelease(choice_);
    SafeRelease(communication_);
}

int AdvSys::Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<AdvSys>(name, vm); }

// Null when there is no task or when it is not a CTaskAdv, so callers test the result.
CTaskAdv* AdvSys::AdvTask() { return dynamic_cast<CTaskAdv*>(GetTask()); }

Korvo::IScene* AdvSys::Scene() const { return GetApp() ? GetApp()->GetScene() : nullptr; }

// The shift divides by 32 and drops the remainder: in skip mode 1000 ms becomes 31 ms, and
// anything below 32 ms becomes 0.
unsigned AdvSys::TweenDuration(int ms) const {
    const unsigned d = Milliseconds(ms, "tween");
    return IsSkipping(GetAppState()) ? d >> 5 : d;
}

int AdvSys::Init() {
    LockedCall call(*this);
    SetPriority(kTopPriority);
    icon_->CreateSprites();
    return 0;
}

void AdvSys::WaitKey() {
    LockedCall call(*this);
    waitKey_ = 1;
}

// A stored 0 means that no time wait is pending. In skip mode a wait stored earlier is left as it
// is.
void AdvSys::WaitTime(int ms) {
    LockedCall call(*this);
    // In skip mode no new wait is armed.
    if (!IsSkipping(GetAppState())) waitTime_ = Milliseconds(ms, "WaitTime");
}

void AdvSys::SetCameraProjection(float fov, float nearZ, float farZ) {
    LockedCall call(*this);
    if (GetTask()) GetTask()->SetProjection(fov, nearZ, farZ);
}

// Starts from the camera's present rotation, so a new call during a running tween carries on from
// where the camera stands. With ms of 0 or less nothing plays: the target is written to the task
// at once.
void AdvSys::SetCameraPose(int ms, float pitch, float yaw, float roll, int easing, int loop) {
    LockedCall call(*this);
    CTask* task = GetTask();
    if (!task) return;
    cameraPose_.Init(TweenDuration(ms), GetCallTime(), easing, loop);
    const Korvo::Vector3D from = task->GetCameraRotation();
    const Korvo::Vector3D to(pitch, yaw, roll);
    cameraPose_.SetFrom(from);
    cameraPose_.SetCurrent(from);
    cameraPose_.SetTo(to);
    // The test uses the script's ms, not the shortened duration, so 20 ms in skip mode still plays
    // as a tween, with duration 0, and Update applies it.
    if (ms > 0) {
        cameraPose_.SetPlaying(1);
    } else {
        cameraPose_.SetCurrent(to);
        task->SetCameraAngles(to.x, to.y, to.z);
    }
}

// Works like SetCameraPose, but on the position, with whole thousandths as input: x = 1500 moves
// the camera to 1.5.
void AdvSys::MoveCamera(int ms, int x, int y, int z, int easing, int loop) {
    LockedCall call(*this);
    CTask* task = GetTask();
    if (!task) return;
    cameraPosition_.Init(TweenDuration(ms), GetCallTime(), easing, loop);
    const Korvo::Vector3D from = task->GetCameraPosition();
    const Korvo::Vector3D to(float(x) / kCameraUnit, float(y) / kCameraUnit, float(z) / kCameraUnit);
    cameraPosition_.SetFrom(from);
    cameraPosition_.SetCurrent(from);
    cameraPosition_.SetTo(to);
    if (ms > 0) {
        cameraPosition_.SetPlaying(1);
    } else {
        cameraPosition_.SetCurrent(to);
        task->SetCameraPosition(to);
    }
}

// The start is the tween's own current value, and w is carried over from it because the script
// gives x, y and z only. An immediate change also sets the tween's current value, so that the next
// call starts from there.
void AdvSys::SetLightPosition(int ms, float x, float y, float z, int easing, int loop) {
    LockedCall call(*this);
    lightPosition_.Init(TweenDuration(ms), GetCallTime(), easing, loop);
    const Korvo::Vector4D from = *lightPosition_.GetCurrent();
    const Korvo::Vector4D to(x, y, z, from.w);
    lightPosition_.SetFrom(from);
    lightPosition_.SetTo(to);
    if (ms > 0) {
        lightPosition_.SetPlaying(1);
    } else {
        lightPosition_.SetCurrent(to);
        if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr) game->SetLightPosition(to);
    }
}

void AdvSys::SetLightDirection(int ms, float x, float y, float z, int easing, int loop) {
    LockedCall call(*this);
    lightDirection_.Init(TweenDuration(ms), GetCallTime(), easing, loop);
    const Korvo::Vector4D from = *lightDirection_.GetCurrent();
    const Korvo::Vector4D to(x, y, z, from.w);
    lightDirection_.SetFrom(from);
    lightDirection_.SetTo(to);
    if (ms > 0) {
        lightDirection_.SetPlaying(1);
    } else {
        lightDirection_.SetCurrent(to);
        if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr) game->SetLightDirection(to);
    }
}

void AdvSys::SetParameter_HDRBloom(float a, float b, float c) {
    if (Korvo::IScene* scene = Scene()) {
        scene->SetBloom(a, b);
        scene->SetBloomPower(c);
    }
}

void AdvSys::SetParemeter_DOF(float a, float b) {
    if (Korvo::IScene* scene = Scene()) scene->SetDepthOfField(a, b);
}

void AdvSys::SetParemeter_ToneMapping(float a, float b, float c) {
    if (Korvo::IScene* scene = Scene()) scene->SetToneMapping(a, b, c);
}

void AdvSys::SetSoftFocusEnablePriority(int priority) {
    LockedCall call(*this);
    if (GetTask()) GetTask()->SetLayerBoundary(priority);
}

void AdvSys::SetSoftFocusPower(float a, float b) {
    LockedCall call(*this);
    if (Korvo::IScene* scene = Scene()) scene->SetSoftFocus(a, b);
}

void AdvSys::NormalChoiceInit(int count) {
    LockedCall call(*this);
    choice_->Init(count, GetApp() ? GetApp()->FindTexture(kAdvsysSheetKey) : nullptr);
}

// Button 0 adds no entry, which lets a script pass an unused slot; a null text becomes an empty
// one.
void AdvSys::NormalChoiceCreate(const char* text, int button) {
    LockedCall call(*this);
    if (button != 0) choice_->Create(text ? text : "", button);
}

void AdvSys::NormalChoiceStart() {
    LockedCall call(*this);
    choice_->Start();
}

// IsBusy holds the script while the choice is active, so the selection is meant to be read after
// that hold ends.
int AdvSys::NormalChoiceEnd() {
    LockedCall call(*this);
    return choice_->GetSelected();
}

// The script gives speed first, while the mode takes the wait first.
void AdvSys::SetTavimoraModeTextState(float speed, int waitMs) {
    LockedCall call(*this);
    if (CAppTavimoraMode* mode = GetApp() ? GetApp()->GetTavimoraMode() : nullptr) mode->SetTextParameters(waitMs, speed);
}

void AdvSys::InitCommunication(const char* variable, const char* texture) {
    LockedCall call(*this);
    communication_->Init(variable ? variable : "", texture ? texture : "null");
}

// The value is set right after the command is added, because SetCommandValue takes no key to say
// which command it belongs to.
void AdvSys::SetCommunicationText(int value, int x, int y, int sx, int sy, int w, int h) {
    LockedCall call(*this);
    communication_->SetCommandKind(CAdvCommunicationMode::kTalk);
    communication_->AddCommand(x, y, sx, sy, w, h);
    communication_->SetCommandValue(value);
}

// Shared by touch, look and kiss. The kind is a single field of the mode, so the last call decides
// it for all commands, including talk commands added before.
void AdvSys::AddPartCommand(int kind, int value, const char* part) {
    LockedCall call(*this);
    communication_->SetCommandKind(kind);
    communication_->AddCommandText(part ? part : "");
    communication_->SetCommandValue(value);
}

void AdvSys::SetCommunicationTouch(int value, const char* part) { AddPartCommand(CAdvCommunicationMode::kTouch, value, part); }
void AdvSys::SetCommunicationLook(int value, const char* part) { AddPartCommand(CAdvCommunicationMode::kLook, value, part); }
void AdvSys::SetCommunicationKiss(int value, const char* part) { AddPartCommand(CAdvCommunicationMode::kKiss, value, part); }

void AdvSys::PutCommunicationText(int key) {
    LockedCall call(*this);
    communication_->PutCommand(key);
}

// The flag cleared on the adventure task is the one IsActionTavimoraMode reads, so scripts polling
// it see the mode as over.
void AdvSys::EndCommunication() {
    LockedCall call(*this);
    communication_->End();
    if (CTaskAdv* adv = AdvTask()) adv->SetCommunicationFlag(0);
}

int AdvSys::IsActionTavimoraMode() {
    CTaskAdv* adv = AdvTask();
    return adv ? adv->GetCommunicationFlag() : 0;
}

void AdvSys::SetClickCancelMode(int on) {
    if (CTaskAdv* adv = AdvTask()) adv->SetClickCancelMode(on);
}

int AdvSys::IsClickCancel() {
    CTaskAdv* adv = AdvTask();
    return adv ? adv->IsClickCancel() : 0;
}

void AdvSys::MoveSystemButton(int ms, int y, int easing) {
    LockedCall call(*this);
    if (CTaskAdv* adv = AdvTask()) adv->MoveSystemButtons(TweenDuration(ms), y, easing);
}

// Polling also changes state: a click, a wheel-down or Enter ends the key wait here, and an
// elapsed time wait is reset to 0. Light tweens do not hold the script; camera tweens do, as far
// as IsWaitPlaying says so.
int AdvSys::IsBusy() {
    CApp* app = GetApp();
    CAppState* state = GetAppState();
    CTask* task = GetTask();
    int busy = 0;
    const CAppTavimoraMode* mode = app ? app->GetTavimoraMode() : nullptr;
    // While the interaction mode is active, input is not examined and a pending key wait stays
    // set, so the script remains held.
    if (waitKey_ && !(mode && mode->IsActive())) {
        if (app && !app->IsActive()) {
            // The click that brings the window back does not end the wait.
            app->SetActive(1);
            return 1;
        }
        Korvo::IMouse* mouse = task ? task->GetMouse(0) : nullptr;
        Korvo::IKeyboard* keyboard = task ? task->GetKeyboard(0) : nullptr;
        const int click = mouse && (mouse->GetLeftButton() == Korvo::kButtonPushed || mouse->GetWheel() == Korvo::kWheelDown);
        const int enter = keyboard && (keyboard->GetKeyState(Korvo::Key::Return, Korvo::kKeyPushed) ||
                                       keyboard->GetKeyState(Korvo::Key::NumpadEnter, Korvo::kKeyPushed));
        // Input while the cursor is over a system button belongs to that button and must not
        // advance the story as well.
        if ((click || enter) && !(state && state->IsSystemButtonHover())) waitKey_ = 0;
    }
    busy = waitKey_;
    if (waitTime_ != 0) {
        // The time is looked at only once the key wait is gone. With a wait of 500, the script is
        // held while fewer than 500 ms have passed since the call time.
        busy = busy || (GetTime() - GetCallTime() < waitTime_);
        if (!busy) waitTime_ = 0;
    }
    if (choice_->IsActive()) busy = 1;
    busy = busy || cameraPosition_.IsWaitPlaying() || cameraPose_.IsWaitPlaying();
    return busy ? 1 : 0;
}

int AdvSys::Update() {
    CApp* app = GetApp();
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    CTask* task = GetTask();
    // The tween's Update stands first in the condition, so it advances even when there is no game
    // state to receive the value.
    if (lightPosition_.Update() && game) game->SetLightPosition(*lightPosition_.GetCurrent());
    if (lightDirection_.Update() && game) game->SetLightDirection(*lightDirection_.GetCurrent());
    if (cameraPose_.Update() && task) {
        const Korvo::Vector3D& pose = *cameraPose_.GetCurrent();
        task->SetCameraAngles(pose.x, pose.y, pose.z);
    }
    if (cameraPosition_.Update() && task) task->SetCameraPosition(*cameraPosition_.GetCurrent());
    icon_->Update();
    choice_->Update();
    return 0;
}

int AdvSys::Render() {
    CAppState* state = GetAppState();
    // Hiding the message window hides the wait icon with it, but leaves the choice menu visible.
    if (!(state && state->IsMessageWindowHidden())) icon_->Render();
    choice_->Render();
    return 0;
}

}  // namespace Tavimora::SquirrelBind
