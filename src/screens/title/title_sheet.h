// The title sheet "title_00.png", shared by the title menu and the naming screen: every button with its home
// and its three 75 x 75 regions, the guides, the disabled picture and the naming panel. The demo-media
// generator draws the demo sheet from these same tables.
#pragma once

#include <string>
#include <vector>

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kTitleSheetPath = "media/cg/sys/title/title_00.png";
inline constexpr int kTitleSheetSize = 1024;

struct TitleSheetButton {
    const char* name;
    const char* group;  // "" for the top level, else the group that opens it
    int x, y;           // home
    int offX, offY, overX, overY, onX, onY;
    int w, h;
};

// The menu's buttons in table order: the top level, then each group's items.
inline constexpr TitleSheetButton kTitleButtons[] = {
    {"game", "", 394, 193, 675, 393, 750, 393, 825, 393, 75, 75},
    {"free", "", 474, 193, 75, 248, 150, 248, 225, 248, 75, 75},
    {"list", "", 554, 193, 525, 266, 600, 266, 921, 300, 75, 75},
    {"name", "", 394, 273, 0, 323, 75, 323, 150, 323, 75, 75},
    {"config", "", 474, 273, 929, 75, 929, 150, 696, 168, 75, 75},
    {"exit", "", 554, 273, 75, 173, 150, 173, 225, 173, 75, 75},
    {"game_latest", "game", 394, 238, 300, 248, 375, 266, 450, 266, 75, 75},
    {"game_load", "game", 474, 238, 675, 318, 750, 318, 825, 318, 75, 75},
    {"game_new", "game", 554, 238, 225, 323, 300, 323, 375, 341, 75, 75},
    {"free_coord", "free", 394, 238, 300, 173, 921, 225, 696, 243, 75, 75},
    {"free_start", "free", 474, 238, 771, 243, 846, 243, 0, 248, 75, 75},
    {"list_client", "list", 394, 238, 771, 168, 846, 168, 0, 173, 75, 75},
    {"list_ending", "list", 474, 238, 525, 341, 600, 341, 900, 375, 75, 75},
};

// The small pictures of the open group (one region for all three states), all at (395, 190).
inline constexpr TitleSheetButton kTitleGuides[] = {
    {"guide_game", "game", 395, 190, 402, 110, 402, 110, 402, 110, 59, 39},
    {"guide_free", "free", 395, 190, 402, 32, 402, 32, 402, 32, 59, 39},
    {"guide_list", "list", 395, 190, 402, 71, 402, 71, 402, 71, 59, 39},
};

inline constexpr TitleSheetButton kTitleLinerNotes = {"linernotes", "", 23, 417, 402, 168, 598, 168, 500, 168, 98, 98};

// The picture of a disabled item (all three states) and the menu picture behind the buttons.
inline const AtlasRow kTitleDisabled{"disabled", 75, 75, 450, 341, "CTaskTitle_Texture"};
inline const AtlasRow kTitleGuidePicture{"guide", 192, 141, 210, 32, "CTaskTitle_Texture"};

// The naming screen's pieces of the same sheet.
inline const AtlasRow kNamingFrame{"naming_frame", 210, 141, 0, 32, "CTaskNaming_texture"};
inline const AtlasRow kNamingPanel{"naming_panel", 457, 168, 472, 0, "CTaskNaming_texture"};
inline const AtlasRow kNamingConfirmOff{"naming_confirm_off", 85, 25, 929, 0, "CTaskNaming_texture"};
inline const AtlasRow kNamingConfirmOn{"naming_confirm_on", 85, 25, 929, 25, "CTaskNaming_texture"};
inline const AtlasRow kNamingConfirmOver{"naming_confirm_over", 85, 25, 929, 50, "CTaskNaming_texture"};
inline const AtlasRow kNamingCaret{"naming_caret", 4, 28, 0, 800, "CTaskNaming_texture"};

// Every piece of the sheet as atlas rows (for the demo sheet): menu picture and naming panel first, so that the
// buttons are drawn over them where regions share texels.
inline std::vector<AtlasRow> TitleSheetRows() {
    std::vector<AtlasRow> rows = {kTitleGuidePicture, kNamingFrame, kNamingPanel, kNamingCaret, kTitleDisabled,
                                  kNamingConfirmOff,  kNamingConfirmOn, kNamingConfirmOver};
    auto add = [&rows](const TitleSheetButton& b) {
        const std::string name = b.name;
        if (b.offX == b.overX && b.offY == b.overY) {
            rows.push_back({name, b.w, b.h, b.offX, b.offY, ""});
            return;
        }
        rows.push_back({name + "_off", b.w, b.h, b.offX, b.offY, ""});
        rows.push_back({name + "_over", b.w, b.h, b.overX, b.overY, ""});
        rows.push_back({name + "_on", b.w, b.h, b.onX, b.onY, ""});
    };
    for (const TitleSheetButton& b : kTitleButtons) add(b);
    for (const TitleSheetButton& b : kTitleGuides) add(b);
    add(kTitleLinerNotes);
    return rows;
}

}  // namespace Tavimora
