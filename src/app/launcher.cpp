#include "app/launcher.h"

namespace Tavimora {

LauncherSettings& GetLauncherSettings() {
    static LauncherSettings settings;
    return settings;
}

int RunLauncher(void* /*instance*/, Korvo::ICore* core) {
    LauncherSettings& s = GetLauncherSettings();
    for (int i = 0; i < 8; ++i) {
        char buffer[256] = {};
        if (core) core->GetDeviceInfo(i, buffer, sizeof buffer);
        s.deviceInfo[i] = buffer;
    }
    // The dialog opens on quality "high", or on the previous settings when there are any.
    s.quality = 1;
    s.keepPrevious = s.configurationExists ? 1 : 0;
    // Only the configured size stays chosen.
    for (int& mark : s.sizes) {
        if (mark > 0) --mark;
    }
    return 1;
}

}  // namespace Tavimora
