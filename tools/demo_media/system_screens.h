// The demo media of the in-game system screens (menu, text history, save prompt, position chart, save and
// load, settings): their sheets drawn from the screens' own atlas tables, the pictures they load as files,
// their sounds and the voices of the demo history.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/atlas_row.h"

namespace DemoMedia {

// A picture of width x height whose pieces are the rows (one row covering it all for a single picture).
struct SystemPicture {
    std::string path;  // below the media folder, UTF-8
    int width, height;
    std::vector<Tavimora::AtlasRow> rows;
};

struct SystemTone {
    const char* path;
    float frequency;  // Hz
    int milliseconds;
};

const std::vector<SystemPicture>& SystemScreenPictures();
const std::vector<SystemTone>& SystemScreenTones();

}  // namespace DemoMedia
