// Graphics presets, the scene-state description given to the engine, and the settings screen's table filled
// from the settings and read back (the screen does the copy; see app/config_screen.h).
#include "app/app.h"
#include "app/app_state.h"
#include "app/config_screen.h"
#include "app/record_io.h"
#include "app/task.h"

namespace Tavimora {

namespace {

// The four quality presets, best first.
constexpr GraphicsDatRecord kGraphicsPresets[] = {
    {60, 8, 1, 1, 2048, 1, 1, 1, 1},
    {60, 4, 1, 2, 2048, 1, 1, 2, 1},
    {60, 2, 1, 2, 512, 0, 0, 4, 1},
    {60, 2, 0, 0, 256, 0, 0, 0, 0},
};

struct LevelFactor {
    int level;
    float factor;
};
// Level 3 has no row: WriteSceneState then finds no match and levelFactor keeps the engine's
// value.
constexpr LevelFactor kSceneLevelFactors[] = {{0, 0.0f}, {1, 0.5f}, {2, 0.75f}, {4, 1.0f}};

// The scene-state fields the graphics values decide; the rest keep what the engine reported.
void WriteSceneState(const GraphicsDatRecord& g, Korvo::CSceneStateDesc& d) {
    // Mode 0 also forces optionA, levelFlag and optionB to 0, whatever the settings hold. Buffer
    // size, effects and level factor are still written from the settings.
    const bool on = g.sceneMode != 0;
    d.enable = 1;
    d.mode = on ? 3 : 0;
    d.bufferSize = g.sceneBufferSize;
    // With the presets, 2048 and 512 give 1 and 256 gives 0.
    d.largeBuffer = g.sceneBufferSize >= 512 ? 1 : 0;
    d.optionA[0] = d.optionA[1] = on ? g.sceneOptionA : 0;
    d.levelFlag = g.sceneLevel != 0 && on ? 1 : 0;
    d.optionB = on ? g.sceneOptionB : 0;
    d.effects = g.effects;
    for (const LevelFactor& level : kSceneLevelFactors) {
        if (level.level == g.sceneLevel) d.levelFactor = level.factor;
    }
    d.modeCopy = g.sceneMode;
}

// Compares exact values, floats included. That works because the caller's second description
// starts as a copy of the first, so a field differs only where WriteSceneState changed it.
bool SceneStateDiffers(const Korvo::CSceneStateDesc& a, const Korvo::CSceneStateDesc& b) {
    return a.mode != b.mode || a.bufferSize != b.bufferSize || a.largeBuffer != b.largeBuffer ||
           a.optionA[0] != b.optionA[0] || a.optionA[1] != b.optionA[1] || a.levelFlag != b.levelFlag ||
           a.optionB != b.optionB || a.effects != b.effects || a.levelFactor != b.levelFactor ||
           a.modeCopy != b.modeCopy;
}

// The settings screen's task, when it is registered.
IConfigScreen* FindConfigScreen(CApp* app) {
    // The cast also gives null when the task found under this name is no IConfigScreen, so callers
    // need a single null check.
    return app ? dynamic_cast<IConfigScreen*>(app->FindTask("CONFIG")) : nullptr;
}

}  // namespace

// Load() runs first so that the preset has the last word over the graphics values. A preset
// outside 0..3 leaves them as they are after loading, and the result is still 0.
int CAppState::ApplyGraphicsPreset(int preset) {
    Load();
    if (preset >= 0 && preset < 4) graphics_ = kGraphicsPresets[preset];
    return 0;
}

// Pushes the current graphics values to the engine, resetting the device first when asked. Returns
// -1 without a core or scene or when the reset fails; in the last case the frame rate is already
// set but the scene state is untouched.
int CAppState::ApplySceneState(int reset) {
    Korvo::ICore* core = app_ ? app_->GetCore() : nullptr;
    Korvo::IScene* scene = app_ ? app_->GetScene() : nullptr;
    if (!core || !scene) return -1;
    core->SetFrameRate(graphics_.frameRate);
    if (reset != 0 && core->ResetDevice() < 0) return -1;
    Korvo::CSceneStateDesc desc;
    // Read after the reset and used as the base, so the fields WriteSceneState does not decide go
    // back as the engine reports them.
    scene->GetSceneState(desc);
    WriteSceneState(graphics_, desc);
    scene->SetSceneState(desc);
    return scene->ApplySceneState();
}

void CAppState::SwitchToWindowMode() {
    // Already in a window: no mode change and no device reset.
    if (config_.fullScreen == 0) return;
    config_.fullScreen = 0;
    if (Korvo::ICore* core = app_ ? app_->GetCore() : nullptr) {
        core->ChangeDisplayMode(config_.screenWidth, config_.screenHeight, 0, config_.displayOption);
    }
    ApplySceneState(1);
}

// Takes the snapshots that KeepChangedSettings later compares against, even when no settings
// screen is registered.
void CAppState::ExportConfig() {
    configShown_ = config_;
    graphicsShown_ = graphics_;
    if (IConfigScreen* screen = FindConfigScreen(app_)) screen->ExportConfig(*this);
}

void CAppState::ImportConfig() {
    IConfigScreen* screen = FindConfigScreen(app_);
    if (!screen) return;
    // The screen writes its table into this object first; everything below reads the new config_
    // and graphics_.
    screen->ImportConfig(*this);
    Korvo::ICore* core = app_->GetCore();
    Korvo::IScene* scene = app_->GetScene();
    if (!core || !scene) return;
    core->SetFrameRate(graphics_.frameRate);
    const int displayChanged = core->ChangeDisplayMode(config_.screenWidth, config_.screenHeight,
                                                       config_.fullScreen, config_.displayOption);
    const int sampleChanged = core->ChangeMultiSample(graphics_.multiSample);
    // A result of 0 from either call means that the device has to be reset; any other value asks
    // for no reset.
    const int reset = displayChanged == 0 || sampleChanged == 0 ? 1 : 0;
    Korvo::CSceneStateDesc reported;
    scene->GetSceneState(reported);
    Korvo::CSceneStateDesc wanted = reported;
    WriteSceneState(graphics_, wanted);
    // Without a reset, the scene state is applied only if a compared field changes, so closing the
    // screen unchanged leaves the scene alone.
    if (reset || SceneStateDiffers(reported, wanted)) ApplySceneState(reset);
}

int CAppState::KeepChangedSettings() {
    ConfigDatRecord shown = configShown_;
    // Play time is made equal before comparing, so that its advance alone does not cause the
    // config file to be written.
    shown.playTime = config_.playTime;
    const bool config = !(shown == config_);
    const bool graphics = !(graphicsShown_ == graphics_);
    // The snapshots move only after both flags are taken; moved earlier, they would hide every
    // difference.
    configShown_ = config_;
    graphicsShown_ = graphics_;
    RecordWriteBatch batch;
    int result = 0;
    if (config) result = WriteConfigFile();
    if (graphics) {
        // A failed config write does not stop the graphics write or the batch's finish; the first
        // error is the one returned.
        if (const int written = WriteGraphicsFile(); written < 0 && result == 0) result = written;
    }
    if (const int synced = batch.Finish(); synced < 0 && result == 0) result = synced;
    return result;
}

void CAppState::SetConfigGraphicsPreset(int kind) {
    if (IConfigScreen* screen = FindConfigScreen(app_)) screen->SetConfigGraphicsPreset(kind);
}

}  // namespace Tavimora
