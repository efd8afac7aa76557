// The right-click menu's sheet (width, height, x, y in texels). The demo-media generator draws the demo sheet
// from this same table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kMenuSheetKey = "menu_00.png";
inline constexpr const char* kMenuSheetPath = "media/cg/sys/menu/menu_00.png";
inline constexpr int kMenuSheetSize = 1024;

inline const AtlasRow kMenuAtlas[] = {
    {"bt_ゲーム終了", 178, 184, 183, 175, kMenuSheetKey},
    {"bt_スキップ", 178, 184, 361, 175, kMenuSheetKey},
    {"bt_タイトルに戻る", 178, 184, 539, 175, kMenuSheetKey},
    {"bt_バックログを開く", 178, 184, 717, 175, kMenuSheetKey},
    {"bt_ポジション確認", 178, 184, 0, 358, kMenuSheetKey},
    {"bt_文字を隠す", 178, 184, 178, 359, kMenuSheetKey},
    {"bt_環境設定", 178, 184, 356, 359, kMenuSheetKey},
    {"フォーカス", 183, 183, 0, 175, kMenuSheetKey},
    {"右クリックベース", 1024, 175, 0, 0, kMenuSheetKey},
};

}  // namespace Tavimora
