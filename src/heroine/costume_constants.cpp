/*
 * Holds the fixed tables that link part kinds with their category keys and searches them row by
 * row. The genre table describes the categories of the screens, while the second table serves key
 * lookups in both directions. The two differ in their kinds: extra costumes appear only in the
 * first, pants only in the second. A new kind may therefore need a row in both.
 */
#include "heroine/costume_constants.h"

namespace Tavimora {

const CostumeCategoryRow kGenreTable[kGenreRowCount] = {
    {kPartOuter, "11アウター", 1},  {kPartTops, "12トップス", 0},   {kPartBottoms, "13ボトムス", 0},
    {kPartLeggings, "14レギンス", 1}, {kPartShoes, "15シューズ", 1},  {kPartExtra, "16エクストラ", 1},
    {kPartHead, "21ヘッド", 1},      {kPartFace, "22フェイス", 1},    {kPartNeck, "23ネック", 1},
    {kPartArm, "24ブレス", 1},       {kPartWaist, "25ウエスト", 1},   {kPartHair, "31ヘア", 0},
    {kPartSkin, "41スキン", 0},
};

const char* const kCostumeNotUsed = "アイテム_使用しない";
const char* const kCostumeSkin = "スキン";

namespace {

// The category keys the coordinate rules and the unlocking of designs use (no extra costume, and the
// pants that only the rules know).
struct CategoryOfPart {
    int partKind;
    const char* categoryKey;
};
constexpr CategoryOfPart kCategoryOfPart[] = {
    {kPartOuter, "11アウター"}, {kPartTops, "12トップス"},   {kPartBottoms, "13ボトムス"},
    {kPartLeggings, "14レギンス"}, {kPartShoes, "15シューズ"}, {kPartHead, "21ヘッド"},
    {kPartFace, "22フェイス"},    {kPartNeck, "23ネック"},     {kPartArm, "24ブレス"},
    {kPartWaist, "25ウエスト"},   {kPartHair, "31ヘア"},       {kPartSkin, "41スキン"},
    {kPartPants, "51パンツ"},
};

}  // namespace

const CostumeCategoryRow& GetGenreRow(int partKind) {
    for (const CostumeCategoryRow& row : kGenreTable) {
        if (row.partKind == partKind) return row;
    }
    // Callers get a valid row for an unlisted kind too: kPartPants reads as the outerwear row.
    return kGenreTable[0];
}

const char* GetCategoryKeyOfPart(int partKind) {
    for (const CategoryOfPart& entry : kCategoryOfPart) {
        if (entry.partKind == partKind) return entry.categoryKey;
    }
    return nullptr;
}

// No part kind has the value 0, so SetCoordinateRule can take it as "no such category".
int GetPartKindOfCategory(const std::string& categoryKey) {
    for (const CategoryOfPart& entry : kCategoryOfPart) {
        if (categoryKey == entry.categoryKey) return entry.partKind;
    }
    return 0;
}

}  // namespace Tavimora
