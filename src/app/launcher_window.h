// The start-up settings window: the dialog's controls as data and its procedure, which drives the launcher
// settings through the rules of app/launcher.h.
#pragma once

#include <string>

#include "app/launcher.h"
#include "os/dialog.h"

namespace Tavimora {

// Where the launcher picture is read from, relative to the media root (350 x 200, 24-bit BMP).
inline constexpr const char* kLauncherPicture = "media/launcher.bmp";

// The dialog's template: its caption, size and controls in dialog units.
const Os::DialogTemplate& LauncherTemplate();

class LauncherWindow {
public:
    // Offscreen: drawn on a surface and fed only posted input (tests).
    LauncherWindow(LauncherSettings& settings, bool offscreen);
    // 1 start, 0 quit, Os::kDialogFailed without a window; offscreen Os::kDialogOpen once the input runs out.
    int Run() { return dialog_.Run(); }
    Os::Dialog& GetDialog() { return dialog_; }
    const LauncherView& GetView() const { return view_; }

private:
    void OnCommand(Os::Dialog& dialog, int command);
    void Fill(Os::Dialog& dialog);

    LauncherSettings& settings_;
    LauncherView view_;
    Os::Dialog dialog_;
};

}  // namespace Tavimora
