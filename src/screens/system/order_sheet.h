// The order sheet's picture "order_00.png" (width, height, x, y in texels), shared by the order sheet and the
// save prompt, which cut it by rectangle. The demo-media generator draws the demo sheet from this table.
#pragma once

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kOrderSheetFile = "order_00.png";
inline constexpr const char* kOrderSheetPath = "media/cg/sys/cos/order_00.png";
inline constexpr int kOrderSheetSize = 1024;

inline const AtlasRow kOrderSheetPieces[] = {
    {"strip", 1024, 145, 0, 0, kOrderSheetFile},
    {"strip mask", 1024, 145, 0, 145, kOrderSheetFile},
    {"sheet", 500, 228, 0, 290, kOrderSheetFile},
    {"question", 398, 35, 500, 290, kOrderSheetFile},
    {"OK off", 85, 25, 812, 325, kOrderSheetFile},
    {"OK over", 85, 25, 500, 358, kOrderSheetFile},
    {"OK on", 85, 25, 812, 350, kOrderSheetFile},
    {"save off", 104, 33, 604, 325, kOrderSheetFile},
    {"save over", 104, 33, 897, 356, kOrderSheetFile},
    {"save on", 104, 33, 708, 325, kOrderSheetFile},
    {"no-save off", 104, 33, 898, 290, kOrderSheetFile},
    {"no-save over", 104, 33, 500, 325, kOrderSheetFile},
    {"no-save on", 104, 33, 898, 323, kOrderSheetFile},
};

}  // namespace Tavimora
