// The settings screen's value table, and its copy to and from the settings (and graphics values): the cells hold
// the codes of the screen's option buttons; the four quality buttons write a preset onto the graphics page.
#include "screens/system/config_data.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "app/app_state.h"
#include "app/launcher.h"
#include "screens/system/task_config.h"

namespace Tavimora {

namespace {

// Left alone by ResetToDefaults; its cells are filled by Export or by a quality preset.
constexpr int kGraphicsPage = 4;

struct DefaultCell {
    int page, item, sub, value;
};
// Cells not listed are 0 after a reset. Codes and plain numbers are mixed: 18 in 3.0 is the code
// with icon ico_1024, while 50 in 1.2 is a slider position.
constexpr DefaultCell kDefaults[] = {
    {1, 1, 0, 1},  {1, 2, 0, 50}, {1, 3, 0, 50}, {2, 0, 0, 1},  {2, 1, 0, 60},  {2, 2, 0, 1},
    {2, 3, 0, 50}, {2, 4, 0, 1},  {2, 5, 0, 70}, {3, 0, 0, 18}, {3, 2, 0, 24},  {5, 0, 0, 50},
    {5, 1, 0, 13}, {5, 1, 1, 13}, {5, 2, 0, 26}, {5, 3, 0, 1},
};

struct Slider {
    int page, item;
};
// Cells holding a position instead of an option code. GetIconName must know them, or a position of
// 10 would be read as code 10 and show ico_2.
constexpr Slider kSliders[] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {2, 5}, {5, 0}};

// Icon of each option code, by code.
constexpr const char* kCodeIcons[] = {
    "ico_off",       "ico_on",        "ico_on",        "ico_class01",   "ico_class02",   "ico_class03",
    "ico_class04",   "ico_count30",   "ico_count60",   "ico_1.5",       "ico_2",         "ico_4",
    "ico_8",         "",              "",              "ico_640",       "ico_800",       "ico_848",
    "ico_1024",      "ico_1280",      "ico_1360",      "ico_1600",      "ico_1680",      "ico_1920",
    "ico_display02", "ico_display01", "ico_count01",   "ico_count02",   "ico_count03",   "ico_count04",
    "ico_count05",   "ico_count06",
};
// Ten steps of 11 cover the values 0 to 109, so a slider at 100 still lands on the last icon.
constexpr int kCountIconSteps = 10;
constexpr int kCountIconWidth = 11;

}  // namespace

// Flattens page, item and sub into one array index. On a cell outside the table it prints the cell
// and returns false, with out untouched.
bool CConfigData::Index(int page, int item, int sub, int& out) {
    // Subs may also be numbered from 201: 201 becomes 0 and 202 becomes 1. The message below shows
    // the reduced number.
    if (sub >= 201) sub -= 201;
    if (page < 0 || page >= kPages || item < 0 || item >= kItems || sub < 0 || sub >= kSubs) {
        std::fprintf(stderr, "tavimora: settings value %d.%d.%d is outside the table\n", page, item, sub);
        return false;
    }
    out = (page * kItems + item) * kSubs + sub;
    return true;
}

// A cell outside the table reads as 0, which callers cannot tell from a stored 0.
int CConfigData::GetValue(int page, int item, int sub) const {
    int i = 0;
    return Index(page, item, sub, i) ? values_[i] : 0;
}

// A write outside the table is dropped after Index has reported it.
void CConfigData::SetValue(int page, int item, int sub, int value) {
    int i = 0;
    if (Index(page, item, sub, i)) values_[i] = value;
}

// Clears every page but the graphics one, then writes the listed defaults, so the clearing has to
// come first.
void CConfigData::ResetToDefaults() {
    for (int page = 0; page < kPages; ++page) {
        if (page == kGraphicsPage) continue;
        for (int item = 0; item < kItems; ++item) {
            for (int sub = 0; sub < kSubs; ++sub) SetValue(page, item, sub, 0);
        }
    }
    for (const DefaultCell& cell : kDefaults) SetValue(cell.page, cell.item, cell.sub, cell.value);
}

// Gives the icon for a slider position: 0 gives ico_count01, 50 gives 50 / 11 + 1 = 5 and
// ico_count05, 100 gives ico_count10. From 110 on the step is 11 and the name is empty.
std::string CConfigData::GetCountIconName(int value) {
    const int step = value / kCountIconWidth + 1;
    // The sign needs its own test: -5 / 11 truncates to 0 and would pass as step 1.
    if (value < 0 || step > kCountIconSteps) return {};
    char name[24];
    std::snprintf(name, sizeof name, "ico_count%02d", step);
    return name;
}

// Looks only at sub 0 of the item. Sliders are handled first, since their numbers overlap the
// option codes.
std::string CConfigData::GetIconName(int page, int item) const {
    for (const Slider& slider : kSliders) {
        if (slider.page == page && slider.item == item) return GetCountIconName(GetValue(page, item, 0));
    }
    if (page == kGraphicsPage && item == 0) return {};
    const int code = GetValue(page, item, 0);
    // Keeps a cell with an unknown code from reading past the icon table.
    if (code < 0 || code >= static_cast<int>(std::size(kCodeIcons))) return {};
    return kCodeIcons[code];
}

// --- the copy between the settings and the table ----------------------------------------------------------

namespace ConfigCopy {
namespace {

// A setting's value and the option code that stands for it in the settings table.
struct CodePair {
    int value;
    int code;
};
constexpr CodePair kMultiSampleCodes[] = {{0, 0}, {-1, 9}, {2, 10}, {4, 11}, {8, 12}};
// Codes do not rise with the values here (1 is 5, 2 is 4), so convert through the pairs, not by
// adding an offset.
constexpr CodePair kSceneModeCodes[] = {{0, 0}, {1, 5}, {2, 4}};
constexpr CodePair kSceneBufferCodes[] = {{256, 3}, {512, 4}, {1024, 5}, {2048, 6}};
constexpr CodePair kSceneLevelCodes[] = {{0, 0}, {1, 5}, {2, 4}, {4, 3}};
// Code 15 + i stands for kScreenSizes[i], so that table must keep the order of the icons from
// ico_640 to ico_1920. Those fill codes 15 to 23; a tenth size would collide with the display
// option's 24.
constexpr int kFirstScreenSizeCode = 15;
// Sounds 1 to 6 take codes 26 to 31, the icons ico_count01 to ico_count06.
constexpr int kFirstShutterCode = 26;
constexpr int kShutterSounds = 6;
constexpr int kDisplayOptionOnCode = 24;
constexpr int kDisplayOptionOffCode = 25;
constexpr int kAxisNormalCode = 13;
constexpr int kAxisInvertedCode = 14;
// The auto wait moves 50 ms a slider step both ways, so opening and closing the screen never drifts it.
constexpr int kAutoWaitStepMs = 50;

// The graphics page written by the settings screen's four quality buttons.
struct ConfigGraphicsPreset {
    int kind;
    int cells[9];  // 4.1, 4.2, 4.3, 4.4.201, 4.4.202, 4.4.203, 4.5, 4.6.201, 4.6.202
};
// Kind 3 reads through the tables as 60 frames, multisampling 2, a scene buffer of 256 and the
// rest off. The last two numbers of each row go to 4.6, which Import does not read.
constexpr ConfigGraphicsPreset kConfigGraphicsPresets[] = {
    {3, {8, 10, 0, 0, 3, 0, 0, 0, 0}},
    {4, {8, 10, 1, 4, 4, 2, 3, 1, 1}},
    {5, {8, 11, 1, 4, 6, 1, 4, 1, 1}},
    {6, {8, 12, 1, 5, 6, 1, 5, 1, 1}},
};
struct Cell {
    int page, item, sub;
};
// Must stay in the order of ConfigGraphicsPreset::cells, as the two are paired by index. Subs are
// written from 0 here, so 4.4.202 is {4, 4, 1}.
constexpr Cell kGraphicsPageCells[9] = {{4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {4, 4, 1},
                                        {4, 4, 2}, {4, 5, 0}, {4, 6, 0}, {4, 6, 1}};

// Returns false and leaves code alone when the value has no pair, so the caller can keep the cell
// as it was.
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

// A code with no pair leaves the setting at its present value.
template <std::size_t N>
void ValueOf(const CodePair (&table)[N], int code, std::int32_t& value) {
    for (const CodePair& pair : table) {
        if (pair.code == code) {
            value = pair.value;
            return;
        }
    }
}

// Reduces any nonzero setting to 1, because Import accepts only 1 as on.
int Flag(int value) { return value != 0 ? 1 : 0; }
// The nearest whole percent: 0.53 is stored as 0.52999997, which truncation would read back as 52.
int Percent(float value) { return static_cast<int>(std::lround(value * 100.0f)); }

// Fills the table from the settings. A screen size, shutter sound or graphics value without a code
// leaves its cell unchanged, and cell 4.0 is not written at all.
void Export(const ConfigDatRecord& c, const GraphicsDatRecord& g, CConfigData& t) {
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
    // Any rate other than 60 is shown as code 7, which Import turns into 30.
    t.SetValue(4, 1, 0, g.frameRate == 60 ? 8 : 7);
    int code = 0;
    if (CodeOf(kMultiSampleCodes, g.multiSample, code)) t.SetValue(4, 2, 0, code);
    t.SetValue(4, 3, 0, Flag(g.effects));
    if (CodeOf(kSceneModeCodes, g.sceneMode, code)) t.SetValue(4, 4, 0, code);
    if (CodeOf(kSceneBufferCodes, g.sceneBufferSize, code)) t.SetValue(4, 4, 1, code);
    // Folds two settings into one cell: 0 when A is off, 1 when both are on, 2 when only A is on.
    // With A off, B is not recorded.
    t.SetValue(4, 4, 2, g.sceneOptionA == 0 ? 0 : (g.sceneOptionB != 0 ? 1 : 2));
    if (CodeOf(kSceneLevelCodes, g.sceneLevel, code)) t.SetValue(4, 5, 0, code);
    t.SetValue(4, 6, 0, 1);
    t.SetValue(4, 6, 1, 1);
    // The slider holds half the percentage, so 0 to 100 spans speeds 0 to 2: 1.0 gives 100, then
    // 50, and Import divides 50 by 50.0 to get 1.0. An odd percentage loses its half: 55 becomes
    // 27 and returns as 0.54.
    t.SetValue(5, 0, 0, static_cast<int>(static_cast<unsigned>(Percent(c.mouseRotateSpeed)) >> 1));
    // Sub 0 is the vertical axis and sub 1 the horizontal one; Import reads them the same way
    // round.
    t.SetValue(5, 1, 0, c.mouseYInverted ? kAxisInvertedCode : kAxisNormalCode);
    t.SetValue(5, 1, 1, c.mouseXInverted ? kAxisInvertedCode : kAxisNormalCode);
    if (c.shutterSound >= 1 && c.shutterSound <= kShutterSounds) {
        t.SetValue(5, 2, 0, kFirstShutterCode + c.shutterSound - 1);
    }
    t.SetValue(5, 3, 0, Flag(c.freeShootingOption));
}

// The reverse of Export, and the two must be changed together. Cells with codes that match nothing
// leave sizes, shutter sound and looked-up graphics values as they are, while the flags fall to
// off.
void Import(const CConfigData& t, ConfigDatRecord& c, GraphicsDatRecord& g) {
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
    // Code 18 gives index 3. A cleared cell gives -15 and is rejected, so width and height keep
    // their old, matching pair.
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
    // Undoes the folding in Export and sets both options together; any other code leaves both
    // alone.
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
    // Sounds count from 1 and the index from 0: code 26 gives index 0 and sound 1.
    if (shutter >= 0 && shutter < kShutterSounds) c.shutterSound = shutter + 1;
    c.freeShootingOption = t.GetValue(5, 3, 0) == 1;
}

}  // namespace
}  // namespace ConfigCopy

// Export means settings to table throughout; the state itself is not changed.
void CAppState::ExportConfigTo(CConfigData& table) const { ConfigCopy::Export(config_, graphics_, table); }

// Changes only the records in memory; nothing is stored or applied here.
void CAppState::ImportConfigFrom(const CConfigData& table) { ConfigCopy::Import(table, config_, graphics_); }

void CTaskConfig::ExportConfig(const CAppState& state) { state.ExportConfigTo(configData_); }

void CTaskConfig::ImportConfig(CAppState& state) const { state.ImportConfigFrom(configData_); }

// Writes only to the screen's table, so the settings follow when ImportConfig next runs. An
// unknown kind matches no row and changes nothing.
void CTaskConfig::SetConfigGraphicsPreset(int kind) {
    for (const ConfigCopy::ConfigGraphicsPreset& preset : ConfigCopy::kConfigGraphicsPresets) {
        if (preset.kind != kind) continue;
        for (int i = 0; i < 9; ++i) {
            const ConfigCopy::Cell& cell = ConfigCopy::kGraphicsPageCells[i];
            configData_.SetValue(cell.page, cell.item, cell.sub, preset.cells[i]);
        }
    }
}

}  // namespace Tavimora
