// Graphics presets, the scene-state description given to the engine, and the two-way copy between the
// settings and the settings screen's value table.
#include <cmath>
#include <cstdint>

#include "app/app.h"
#include "app/app_state.h"
#include "app/launcher.h"
#include "screens/system/config_data.h"
#include "screens/system/system_tasks.h"

namespace Tavimora {

namespace {

// The four quality presets, best first.
constexpr GraphicsDatRecord kGraphicsPresets[] = {
    {60, 8, 1, 1, 2048, 1, 1, 1, 1},
    {60, 4, 1, 2, 2048, 1, 1, 2, 1},
    {60, 2, 1, 2, 512, 0, 0, 4, 1},
    {60, 2, 0, 0, 256, 0, 0, 0, 0},
};

// A setting's value and the option code that stands for it in the settings table.
struct CodePair {
    int value;
    int code;
};
constexpr CodePair kMultiSampleCodes[] = {{0, 0}, {-1, 9}, {2, 10}, {4, 11}, {8, 12}};
constexpr CodePair kSceneModeCodes[] = {{0, 0}, {1, 5}, {2, 4}};
constexpr CodePair kSceneBufferCodes[] = {{256, 3}, {512, 4}, {1024, 5}, {2048, 6}};
constexpr CodePair kSceneLevelCodes[] = {{0, 0}, {1, 5}, {2, 4}, {4, 3}};
constexpr int kFirstScreenSizeCode = 15;
constexpr int kFirstShutterCode = 26;
constexpr int kShutterSounds = 6;
constexpr int kDisplayOptionOnCode = 24;
constexpr int kDisplayOptionOffCode = 25;
constexpr int kAxisNormalCode = 13;
constexpr int kAxisInvertedCode = 14;
// The auto wait moves 50 ms a slider step both ways, so opening and closing the screen never drifts it.
constexpr int kAutoWaitStepMs = 50;

struct LevelFactor {
    int level;
    float factor;
};
constexpr LevelFactor kSceneLevelFactors[] = {{0, 0.0f}, {1, 0.5f}, {2, 0.75f}, {4, 1.0f}};

// SetConfigGraphicsPreset: the graphics page written by the settings screen's four quality buttons.
struct ConfigGraphicsPreset {
    int kind;
    int cells[9];  // 4.1, 4.2, 4.3, 4.4.201, 4.4.202, 4.4.203, 4.5, 4.6.201, 4.6.202
};
constexpr ConfigGraphicsPreset kConfigGraphicsPresets[] = {
    {3, {8, 10, 0, 0, 3, 0, 0, 0, 0}},
    {4, {8, 10, 1, 4, 4, 2, 3, 1, 1}},
    {5, {8, 11, 1, 4, 6, 1, 4, 1, 1}},
    {6, {8, 12, 1, 5, 6, 1, 5, 1, 1}},
};
struct Cell {
    int page, item, sub;
};
constexpr Cell kGraphicsPageCells[9] = {{4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {4, 4, 1},
                                        {4, 4, 2}, {4, 5, 0}, {4, 6, 0}, {4, 6, 1}};

template <std::size_t N>
bool CodeOf(const CodePair (&table)[N], int value, int& code) {
    for (const CodePair& pair : table) {
        if (pair.value == value) {
            code = pair.code;
            return true;
        }
    }
    return false;
}

template <std::size_t N>
void ValueOf(const CodePair (&table)[N], int code, std::int32_t& value) {
    for (const CodePair& pair : table) {
        if (pair.code == code) {
            value = pair.value;
            return;
        }
    }
}

int Flag(int value) { return value != 0 ? 1 : 0; }
// The nearest whole percent: 0.53 is stored as 0.52999997, which truncation would read back as 52.
int Percent(float value) { return static_cast<int>(std::lround(value * 100.0f)); }

// The scene-state fields the graphics values decide; the rest keep what the engine reported.
void WriteSceneState(const GraphicsDatRecord& g, Korvo::CSceneStateDesc& d) {
    const bool on = g.sceneMode != 0;
    d.enable = 1;
    d.mode = on ? 3 : 0;
    d.bufferSize = g.sceneBufferSize;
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

bool SceneStateDiffers(const Korvo::CSceneStateDesc& a, const Korvo::CSceneStateDesc& b) {
    return a.mode != b.mode || a.bufferSize != b.bufferSize || a.largeBuffer != b.largeBuffer ||
           a.optionA[0] != b.optionA[0] || a.optionA[1] != b.optionA[1] || a.levelFlag != b.levelFlag ||
           a.optionB != b.optionB || a.effects != b.effects || a.levelFactor != b.levelFactor ||
           a.modeCopy != b.modeCopy;
}

CConfigData* FindConfigTable(CApp* app) {
    auto* task = app ? dynamic_cast<CTaskConfig*>(app->FindTask("CONFIG")) : nullptr;
    return task ? &task->GetConfigData() : nullptr;
}

}  // namespace

int CAppState::ApplyGraphicsPreset(int preset) {
    Load();
    if (preset >= 0 && preset < 4) graphics_ = kGraphicsPresets[preset];
    return 0;
}

int CAppState::ApplySceneState(int reset) {
    Korvo::ICore* core = app_ ? app_->GetCore() : nullptr;
    Korvo::IScene* scene = app_ ? app_->GetScene() : nullptr;
    if (!core || !scene) return -1;
    core->SetFrameRate(graphics_.frameRate);
    if (reset != 0 && core->ResetDevice() < 0) return -1;
    Korvo::CSceneStateDesc desc;
    scene->GetSceneState(desc);
    WriteSceneState(graphics_, desc);
    scene->SetSceneState(desc);
    return scene->ApplySceneState();
}

void CAppState::SwitchToWindowMode() {
    if (config_.fullScreen == 0) return;
    config_.fullScreen = 0;
    if (Korvo::ICore* core = app_ ? app_->GetCore() : nullptr) {
        core->ChangeDisplayMode(config_.screenWidth, config_.screenHeight, 0, config_.displayOption);
    }
    ApplySceneState(1);
}

void CAppState::ExportConfig() {
    if (CConfigData* table = FindConfigTable(app_)) ExportConfigTo(*table);
}

void CAppState::ExportConfigTo(CConfigData& t) const {
    const ConfigDatRecord& c = config_;
    const GraphicsDatRecord& g = graphics_;
    t.SetValue(1, 0, 0, Flag(c.skipUnread));
    t.SetValue(1, 1, 0, Flag(c.readTextColored));
    t.SetValue(1, 2, 0, Percent(c.textSpeed));
    t.SetValue(1, 3, 0, c.autoWait / kAutoWaitStepMs);
    t.SetValue(2, 0, 0, Flag(c.bgmOn));
    t.SetValue(2, 1, 0, Percent(c.bgmVolume));
    t.SetValue(2, 2, 0, Flag(c.seOn));
    t.SetValue(2, 3, 0, Percent(c.seVolume));
    t.SetValue(2, 4, 0, Flag(c.voiceOn));
    t.SetValue(2, 5, 0, Percent(c.voiceVolume));
    for (int i = 0; i < kScreenSizeCount; ++i) {
        if (kScreenSizes[i].width == c.screenWidth && kScreenSizes[i].height == c.screenHeight) {
            t.SetValue(3, 0, 0, kFirstScreenSizeCode + i);
        }
    }
    t.SetValue(3, 1, 0, Flag(c.fullScreen));
    t.SetValue(3, 2, 0, c.displayOption != 0 ? kDisplayOptionOnCode : kDisplayOptionOffCode);
    t.SetValue(3, 3, 0, Flag(c.showFps));
    t.SetValue(4, 1, 0, g.frameRate == 60 ? 8 : 7);
    int code = 0;
    if (CodeOf(kMultiSampleCodes, g.multiSample, code)) t.SetValue(4, 2, 0, code);
    t.SetValue(4, 3, 0, Flag(g.effects));
    if (CodeOf(kSceneModeCodes, g.sceneMode, code)) t.SetValue(4, 4, 0, code);
    if (CodeOf(kSceneBufferCodes, g.sceneBufferSize, code)) t.SetValue(4, 4, 1, code);
    t.SetValue(4, 4, 2, g.sceneOptionA == 0 ? 0 : (g.sceneOptionB != 0 ? 1 : 2));
    if (CodeOf(kSceneLevelCodes, g.sceneLevel, code)) t.SetValue(4, 5, 0, code);
    t.SetValue(4, 6, 0, 1);
    t.SetValue(4, 6, 1, 1);
    t.SetValue(5, 0, 0, static_cast<int>(static_cast<unsigned>(Percent(c.mouseRotateSpeed)) >> 1));
    t.SetValue(5, 1, 0, c.mouseYInverted ? kAxisInvertedCode : kAxisNormalCode);
    t.SetValue(5, 1, 1, c.mouseXInverted ? kAxisInvertedCode : kAxisNormalCode);
    if (c.shutterSound >= 1 && c.shutterSound <= kShutterSounds) {
        t.SetValue(5, 2, 0, kFirstShutterCode + c.shutterSound - 1);
    }
    t.SetValue(5, 3, 0, Flag(c.freeShootingOption));
}

void CAppState::ImportConfigFrom(const CConfigData& t) {
    ConfigDatRecord& c = config_;
    GraphicsDatRecord& g = graphics_;
    c.skipUnread = t.GetValue(1, 0, 0) == 1;
    c.readTextColored = t.GetValue(1, 1, 0) == 1;
    c.textSpeed = t.GetValue(1, 2, 0) / 100.0f;
    c.autoWait = t.GetValue(1, 3, 0) * kAutoWaitStepMs;
    c.bgmOn = t.GetValue(2, 0, 0) == 1;
    c.bgmVolume = t.GetValue(2, 1, 0) / 100.0f;
    c.seOn = t.GetValue(2, 2, 0) == 1;
    c.seVolume = t.GetValue(2, 3, 0) / 100.0f;
    c.voiceOn = t.GetValue(2, 4, 0) == 1;
    c.voiceVolume = t.GetValue(2, 5, 0) / 100.0f;
    const int size = t.GetValue(3, 0, 0) - kFirstScreenSizeCode;
    if (size >= 0 && size < kScreenSizeCount) {
        c.screenWidth = kScreenSizes[size].width;
        c.screenHeight = kScreenSizes[size].height;
    }
    c.fullScreen = t.GetValue(3, 1, 0) == 1;
    c.displayOption = t.GetValue(3, 2, 0) == kDisplayOptionOnCode;
    c.showFps = t.GetValue(3, 3, 0) == 1;
    g.frameRate = t.GetValue(4, 1, 0) == 8 ? 60 : 30;
    ValueOf(kMultiSampleCodes, t.GetValue(4, 2, 0), g.multiSample);
    g.effects = t.GetValue(4, 3, 0) == 1;
    ValueOf(kSceneModeCodes, t.GetValue(4, 4, 0), g.sceneMode);
    ValueOf(kSceneBufferCodes, t.GetValue(4, 4, 1), g.sceneBufferSize);
    switch (t.GetValue(4, 4, 2)) {
        case 0: g.sceneOptionA = 0, g.sceneOptionB = 0; break;
        case 1: g.sceneOptionA = 1, g.sceneOptionB = 1; break;
        case 2: g.sceneOptionA = 1, g.sceneOptionB = 0; break;
        default: break;
    }
    ValueOf(kSceneLevelCodes, t.GetValue(4, 5, 0), g.sceneLevel);
    c.mouseRotateSpeed = t.GetValue(5, 0, 0) / 50.0f;
    c.mouseYInverted = t.GetValue(5, 1, 0) == kAxisInvertedCode;
    c.mouseXInverted = t.GetValue(5, 1, 1) == kAxisInvertedCode;
    const int shutter = t.GetValue(5, 2, 0) - kFirstShutterCode;
    if (shutter >= 0 && shutter < kShutterSounds) c.shutterSound = shutter + 1;
    c.freeShootingOption = t.GetValue(5, 3, 0) == 1;
}

void CAppState::ImportConfig() {
    CConfigData* table = FindConfigTable(app_);
    if (!table) return;
    ImportConfigFrom(*table);
    Korvo::ICore* core = app_->GetCore();
    Korvo::IScene* scene = app_->GetScene();
    if (!core || !scene) return;
    core->SetFrameRate(graphics_.frameRate);
    const int displayChanged = core->ChangeDisplayMode(config_.screenWidth, config_.screenHeight,
                                                       config_.fullScreen, config_.displayOption);
    const int sampleChanged = core->ChangeMultiSample(graphics_.multiSample);
    const int reset = displayChanged == 0 || sampleChanged == 0 ? 1 : 0;
    Korvo::CSceneStateDesc reported;
    scene->GetSceneState(reported);
    Korvo::CSceneStateDesc wanted = reported;
    WriteSceneState(graphics_, wanted);
    if (reset || SceneStateDiffers(reported, wanted)) ApplySceneState(reset);
}

void CAppState::SetConfigGraphicsPreset(int kind) {
    CConfigData* table = FindConfigTable(app_);
    if (!table) return;
    for (const ConfigGraphicsPreset& preset : kConfigGraphicsPresets) {
        if (preset.kind != kind) continue;
        for (int i = 0; i < 9; ++i) {
            const Cell& cell = kGraphicsPageCells[i];
            table->SetValue(cell.page, cell.item, cell.sub, preset.cells[i]);
        }
    }
}

}  // namespace Tavimora
