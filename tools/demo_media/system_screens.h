// The demo media of the in-game system screens (menu, text history, save prompt, position chart, save and
// load, settings): their sheets drawn from the screens' own atlas tables, the pictures they load as files,
// their sounds and the voices of the demo history.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "look_draw.h"
#include "gamelib/atlas_row.h"

namespace DemoMedia {

// A picture of width x height whose pieces are the rows (one row covering it all for a single picture).
struct SystemPicture {
    std::string path;  // below the media folder, UTF-8
    int width, height;
    std::vector<Tavimora::AtlasRow> rows;
    // Draws a piece in a way of its own and says so; false (or no function) leaves it to the common look.
    std::function<bool(DemoLook::Surface&, const Tavimora::AtlasRow&)> draw = nullptr;
};

struct SystemTone {
    const char* path;
    float frequency;  // Hz
    int milliseconds;
};

const std::vector<SystemPicture>& SystemScreenPictures();
const std::vector<SystemTone>& SystemScreenTones();

}  // namespace DemoMedia
