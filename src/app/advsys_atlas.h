// The pieces of the adventure mode's system sheet (registered as "advsys"): the five system buttons with
// their labels, the three choice-button images and the two text-wait icons. The demo-media generator draws
// the demo sheet from this same table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kAdvsysSheetKey = "advsys";
inline constexpr const char* kAdvsysSheetPath = "media/cg/sys/adv/advparts00.png";
inline constexpr int kAdvsysSheetSize = 1024;

inline const AtlasRow kAdvsysAtlas[] = {
    // System buttons: back to the title, skip, auto, hide window, menu (off, over, on; labels as the on image).
    {"title_off", 93, 47, 325, 0, kAdvsysSheetKey},
    {"title_over", 93, 47, 325, 47, kAdvsysSheetKey},
    {"title_on", 93, 47, 418, 0, kAdvsysSheetKey},
    {"skip_off", 85, 47, 325, 282, kAdvsysSheetKey},
    {"skip_over", 90, 47, 325, 141, kAdvsysSheetKey},
    {"skip_on", 90, 47, 415, 94, kAdvsysSheetKey},
    {"auto_off", 85, 47, 325, 329, kAdvsysSheetKey},
    {"auto_over", 90, 47, 325, 235, kAdvsysSheetKey},
    {"auto_on", 90, 47, 415, 188, kAdvsysSheetKey},
    {"hide_off", 85, 47, 415, 235, kAdvsysSheetKey},
    {"hide_over", 90, 47, 325, 94, kAdvsysSheetKey},
    {"hide_on", 90, 47, 418, 47, kAdvsysSheetKey},
    {"menu_off", 85, 47, 410, 282, kAdvsysSheetKey},
    {"menu_over", 90, 47, 325, 188, kAdvsysSheetKey},
    {"menu_on", 90, 47, 415, 141, kAdvsysSheetKey},
    // Choice buttons.
    {"choice_off", 325, 155, 0, 0, kAdvsysSheetKey},
    {"choice_on", 325, 155, 0, 155, kAdvsysSheetKey},
    {"choice_over", 325, 155, 0, 310, kAdvsysSheetKey},
    // Text-wait icons.
    {"icon_0", 33, 32, 410, 329, kAdvsysSheetKey},
    {"icon_1", 33, 32, 443, 329, kAdvsysSheetKey},
};

}  // namespace Tavimora
