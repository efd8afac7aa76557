// The save and load screen's sheet (width, height, x, y in texels), on "sava_00.png" in the screen's folder.
// The demo-media generator draws the demo sheet from this same table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kSaveLoadFolder = "media/cg/sys/save/";
inline constexpr const char* kSaveLoadSheet = "sava_00.png";
inline constexpr int kSaveLoadSheetSize = 1024;

inline const AtlasRow kSaveLoadAtlas[] = {
    {"bt_上off", 30, 29, 968, 576, kSaveLoadSheet},
    {"bt_上on", 30, 29, 912, 594, kSaveLoadSheet},
    {"bt_上over", 30, 29, 960, 605, kSaveLoadSheet},
    {"bt_下off", 30, 29, 990, 615, kSaveLoadSheet},
    {"bt_下on", 30, 29, 912, 623, kSaveLoadSheet},
    {"bt_下over", 30, 29, 960, 634, kSaveLoadSheet},
    {"mask", 788, 347, 0, 576, kSaveLoadSheet},
    {"nodata", 106, 25, 912, 672, kSaveLoadSheet},
    {"ttl_保存", 120, 19, 788, 966, kSaveLoadSheet},
    {"ttl_読込", 120, 19, 0, 983, kSaveLoadSheet},
    {"スライダoff", 18, 39, 998, 576, kSaveLoadSheet},
    {"スライダon", 18, 39, 942, 594, kSaveLoadSheet},
    {"スライダover", 18, 39, 942, 633, kSaveLoadSheet},
    {"バックログ_閉じるボタン", 124, 124, 788, 594, kSaveLoadSheet},
    {"バックログ_閉じるボタン_on", 124, 124, 788, 718, kSaveLoadSheet},
    {"バックログ_閉じるボタン_over", 124, 124, 788, 842, kSaveLoadSheet},
    {"ベース", 1024, 576, 0, 0, kSaveLoadSheet},
    {"ベースコロン", 180, 18, 788, 576, kSaveLoadSheet},
    {"選択中_on", 788, 30, 0, 923, kSaveLoadSheet},
    {"選択中_over", 788, 30, 0, 953, kSaveLoadSheet},
};

}  // namespace Tavimora
