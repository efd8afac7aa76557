// The start-up settings: what start-up fills before asking the player and reads back afterwards.
#pragma once

#include <array>
#include <string>

#include "korvo/core.h"

namespace Tavimora {

struct LauncherSettings {
    int fullScreen = 0;
    int quality = 1;           // 0 highest .. 3 low
    int keepPrevious = 0;      // 1: the last run's graphics settings stay
    int configurationExists = 0;
    std::array<int, 9> sizes{};  // 0 not supported, 1 supported (chosen), 2 supported and configured
    std::string imageFolder;
    std::string saveFolder;
    std::array<std::string, 8> deviceInfo;
};

// The launcher settings of this run (start-up fills them before RunLauncher and reads them back).
LauncherSettings& GetLauncherSettings();

// Asks the player for the start-up settings: 1 start, 0 quit. Without a dialog of our own (headless, and
// until the windowed one exists) it confirms "ゲームを起動する" with the stored values.
int RunLauncher(void* instance, Korvo::ICore* core);

}  // namespace Tavimora
