// The text history's sheet (width, height, x, y in texels). The demo-media generator draws the demo sheet from
// this same table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kBacklogSheetKey = "backlog_00.png";
inline constexpr const char* kBacklogSheetPath = "media/cg/sys/backlog/backlog_00.png";
inline constexpr int kBacklogSheetSize = 1024;

inline const AtlasRow kBacklogAtlas[] = {
    {"bt_上off", 30, 29, 976, 0, kBacklogSheetKey},
    {"bt_上on", 30, 29, 976, 29, kBacklogSheetKey},
    {"bt_上over", 30, 29, 940, 35, kBacklogSheetKey},
    {"bt_下off", 30, 29, 970, 58, kBacklogSheetKey},
    {"bt_下on", 30, 29, 940, 64, kBacklogSheetKey},
    {"bt_下over", 30, 29, 970, 87, kBacklogSheetKey},
    {"スライダoff", 18, 39, 1006, 0, kBacklogSheetKey},
    {"スライダon", 18, 39, 1006, 39, kBacklogSheetKey},
    {"スライダover", 18, 39, 1000, 78, kBacklogSheetKey},
    {"バックログ_ベース", 692, 525, 0, 0, kBacklogSheetKey},
    {"バックログ_ボイスアイコン", 36, 35, 940, 0, kBacklogSheetKey},
    {"バックログ_閉じるボタン", 124, 124, 692, 0, kBacklogSheetKey},
    {"バックログ_閉じるボタン_on", 124, 124, 816, 0, kBacklogSheetKey},
    {"バックログ_閉じるボタン_over", 124, 124, 692, 124, kBacklogSheetKey},
    {"mask", 600, 452, 0, 525, kBacklogSheetKey},
};

}  // namespace Tavimora
