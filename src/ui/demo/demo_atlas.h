// The demo screen's pictures: pieces of the common dialog's sheet of the demo media (its buttons, and below
// the dialog's own pictures the list, scroll track and dialog plates the demo media draw for this screen).
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

// Gives names to pieces of one picture sheet, so that widgets ask for a picture by name and not by
// rectangle. CTaskUiDemo::Init registers the table with its CUiResource, where sprites look names
// up. A button given radio_off cuts the last three letters and adds on or over, so the spellings
// of one picture must share their stem.
inline constexpr const char* kUiDemoSheet = "media/cg/sys/dialog/dialog_00.png";

// A row holds name, width, height, left, top and sheet: radio_on is 117 by 35 pixels cut at (810,
// 35). Names may share pixels, as open_off and bt確認YES_off do. The sizes must agree with the
// layout in Init, for example the 40-pixel rows and the 160-pixel mask.
inline const AtlasRow kUiDemoAtlas[] = {
    {"radio_off", 117, 35, 810, 0, kUiDemoSheet},
    {"radio_on", 117, 35, 810, 35, kUiDemoSheet},
    {"radio_over", 117, 35, 810, 70, kUiDemoSheet},
    {"open_off", 117, 35, 810, 210, kUiDemoSheet},
    {"open_on", 117, 35, 810, 245, kUiDemoSheet},
    {"open_over", 117, 35, 864, 592, kUiDemoSheet},
    {"row0_off", 216, 40, 244, 740, kUiDemoSheet},
    {"row1_off", 216, 40, 244, 780, kUiDemoSheet},
    {"row2_off", 216, 40, 244, 820, kUiDemoSheet},
    {"row3_off", 216, 40, 244, 860, kUiDemoSheet},
    {"row4_off", 216, 40, 460, 740, kUiDemoSheet},
    {"row5_off", 216, 40, 460, 780, kUiDemoSheet},
    {"row6_off", 216, 40, 460, 820, kUiDemoSheet},
    {"row7_off", 216, 40, 460, 860, kUiDemoSheet},
    {"row_on", 216, 40, 676, 740, kUiDemoSheet},
    {"row_over", 216, 40, 676, 780, kUiDemoSheet},
    {"list_mask", 216, 160, 0, 740, kUiDemoSheet},
    {"list_cursor", 8, 40, 864, 592, kUiDemoSheet},
    {"sb_track", 20, 160, 220, 740, kUiDemoSheet},
    {"sb_up_off", 20, 20, 810, 105, kUiDemoSheet},
    {"sb_up_on", 20, 20, 810, 140, kUiDemoSheet},
    {"sb_up_over", 20, 20, 810, 175, kUiDemoSheet},
    {"sb_down_off", 20, 20, 830, 105, kUiDemoSheet},
    {"sb_down_on", 20, 20, 830, 140, kUiDemoSheet},
    {"sb_down_over", 20, 20, 830, 175, kUiDemoSheet},
    {"sb_thumb_off", 20, 20, 810, 210, kUiDemoSheet},
    {"sb_thumb_on", 20, 20, 810, 245, kUiDemoSheet},
    {"sb_thumb_over", 20, 20, 864, 592, kUiDemoSheet},
    {"dlg_base", 529, 120, 0, 904, kUiDemoSheet},
    {"dlg_tail", 80, 120, 0, 904, kUiDemoSheet},
    {"bt確認YES_off", 117, 35, 810, 210, kUiDemoSheet},
    {"bt確認YES_on", 117, 35, 810, 245, kUiDemoSheet},
    {"bt確認YES_over", 117, 35, 864, 592, kUiDemoSheet},
    {"bt確認NO_off", 117, 35, 810, 105, kUiDemoSheet},
    {"bt確認NO_on", 117, 35, 810, 140, kUiDemoSheet},
    {"bt確認NO_over", 117, 35, 810, 175, kUiDemoSheet},
};

}  // namespace Tavimora
