// The start-up settings: what start-up fills before asking the player and reads back afterwards, and the
// rules of the settings dialog (sizes, quality choices, picture folder), kept apart from any window so the
// headless run and the windowed dialog share them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "korvo/core.h"

namespace Tavimora {

// The nine 16:9 screen sizes offered, by index.
struct ScreenSize {
    int width;
    int height;
    const char* label;
};
constexpr int kScreenSizeCount = 9;
extern const ScreenSize kScreenSizes[kScreenSizeCount];

// Quality choices of the dialog, in button order; the last keeps the previous run's settings.
constexpr int kQualityChoiceCount = 5;
extern const char* const kQualityLabels[kQualityChoiceCount];
constexpr int kKeepPreviousChoice = 4;

// Control ids of the dialog's commands.
enum LauncherControl {
    kLauncherStart = 1,
    kLauncherQuit = 2,
    kLauncherWindowMode = 1001,
    kLauncherFullScreen = 1002,
    kLauncherOpenManual = 1008,
    kLauncherOpenWebPage = 1009,
    kLauncherOpenPictureFolder = 1015,
    kLauncherChoosePictureFolder = 1016,
    kLauncherPictureFolderText = 1017,
    kLauncherSizeList = 1018,
    kLauncherOpenTroubleshooting = 1019,
    kLauncherSystemInformation = 1020,
    kLauncherOpenSaveFolder = 1021,
    kLauncherOpenUpdatePage = 1024,
    kLauncherQualityHighest = 1030,
    kLauncherQualityKeepPrevious = 1034,
};

struct LauncherSettings {
    int fullScreen = 0;
    int quality = 1;           // 0 highest .. 3 low
    int keepPrevious = 0;      // 1: the last run's graphics settings stay
    int configurationExists = 0;
    std::array<int, kScreenSizeCount> sizes{};  // 0 not supported, 1 supported (chosen), 2 supported and configured
    std::string imageFolder;
    std::string saveFolder;
    std::array<std::string, 8> deviceInfo;
};

// What the dialog shows, made from the settings when it opens.
struct LauncherView {
    std::vector<int> listedSizes;  // size indexes in list order
    int sizeSelection = -1;        // position in the list; -1 none
    int checkedQuality = 1;        // 0..3, or kKeepPreviousChoice
    bool keepPreviousEnabled = false;
    std::string systemInformation;
};

// The launcher settings of this run (start-up fills them before RunLauncher and reads them back).
LauncherSettings& GetLauncherSettings();

// Opening the dialog: quality "high", or the previous settings when a configuration exists (otherwise that
// choice is disabled); the supported sizes listed with the configured one selected, after which only the
// configured size stays marked.
LauncherView OpenLauncher(LauncherSettings& settings);

// A command of the dialog (control id; for the size list, the selected list position, -1 none). Answers 1
// start, 0 quit, -1 when the dialog stays open. A folder or page that does not open is said on stderr only.
int LauncherCommand(LauncherSettings& settings, const LauncherView& view, int control, int selection = -1);

// A folder chosen for the pictures, as this system names it (any bytes): kept as it is with a trailing "/"
// unless it ends in one already, so that the whole of it is the system's part of the picture paths; an empty
// choice (cancelled) changes nothing.
void ChoosePictureFolder(LauncherSettings& settings, const std::string& folder);

// A device string with every pair of adjacent spaces removed until no two spaces are adjacent.
std::string RemoveSpacePairs(std::string text);

// Asks the player for the start-up settings: 1 start, 0 quit, -1 when the window cannot be made. Windowed it
// shows the start-up settings window (app/launcher_window.h), which first takes the input script's lines
// numbered 0; headless it confirms "ゲームを起動する" with the stored values.
int RunLauncher(void* instance, Korvo::ICore* core);

}  // namespace Tavimora
