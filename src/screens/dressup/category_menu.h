// The category board of the dress-up panel: one row per button of the FASHION, ACCESSARY and STYLE groups.
#pragma once

#include <cstdint>

namespace Tavimora {

struct CategoryMenuRow {
    std::int32_t id;         // the row's index for rows with a part kind, else -1
    const char* button;      // off picture of the button
    std::int32_t x, y;       // screen position
    const char* icon;        // category icon while the row is current
    const char* title;       // title of the small-category panel
    std::int32_t helpIndex;
    std::int32_t partKind;   // 0 for headers and saved-outfit rows
};

inline constexpr int kCategoryMenuRowCount = 20;
inline const CategoryMenuRow kCategoryMenu[kCategoryMenuRowCount] = {
    {-1, "fico_アウターoff", 48, 120, "", "", 23, 0},
    {1, "fico_アウターoff", 50, 120, "icoカテゴリ_アウター", "ttl_OUTER", 6, 3},
    {2, "fico_トップスoff", 50, 161, "icoカテゴリ_トップス", "ttl_TOPS", 7, 4},
    {3, "fico_ボトムスoff", 50, 202, "icoカテゴリ_ボトムス", "ttl_BOTTOMS", 8, 5},
    {4, "fico_レッグウエアoff", 50, 243, "icoカテゴリ_レッグウエアー", "ttl_LEG WEAR", 9, 6},
    {5, "fico_シューズoff", 50, 284, "icoカテゴリ_シューズ", "ttl_SHOES", 10, 7},
    {6, "fico_セットoff", 50, 325, "icoカテゴリ_セット衣装", "ttl_SETCOSTUME", 18, 9},
    {-1, "fico_アクセサリーoff", 50, 168, "", "", 22, 0},
    {8, "fico_頭飾りoff", 50, 168, "icoカテゴリ_頭飾り", "ttl_HEADDRESS", 11, 10},
    {9, "fico_顔飾りoff", 50, 209, "icoカテゴリ_顔飾り", "ttl_FACE", 12, 11},
    {10, "fico_首飾りoff", 50, 250, "icoカテゴリ_首飾り", "ttl_NECKLACE", 13, 12},
    {11, "fico_腕飾りoff", 50, 291, "icoカテゴリ_腕飾り", "ttl_WRIST", 14, 13},
    {12, "fico_その他off", 50, 332, "icoカテゴリ_その他", "ttl_OTHARS", 15, 14},
    {-1, "fico_マイコーデoff", 50, 209, "", "ttl_MYCODE", 21, 0},
    {-1, "fico_マイコーデoff", 50, 209, "icoカテゴリ_マイコーデの着用", "ttl_MYCODE", 0, 0},
    {-1, "fico_マイコ着用off", 53, 256, "icoカテゴリ_マイコーデの着用", "ttl_MYCODE", 0, 0},
    {-1, "fico_マイコ記録off", 53, 294, "icoカテゴリ_マイコーデの記録", "ttl_MYCODE", 0, 0},
    {-1, "fico_マイコ削除off", 53, 332, "icoカテゴリ_マイコーデの削除", "ttl_MYCODE", 0, 0},
    {18, "fico_髪型off", 50, 371, "icoカテゴリ_髪型", "ttl_HAIRSTYLE", 0, 1},
    {19, "fico_肌色off", 50, 412, "icoカテゴリ_肌色", "ttl_SKIN", 0, 2},
};

// The worn list's rows: category row and its y on the screen.
struct WornListRow {
    int row;
    int y;
};
inline constexpr WornListRow kWornListRows[] = {{1, 122},  {2, 145},  {3, 168},  {4, 191},  {5, 214},
                                                {6, 237},  {8, 279},  {9, 302},  {10, 325}, {11, 348},
                                                {12, 371}, {18, 413}, {19, 436}};

}  // namespace Tavimora
