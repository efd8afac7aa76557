// The pictures of the common dialog's sheet (width, height, x, y in texels). The demo-media generator draws
// the demo sheet from this same table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

// All rows of the table below carry this one path, so the whole dialog comes from a single
// picture.
inline constexpr const char* kDialogSheetPath = "media/cg/sys/dialog/dialog_00.png";
// All rectangles below end inside this many texels in both directions: the furthest right edge is
// 864 + 117 = 981, the lowest 633 + 104 = 737.
inline constexpr int kDialogSheetSize = 1024;

// Look positions up by name, not by counting rows of 35 texels: the button states stack down x =
// 810, but bt_はいover sits at 864, 592, because 810, 280 is covered by the picture at 745, 280.
inline const AtlasRow kDialogAtlas[] = {
    {"bt_OK_off", 117, 35, 810, 0, kDialogSheetPath},
    {"bt_OK_on", 117, 35, 810, 35, kDialogSheetPath},
    {"bt_OK_over", 117, 35, 810, 70, kDialogSheetPath},
    {"bt_いいえoff", 117, 35, 810, 105, kDialogSheetPath},
    {"bt_いいえon", 117, 35, 810, 140, kDialogSheetPath},
    {"bt_いいえover", 117, 35, 810, 175, kDialogSheetPath},
    {"bt_はいoff", 117, 35, 810, 210, kDialogSheetPath},
    {"bt_はいon", 117, 35, 810, 245, kDialogSheetPath},
    {"bt_はいover", 117, 35, 864, 592, kDialogSheetPath},
    {"txt_ゲーム終了", 216, 104, 529, 280, kDialogSheetPath},
    {"txt_コーディネイト", 216, 104, 745, 280, kDialogSheetPath},
    {"txt_セーブ", 216, 104, 529, 384, kDialogSheetPath},
    {"txt_セーブ完了", 216, 104, 745, 384, kDialogSheetPath},
    {"txt_セーブ確認", 216, 104, 529, 488, kDialogSheetPath},
    {"txt_タイトル", 216, 104, 745, 488, kDialogSheetPath},
    {"txt_デフォルト", 216, 104, 0, 529, kDialogSheetPath},
    {"txt_ロード", 216, 104, 216, 529, kDialogSheetPath},
    {"txt_上書き保存", 216, 104, 432, 592, kDialogSheetPath},
    {"txt_撮影をやり直す", 216, 104, 648, 592, kDialogSheetPath},
    {"txt_衣装重複", 216, 104, 0, 633, kDialogSheetPath},
    {"台座", 281, 280, 529, 0, kDialogSheetPath},
    {"右クリックベース", 529, 529, 0, 0, kDialogSheetPath},
};

}  // namespace Tavimora
