/*
 * Prepares what the start-up window shows and turns its controls into changes of one shared
 * LauncherSettings. RunLauncher fills in the device texts and runs the window on those settings.
 * OpenLauncher builds the view from them, and LauncherCommand then applies each control, needing
 * that view to translate a position in the size list. The size marks change meaning on the way:
 * before opening they say what to list and preselect, afterwards which size is chosen.
 */
#include "app/launcher.h"

#include <cstdio>

#include "app/launcher_window.h"
#include "app/web_pages.h"
#include "korvo/core.h"
#include "os/os.h"

namespace Tavimora {

const ScreenSize kScreenSizes[kScreenSizeCount] = {
    {640, 360, "640x360"},   {800, 450, "800x450"},   {848, 480, "848x480"},
    {1024, 576, "1024x576"}, {1280, 720, "1280x720"}, {1360, 765, "1360x765"},
    {1600, 900, "1600x900"}, {1680, 945, "1680x945"}, {1920, 1080, "1920x1080"},
};

// Highest, high, medium, low, and last "previous settings".
const char* const kQualityLabels[kQualityChoiceCount] = {"最高", "高", "中", "低", "前回の設定"};

// One instance for the whole process, created at the first call; callers share it by reference.
LauncherSettings& GetLauncherSettings() {
    static LauncherSettings settings;
    return settings;
}

// Pairs are deleted, not reduced to one space: two spaces between words vanish, three leave one.
std::string RemoveSpacePairs(std::string text) {
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 2);
    return text;
}

LauncherView OpenLauncher(LauncherSettings& settings) {
    LauncherView view;
    // Set even when the previous settings are kept, so quality has a value in both cases.
    settings.quality = 1;
    if (settings.configurationExists) {
        view.checkedQuality = kKeepPreviousChoice;
        view.keepPreviousEnabled = true;
        settings.keepPrevious = 1;
    } else {
        view.checkedQuality = 1;
    }
    for (int i = 0; i < 8; ++i) {
        const std::string line = i == 1 ? RemoveSpacePairs(settings.deviceInfo[i]) : settings.deviceInfo[i];
        view.systemInformation += line + "\r\n";
    }
    for (int i = 0; i < kScreenSizeCount; ++i) {
        if (settings.sizes[i] == 0) continue;
        // The selection is a position in listedSizes, so it is taken before this size is appended.
        if (settings.sizes[i] == 2) view.sizeSelection = static_cast<int>(view.listedSizes.size());
        view.listedSizes.push_back(i);
    }
    // Lowers the marks from 2 = preselected, 1 = listed to 1 = chosen, 0 = not chosen, the form
    // LauncherCommand writes. A second call on the same settings would therefore list only the
    // chosen size.
    for (int& mark : settings.sizes) {
        if (mark > 0) --mark;
    }
    return view;
}

// Returns 1 for start, 0 for quit and -1 for every other control.
int LauncherCommand(LauncherSettings& settings, const LauncherView& view, int control, int selection) {
    switch (control) {
        case kLauncherStart: return 1;
        case kLauncherQuit: return 0;
        case kLauncherWindowMode: settings.fullScreen = 0; break;
        case kLauncherFullScreen: settings.fullScreen = 1; break;
        case kLauncherQualityKeepPrevious: settings.keepPrevious = 1; break;
        case kLauncherSizeList:
            if (selection < 0 || selection >= static_cast<int>(view.listedSizes.size())) break;
            settings.sizes.fill(0);
            // The list position is mapped back to a size index: if sizes 0 and 1 are not listed,
            // selection 0 means size 2.
            settings.sizes[view.listedSizes[selection]] = 1;
            break;
        // What did not open is said on stderr only; the window shows nothing of it and stays.
        case kLauncherOpenPictureFolder: Os::ShellOpen(Os::ToNativePath(settings.imageFolder)); break;
        case kLauncherOpenSaveFolder: Os::ShellOpen(Os::ToNativePath(settings.saveFolder)); break;
        case kLauncherOpenManual: Os::ShellOpen(WebPageAddress(kManualIndexPage)); break;
        case kLauncherOpenTroubleshooting: Os::ShellOpen(WebPageAddress(kManualTroublePage)); break;
        case kLauncherOpenWebPage: Os::ShellOpen(WebPageAddress(kProductPage)); break;
        case kLauncherOpenUpdatePage: Os::ShellOpen(WebPageAddress(kUpdatePage)); break;
        default:
            // Relies on the quality controls having consecutive numbers, with the keep-previous
            // one right after them. Picking a quality also cancels keepPrevious.
            if (control >= kLauncherQualityHighest && control < kLauncherQualityKeepPrevious) {
                settings.quality = control - kLauncherQualityHighest;
                settings.keepPrevious = 0;
            }
            break;
    }
    return -1;
}

void ChoosePictureFolder(LauncherSettings& settings, const std::string& folder) {
    // An empty folder leaves the earlier choice in place.
    if (folder.empty()) return;
    settings.imageFolder = folder;
    // A folder of this system, kept as its bytes: "/" ends it, so that no "\" or byte of its own is read as the
    // game's (Os::ToNativePath).
    if (folder.back() != '/') settings.imageFolder += '/';
}

int RunLauncher(void* /*instance*/, Korvo::ICore* core) {
    LauncherSettings& settings = GetLauncherSettings();
    for (int i = 0; i < 8; ++i) {
        // Zeroed on each pass, so without a core the line is an empty text.
        char buffer[256] = {};
        if (core) core->GetDeviceInfo(i, buffer, sizeof buffer);
        settings.deviceInfo[i] = buffer;
    }
    LauncherWindow window(settings, false);
    window.GetDialog().PostStartupInput();
    return window.Run();
}

}  // namespace Tavimora
