/*
 * Drives the story: it runs one chain of scripts on the script host and handles the system
 * buttons, the skip, auto and hide modes and the hot keys. Init builds the buttons and sounds and
 * loads the first script, which only starts running in Update. There, each frame first gives the
 * script a step, unless something blocks it, and then updates camera, button labels, input and
 * children. The modes live in the application state, so the order of these steps decides which
 * input each one sees. Render draws the children around the shared scene and the buttons on top,
 * under the same task lock as Update.
 */
#include "script/task_adv.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/tavimora_mode.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "script/squirrel.h"

namespace Tavimora {

namespace {

constexpr const char* kScriptFolder = "./media/script/";
constexpr const char* kSheetKey = "advsys";
constexpr const char* kOverSoundPath = "media/sound/se/se_sys_short_over.ogg";
constexpr const char* kClickSoundPath = "media/sound/se/se_sys_short_click.ogg";
constexpr const char* kHotKeySound = "se_sys_short_click";
// A Ctrl release 499 ms after the press keeps the mode the press set; at 500 ms or more it
// switches skip mode off.
constexpr unsigned kCtrlHoldMs = 500;
constexpr unsigned kHideFadeMs = 150;
// The buttons rest at y 529 and are 47 high, so their lower edge is at 529 + 47 = 576; moved to
// this y, they start exactly where they used to end.
constexpr int kBelowScreenY = 576;
// The over, on and label pictures are 90 pixels wide against 85 for the off picture: they sit 3 to the left.
constexpr int kWidePictureShift = 3;

// DirectInput key codes.

struct SystemButton {
    int key;
    Point2D<int> position;
    Rect<int> off, over, on;
    bool hasLabel;  // the label is the on picture, shown while the button's mode is on
};

// Init finds a row as kSystemButtons[key - 1], so the row order must follow the key values: the
// skip button stands second, at index 1, and its key must therefore be 2.
const SystemButton kSystemButtons[] = {
    {CTaskAdv::kButtonTitle, {0, 529}, {325, 0, 93, 47}, {325, 47, 93, 47}, {418, 0, 93, 47}, false},
    {CTaskAdv::kButtonSkip, {342, 529}, {325, 282, 85, 47}, {325, 141, 90, 47}, {415, 94, 90, 47}, true},
    {CTaskAdv::kButtonAuto, {427, 529}, {325, 329, 85, 47}, {325, 235, 90, 47}, {415, 188, 90, 47}, true},
    {CTaskAdv::kButtonHide, {512, 529}, {415, 235, 85, 47}, {325, 94, 90, 47}, {418, 47, 90, 47}, true},
    {CTaskAdv::kButtonMenu, {597, 529}, {410, 282, 85, 47}, {325, 188, 90, 47}, {415, 141, 90, 47}, false},
};

// Process-wide: the time of the last Ctrl press that toggled skip mode, and whether a press may toggle it.
unsigned g_ctrlTime = 0;
// Until the first UpdateSkipMode has seeded the time, g_ctrlTime means nothing; seeding it makes a
// release seen in that first call count as a hold of 0 ms.
bool g_ctrlTimeSet = false;
// Cleared by the press that toggles and set again by the release, so holding Ctrl down toggles
// once and not on every frame.
int g_ctrlArmed = 1;

Rect<float> ToFloat(const Rect<int>& r) {
    return Rect<float>(float(r.x), float(r.y), float(r.w), float(r.h));
}

}  // namespace

CTaskAdv::CTaskAdv(CApp* app) : CTask(app) { SetName("ADV"); }

CTaskAdv::~CTaskAdv() { ReleaseButtons(); }

// Also called at the start of Init, so that an Init repeated after a failure does not leak or
// double the buttons and sounds of the earlier attempt. The buttons, which were handed the sounds,
// go first.
void CTaskAdv::ReleaseButtons() {
    for (auto& [key, button] : buttons_) SafeRelease(button);
    buttons_.clear();
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

// Null for a button whose picture could not be made, so callers must test the result.
Gamelib::CSpriteButton* CTaskAdv::GetButton(int key) const {
    auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

int CTaskAdv::IsButtonClicked(int key) const {
    Gamelib::CSpriteButton* button = GetButton(key);
    return button ? button->IsClicked() : 0;
}

// A missing picture or sound is reported and left out; only a missing application or a first
// script that does not load gives -2. The flag is set at the very end, so a failed call can be
// repeated.
int CTaskAdv::Init() {
    if (initialised_) return 0;
    CApp* app = GetApp();
    if (!app) return -2;
    ReleaseButtons();
    // Filled for every row, even if its button cannot be made later, because MoveSystemButtons
    // reads the resting x from here.
    for (const SystemButton& row : kSystemButtons) buttonPositions_[row.key] = row.position;
    for (const SystemButton& row : kSystemButtons) {
        Gamelib::CSpriteButton* button =
            CreateButton(kSheetKey, Point2D<float>(row.position), row.off, row.over, row.on, 1);
        if (!button) {
            std::fprintf(stderr, "tavimora: the system button %d has no picture (no \"advsys\" sheet)\n", row.key);
            continue;
        }
        buttons_[row.key] = button;
    }
    Korvo::ITexture* sheet = app->FindTexture(kSheetKey);
    for (int key : {kButtonHide, kButtonSkip, kButtonAuto}) {
        const SystemButton& row = kSystemButtons[key - 1];
        if (Gamelib::CSpriteButton* button = GetButton(key); button && sheet && row.hasLabel) {
            button->SetLabelSprite(sheet, row.position, ToFloat(row.on));
        }
    }
    const std::pair<const char*, const char*> sounds[] = {{"over", kOverSoundPath}, {"click", kClickSoundPath}};
    for (const auto& [name, path] : sounds) {
        Gamelib::CSound* sound = CreateSound(app->AllocSoundId(), path, Gamelib::kSoundVoices);
        if (!sound) {
            std::fprintf(stderr, "tavimora: the system button sound %s cannot be loaded\n", path);
            continue;
        }
        sound->SetType(Gamelib::kSoundEffect);
        sounds_[name] = sound;
    }
    for (auto& [key, button] : buttons_) {
        // The count comes first because sounds_["over"] would insert a null pointer for a sound
        // that failed to load, and UpdateSystemButtons calls Update on each entry.
        if (sounds_.count("over")) button->SetOverSound(sounds_["over"]);
        if (sounds_.count("click")) button->SetClickSound(sounds_["click"]);
    }
    // Must follow the creation of the buttons: StartScript moves them below the screen, and
    // buttons made afterwards would stay at their resting place.
    if (StartScript(currentScript_) < 0) return -2;
    initialised_ = 1;
    return 0;
}

// Begins a new chain but does not run the script. When loading fails, the names and the call queue
// have already changed, while camera, skip mode and buttons are left as they were.
int CTaskAdv::StartScript(const std::string& name) {
    currentScript_ = name;
    // The name is taken by reference, so a caller must not pass nextScript_ itself: it would be
    // empty by the time the file is read.
    nextScript_.clear();
    callQueue_.clear();
    if (LoadScriptFile(name) < 0) return -2;
    ResetCamera();
    CApp* app = GetApp();
    if (app && app->GetTavimoraMode()) app->GetTavimoraMode()->SetActive(0);
    if (app && app->GetAppState()) app->GetAppState()->SetSkipMode(0);
    MoveSystemButtons(0, kBelowScreenY, 0);
    return 0;
}

// Leaves the text untouched on failure and answers -2 for an empty name, which is how Init fails
// when no script has been set.
int CTaskAdv::ReadScriptFile(const std::string& name, std::string& text) {
    if (name.empty()) return -2;
    CApp* app = GetApp();
    Korvo::ICore* core = app ? app->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    if (!loader) return -2;
    const std::string path = kScriptFolder + name;
    Korvo::IFileData* data = loader->Open(path.c_str(), 0);
    if (!data) {
        std::fprintf(stderr, "tavimora: the script %s cannot be read\n", Os::ConsoleText(path).c_str());
        return -2;
    }
    data->Prepare();
    // A short read is refused here, since a truncated script might still compile and then end the
    // story early.
    if (data->GetReadSize() != data->GetSize()) {
        std::fprintf(stderr, "tavimora: the script %s cannot be read whole\n", Os::ConsoleText(path).c_str());
        data->Release();
        return -2;
    }
    // Copied before the data is released, and with its length, so a zero byte does not cut the
    // text short but reaches LoadScript, which refuses it.
    text.assign(reinterpret_cast<const char*>(data->GetData()), static_cast<size_t>(data->GetSize()));
    data->Release();
    return 0;
}

// The name is also the host's key for the script: RunScriptStep must use the same one for
// IsFinished and Run. A name still loaded there counts as success without being compiled again.
int CTaskAdv::LoadScriptFile(const std::string& name) {
    std::string text;
    if (ReadScriptFile(name, text) < 0) return -2;
    CApp* app = GetApp();
    CSquirrel* host = app ? app->GetSquirrel() : nullptr;
    if (!host || host->LoadScript(text, name) < 0) {
        std::fprintf(stderr, "tavimora: the script %s does not compile (the place is on standard output)\n",
                     Os::ConsoleText(name).c_str());
        return -2;
    }
    return 0;
}

// Gives all buttons the same y and keeps each one's own x.
void CTaskAdv::MoveSystemButtons(unsigned duration, int y, int easing) {
    for (auto& [key, button] : buttons_) {
        button->Move(buttonPositions_[key].x, y, duration, easing, Gamelib::kButtonImages | Gamelib::kButtonLabel);
    }
    // Runs second so that its x replaces the one set above: the skip button's wide pictures go to
    // 342 - 3 = 339, its off picture stays at 342. The title button is missing because its
    // pictures are all 93 wide.
    for (int key : {kButtonSkip, kButtonAuto, kButtonHide, kButtonMenu}) {
        Gamelib::CSpriteButton* button = GetButton(key);
        if (!button) continue;
        const int x = buttonPositions_[key].x - kWidePictureShift;
        for (int picture : {Gamelib::kButtonOver, Gamelib::kButtonOn, Gamelib::kButtonLabel}) {
            if (key == kButtonMenu && picture == Gamelib::kButtonLabel) continue;
            if (Gamelib::CSprite* sprite = button->GetStateSprite(picture)) {
                sprite->Move(x, y, duration, easing, 0, 0);
            }
        }
    }
}

int CTaskAdv::IsClickCancel() {
    if (!clickCancelMode_) return 0;
    if (IsKeyReleased(Korvo::Key::Return) || IsKeyReleased(Korvo::Key::NumpadEnter)) return 1;
    Korvo::IMouse* mouse = GetMouse(0);
    return mouse && mouse->GetLeftButton() == Korvo::kButtonReleased ? 1 : 0;
}

// The order matters: the communication flag and a click cancel let the script go on even when
// another task is on top or a child is still busy.
int CTaskAdv::IsBlocked() {
    if (communicationFlag_) return 0;
    if (IsClickCancel() == 1) return 0;
    CApp* app = GetApp();
    if (!app || !app->IsTopTask(this)) return 1;
    for (const auto& [priority, child] : GetChildren()) {
        if (child->IsBusy()) return 1;
    }
    return 0;
}

// True tells Update to drop the rest of the frame: the script's first run failed, or another task
// has been named. Waiting at the end of the chain gives false, so the task stays alive on screen.
// The caller must have checked the application.
bool CTaskAdv::RunScriptStep() {
    CApp* app = GetApp();
    CSquirrel* host = app->GetSquirrel();
    if (!host) return false;
    if (host->IsFinished(currentScript_)) {
        if (nextScript_.empty()) {
            // The chain has ended: the task waits here, still drawing and answering the player.
            if (!chainEnded_) {
                std::fprintf(stderr, "tavimora: the script %s has ended and names no next script; the story waits\n",
                             currentScript_.empty() ? "(none)" : Os::ConsoleText(currentScript_).c_str());
                chainEnded_ = 1;
            }
            currentScript_.clear();
            return false;
        }
        // The next name is cleared before the new script runs, so that script has to name its own
        // successor. If a.nut named b.nut, b.nut runs now, and the chain ends after it unless
        // b.nut names another; without the clearing it would be loaded again and again.
        currentScript_ = nextScript_;
        nextScript_.clear();
        chainEnded_ = 0;
        if (LoadScriptFile(currentScript_) < 0) {
            std::fprintf(stderr, "tavimora: the script chain stops at %s; the story waits\n",
                         Os::ConsoleText(currentScript_).c_str());
            currentScript_.clear();
            // Set here too, so that the next frame does not add the message about a missing next
            // script to the one just printed.
            chainEnded_ = 1;
            return false;
        }
    }
    // A script error ends the script (the host names the script, function and line on stderr); the story
    // goes on with the next script it named before the error, as after its normal end.
    const int result = host->Run(currentScript_);
    return result < 0 || !app->GetNextTaskName().empty();
}

int CTaskAdv::IsCancelInput() {
    if (IsKeyTriggered(Korvo::Key::Return, Korvo::kKeyHeld, 0) || IsKeyReleased(Korvo::Key::NumpadEnter)) return 1;
    Korvo::IMouse* mouse = GetMouse(0);
    if (!mouse) return 0;
    return mouse->GetLeftButton() == Korvo::kButtonPushed || mouse->GetRightButton() == Korvo::kButtonPushed;
}

void CTaskAdv::UpdateSkipMode() {
    CApp* app = GetApp();
    CAppState* state = app->GetAppState();
    if (app->GetTavimoraMode() && app->GetTavimoraMode()->IsActive()) {
        state->SetSkipMode(0);
        return;
    }
    const unsigned now = app->GetTime();
    if (!g_ctrlTimeSet) {
        g_ctrlTime = now;
        g_ctrlTimeSet = true;
    }
    const bool ctrlDown = IsKeyTriggered(Korvo::Key::LControl, Korvo::kKeyHeld, 0) ||
                          IsKeyTriggered(Korvo::Key::RControl, Korvo::kKeyHeld, 0);
    // With skip mode off, a press at 1000 ms turns it on; a release at 1200 leaves it on, a
    // release at 1600 turns it off. A press while it is on turns it off at once.
    if (g_ctrlArmed == 1 && ctrlDown) {
        g_ctrlTime = now;
        state->SetSkipMode(state->IsSkipMode() ? 0 : 1);
        g_ctrlArmed = 0;
    } else if (IsKeyReleased(Korvo::Key::LControl) || IsKeyReleased(Korvo::Key::RControl)) {
        // A short tap leaves skip mode as the press set it; a long hold skipped only while held.
        if (now - g_ctrlTime >= kCtrlHoldMs) state->SetSkipMode(0);
        g_ctrlArmed = 1;
    }
    // A press on a button is also a cancel input, so the pointer being over a button shuts out the
    // cancel branch; otherwise the press on the skip button would itself end skip mode.
    if (state->IsSystemButtonHover()) {
        if (IsButtonClicked(kButtonSkip)) state->SetSkipMode(state->IsSkipMode() ? 0 : 1);
    } else if (IsCancelInput()) {
        state->SetSkipMode(0);
    }
}

void CTaskAdv::UpdateSystemButtons() {
    CApp* app = GetApp();
    CAppState* state = app->GetAppState();
    if (!state->IsMessageWindowHidden()) {
        for (auto& [key, button] : buttons_) {
            button->Update();
            if (button->HitTest(0) || button->IsPushed(1)) state->SetSystemButtonHover(1);
        }
        for (auto& [name, sound] : sounds_) sound->Update();
    }
    // Must come after the loop above, which sets the hover flag this call reads.
    UpdateSkipMode();

    const int hidden = state->IsMessageWindowHidden();
    // Space switches both ways, the hide button only hides, and a left press anywhere only brings
    // the window back.
    if (IsKeyTriggered(Korvo::Key::Space, Korvo::kKeyPushed, 0) || (!hidden && IsButtonClicked(kButtonHide)) ||
        (hidden && app->IsLeftButtonPushed())) {
        app->Fade(kHideFadeMs, 0, Color(0, 0, 0, 255), 1, 0);
        state->SetMessageWindowHidden(hidden ? 0 : 1);
    }
    if (IsButtonClicked(kButtonAuto)) {
        state->SetAutoMode(state->IsAutoMode() ? 0 : 1);
    } else if (IsCancelInput()) {
        state->SetAutoMode(0);
    }
    if (IsButtonClicked(kButtonTitle) && app->GetDialog()) app->GetDialog()->Open(2);
    if (IsButtonClicked(kButtonMenu) && !state->IsMenuLocked()) app->RequestTask("MENU");
}

void CTaskAdv::UpdateHotKeys() {
    CApp* app = GetApp();
    if (app->GetAppState()->IsMenuLocked()) return;
    // The first match in the table wins: with B and P pushed in one frame, only the backlog is
    // requested.
    static constexpr std::pair<int, const char*> kHotKeys[] = {
        {Korvo::Key::B, "BACKLOG"}, {Korvo::Key::P, "POSITION"}, {Korvo::Key::C, "CONFIG"}};
    for (const auto& [key, task] : kHotKeys) {
        if (IsKeyTriggered(key, Korvo::kKeyPushed, 0)) {
            app->RequestTask(task);
            app->PlaySystemSe(kHotKeySound);
            break;
        }
    }
    Korvo::IMouse* mouse = GetMouse(0);
    if (mouse && mouse->GetRightButton() == Korvo::kButtonPushed) {
        app->RequestTask("MENU");
        app->PlaySystemSe(kHotKeySound);
    }
    if (IsKeyTriggered(Korvo::Key::Up, Korvo::kKeyHeld, 0) || (mouse && mouse->GetWheel() == Korvo::kWheelUp)) {
        app->RequestTask("BACKLOG");
    }
}

int CTaskAdv::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    if (!app) return 0;
    CAppState* state = app->GetAppState();
    if (!IsBlocked() && RunScriptStep()) return 0;

    UpdateCamera();
    // The labels read the modes before the buttons are handled, so a mode switched by a button in
    // this frame shows its label in the next.
    if (auto* skip = GetButton(kButtonSkip)) skip->ShowLabel(state->IsSkipMode());
    if (auto* autoButton = GetButton(kButtonAuto)) autoButton->ShowLabel(state->IsAutoMode());
    if (auto* hide = GetButton(kButtonHide)) hide->ShowLabel(state->IsMessageWindowHidden());
    // Cleared every frame before UpdateSystemButtons may set it; otherwise one hover would keep
    // cancel input from ending skip mode for good.
    state->SetSystemButtonHover(0);
    if (app->IsTopTask(this)) UpdateSystemButtons();
    UpdateHotKeys();

    // Walks a copy, so a child's Update may add or remove children without invalidating the loop;
    // one added now is first updated in the next frame.
    walk_.assign(GetChildren().begin(), GetChildren().end());
    for (auto& [priority, child] : walk_) child->Update();
    return 0;
}

// The first child with a valid scene object makes the scene draw, once, in place of its own
// Render; children before it lie beneath the scene, later ones above. The layer boundary decides
// where the scene ends: below 0 right after it is drawn, at 0 after all children. With boundary
// 100 and priorities 10, 50 (valid), 100 and 150, the scene ends just before 150.
int CTaskAdv::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    Korvo::IScene* scene = app ? app->GetScene() : nullptr;
    if (!scene) return 0;
    for (const auto& [priority, child] : GetChildren()) {
        if (child->IsErase() == 0) child->GetSceneObject()->Render();
    }
    for (const auto& [priority, child] : GetChildren()) child->PreRender();

    const int boundary = GetLayerBoundary();
    bool sceneDrawn = false;
    bool sceneEnded = false;
    scene->Begin();
    for (const auto& [priority, child] : GetChildren()) {
        if (!sceneDrawn) {
            if (child->GetSceneObject()->IsValid()) {
                scene->Render();
                sceneDrawn = true;
                if (boundary < 0) {
                    scene->End();
                    sceneEnded = true;
                }
                continue;
            }
            child->Render();
            continue;
        }
        if (!sceneEnded && boundary > 0 && priority > boundary) {
            scene->End();
            sceneEnded = true;
        }
        child->Render();
    }
    // Catches boundary 0, no child beyond the boundary and no valid scene object, so that each
    // Begin gets exactly one End.
    if (!sceneEnded) scene->End();
    if (app->GetAppState() && !app->GetAppState()->IsMessageWindowHidden()) {
        for (auto& [key, button] : buttons_) button->Render();
    }
    DrawFps();
    return 0;
}

int CTaskAdv::IsEnd() {
    // The adventure task never ends: when its scripts have run out it waits (see RunScriptStep), so the
    // frame loop never pops it and pushes it again with a fade every frame.
    return 0;
}

}  // namespace Tavimora
