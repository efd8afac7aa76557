// The demo media of the title and gallery screens (title menu, naming, client list, endings gallery,
// tutorial book): their sheets drawn from the screens' own tables, the pictures they load as files, their
// sounds, and the manual pages the game opens in the browser.
#pragma once

#include <filesystem>
#include <vector>

#include "system_screens.h"

namespace DemoMedia {

const std::vector<SystemPicture>& TitleScreenPictures();
const std::vector<SystemTone>& TitleScreenTones();
// The manual pages beside the program (the folder above the media folder); the number of files not written.
int WriteManualPages(const std::filesystem::path& media);

}  // namespace DemoMedia
