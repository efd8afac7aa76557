// The endings gallery's sheet "end_00.png": the 19 places (icon, hover icon and title line of each), the
// highlight frame and the close button. The demo-media generator draws the demo sheet from this same table.
#pragma once

#include <string>
#include <vector>

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kEndingSheetKey = "CTaskEndinglist_Texture";
inline constexpr const char* kEndingSheetPath = "media/cg/sys/extra/end/end_00.png";
inline constexpr int kEndingSheetSize = 1024;
inline constexpr int kEndingPlaceCount = 19;  // 18 endings and the thank-you entry
inline constexpr int kEndingIconSize = 79;

struct EndingPlace {
    int x, y;
    int iconX, iconY, hoverX, hoverY, titleX, titleY;
};

inline constexpr EndingPlace kEndingPlaces[kEndingPlaceCount] = {
    {135, 110, 925, 0, 649, 19, 0, 24},    {219, 110, 728, 19, 807, 19, 0, 48},
    {304, 110, 886, 79, 649, 98, 0, 72},   {388, 110, 728, 98, 807, 98, 0, 96},
    {472, 110, 886, 158, 649, 177, 0, 120}, {556, 110, 728, 177, 807, 177, 0, 144},
    {641, 110, 886, 237, 649, 256, 0, 168}, {725, 110, 728, 256, 807, 256, 0, 192},
    {809, 110, 886, 316, 649, 335, 0, 360}, {135, 192, 728, 335, 807, 335, 0, 216},
    {219, 192, 886, 395, 649, 414, 0, 240}, {304, 192, 728, 414, 807, 414, 0, 264},
    {388, 192, 0, 456, 79, 456, 0, 288},    {472, 192, 158, 456, 237, 456, 0, 312},
    {556, 192, 316, 456, 395, 456, 0, 336}, {641, 192, 474, 456, 553, 456, 0, 384},
    {725, 192, 79, 535, 158, 535, 0, 0},    {809, 192, 886, 474, 632, 493, 0, 408},
    {893, 192, 790, 493, 0, 535, 0, 432},
};

inline const AtlasRow kEndingFrame{"frame", 79, 79, 711, 493, kEndingSheetKey};
inline const AtlasRow kEndingCloseOff{"bt_close_off", 92, 19, 649, 0, kEndingSheetKey};
inline const AtlasRow kEndingCloseOn{"bt_close_on", 92, 19, 741, 0, kEndingSheetKey};
inline const AtlasRow kEndingCloseOver{"bt_close_over", 92, 19, 833, 0, kEndingSheetKey};

// Every piece of the sheet as atlas rows (for the demo sheet).
inline std::vector<AtlasRow> EndingSheetRows() {
    std::vector<AtlasRow> rows = {kEndingFrame, kEndingCloseOff, kEndingCloseOn, kEndingCloseOver};
    for (int i = 0; i < kEndingPlaceCount; ++i) {
        const EndingPlace& p = kEndingPlaces[i];
        const std::string n = std::to_string(i);
        rows.push_back({"icon" + n, kEndingIconSize, kEndingIconSize, p.iconX, p.iconY, kEndingSheetKey});
        rows.push_back({"hover" + n, kEndingIconSize, kEndingIconSize, p.hoverX, p.hoverY, kEndingSheetKey});
        rows.push_back({"title" + n, 649, 24, p.titleX, p.titleY, kEndingSheetKey});
    }
    return rows;
}

}  // namespace Tavimora
