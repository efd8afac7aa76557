// The client list's two sheets "cliant_00.png" and "cliant_01.png": 106 pieces (background, close button,
// 41 portraits, 41 order strips, highlight frames, result digits and grades) and the 41 portrait cells. The
// demo-media generator draws the demo sheets from this same table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kClientSheet0 = "cliant_00.png";
inline constexpr const char* kClientSheet1 = "cliant_01.png";
inline constexpr const char* kClientSheet0Path = "media/cg/sys/extra/cliant/cliant_00.png";
inline constexpr const char* kClientSheet1Path = "media/cg/sys/extra/cliant/cliant_01.png";
inline constexpr int kClientSheetSize = 1024;
inline constexpr int kClientCount = 41;

// "client001", "order023": a name and a three-digit number.
inline std::string ClientPieceName(const char* prefix, int k) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", k % 1000);
    return prefix + std::string(number);
}

inline std::vector<AtlasRow> ClientlistAtlas() {
    std::vector<AtlasRow> rows;
    rows.push_back({"背景ベース", 1024, 576, 0, 0, kClientSheet0});
    rows.push_back({"bt_閉じるoff", 92, 19, 649, 960, kClientSheet0});
    rows.push_back({"bt_閉じるon", 92, 19, 741, 960, kClientSheet0});
    rows.push_back({"bt_閉じるover", 92, 19, 833, 960, kClientSheet0});
    for (int k = 1; k <= kClientCount; ++k) {
        AtlasRow r{ClientPieceName("client", k), 76, 76, 0, 0, kClientSheet1};
        if (k <= 5) {
            r.x = 943, r.y = 576 + 76 * (k - 1), r.file = kClientSheet0;
        } else if (k <= 25) {
            r.x = 649 + 76 * ((k - 6) % 4), r.y = 76 * ((k - 6) / 4);
        } else if (k <= 32) {
            r.x = 483 + 76 * (k - 26), r.y = 380;
        } else if (k <= 38) {
            r.x = 76 * (k - 33), r.y = 400;
        } else {
            r.x = 456 + 76 * (k - 39), r.y = 456;
        }
        rows.push_back(r);
    }
    rows.push_back({"list_name", 483, 20, 0, 380, kClientSheet1});
    for (int k = 1; k <= kClientCount; ++k) {
        if (k <= 22) {
            rows.push_back({ClientPieceName("order", k), 649, 20, 0, 576 + 20 * (k - 1), kClientSheet0});
        } else {
            rows.push_back({ClientPieceName("order", k), 649, 20, 0, 20 * (k - 23), kClientSheet1});
        }
    }
    rows.push_back({"アイコン選択_on", 76, 76, 684, 456, kClientSheet1});
    rows.push_back({"アイコン選択_over", 76, 76, 760, 456, kClientSheet1});
    const int digitX[11] = {943, 961, 979, 997, 925, 649, 667, 685, 703, 721, 739};
    const int digitY[11] = {956, 956, 956, 956, 960, 979, 979, 979, 979, 979, 979};
    for (int d = 0; d < 10; ++d) {
        rows.push_back({"リザルト数字_" + std::to_string(d), 18, 24, digitX[d], digitY[d], kClientSheet0});
    }
    rows.push_back({"リザルト数字_％", 18, 24, digitX[10], digitY[10], kClientSheet0});
    const char* grades[6] = {"A", "B", "C", "D", "S", "SS"};
    const int gradeX[6] = {649, 796, 649, 796, 649, 796};
    const int gradeY[6] = {576, 576, 704, 704, 832, 832};
    for (int g = 0; g < 6; ++g) rows.push_back({std::string("評価") + grades[g], 147, 128, gradeX[g], gradeY[g], kClientSheet0});
    return rows;
}

struct ClientCellPosition {
    int x, y;
};

// Where a client's order strip and request picture stand: the picture, drawn after the strip, lies over the
// strip's left end.
inline constexpr ClientCellPosition kClientOrderStripAt{181, 314};
inline constexpr ClientCellPosition kClientRequestAt{5, 324};

// Cell k - 1 of client k.
inline ClientCellPosition ClientCell(int index) {
    const int lines[4][2] = {{0, 33}, {12, 96}, {23, 159}, {35, 222}};  // first cell, y
    int line = 3;
    while (line > 0 && index < lines[line][0]) --line;
    const int j = index - lines[line][0];
    const int base = line % 2 == 0 ? 60 : 98;
    // x alternates between base + 151 (j / 2) and base + 75 + 151 (j / 2), as the layout's cells do.
    const int x0[12] = {0, 75, 151, 226, 302, 377, 453, 528, 604, 679, 755, 830};
    return {base + x0[j], lines[line][1]};
}

}  // namespace Tavimora
