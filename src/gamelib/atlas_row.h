// One piece of an image sheet, as the screens' constant tables describe their sheets. Header-only, so that the
// demo-media generator draws the sheets from the very tables the game cuts them with.
#pragma once

#include <string>

namespace Tavimora {

struct AtlasRow {
    std::string name;  // the image name the controls use, unique within a table
    int w = 0;         // size of the piece in pixels
    int h = 0;
    int x = 0;         // top-left corner of the piece in the sheet
    int y = 0;
    std::string file;  // the sheet: texture key and file name relative to a search folder
};

}  // namespace Tavimora
