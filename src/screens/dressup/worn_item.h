// The dress-up screen's outfit records: one part kind of one take's outfit, and one take.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "heroine/costume_database.h"

namespace Tavimora {

// One part kind of an outfit.
struct WornItem {
    std::string costume;        // costume name in its category, or "アイテム_使用しない" / "スキン"
    std::string design;         // design name
    std::int32_t colorIndex = 0;  // among the design's enabled colours
    std::string costumeKey;     // the costume's model name, for the coordinate rules
    std::string modelPath;      // empty when nothing is worn
    std::string colorTexture;   // the colour's model texture path
    CoordinateColor color;      // copy of the chosen colour
    std::int32_t duplicate = 0;  // the costume and design are worn in another take too
    std::int32_t effective = 1;  // 0 when the take's set costume does not allow the kind
    std::int32_t changed = 0;    // differs from what was last put on the model
};

// One take of the coming shoot.
struct TakeOutfit {
    std::int32_t placeIndex = 0;  // into the place list (studio, beach, ... town)
    std::uint32_t timeCode = 0;
    std::map<int, WornItem> parts;  // the 13 part kinds
};

// The gains of one take: the four heroine parameters and the four client values.
struct TakeParameterSums {
    std::int32_t mainstream = 0, subculture = 0, active = 0, passive = 0;
    float client[4] = {0, 0, 0, 0};
};

// The part kinds of the screen, in the order they are always walked.
inline constexpr int kOutfitKinds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};

}  // namespace Tavimora
