// The genre table and the category keys of the part kinds.
#include <gtest/gtest.h>

#include "heroine/costume_constants.h"

namespace Tavimora::Testing {
namespace {

// Checks the lookups between part kinds, genre rows and category keys. Several kinds share a row:
// 0, 8 and 15 all give the outerwear one.
TEST(CostumeConstants, RowsOfPartKinds) {
    const struct {
        int kind;
        const char* key;
        int mayBeEmpty;
    } cases[] = {
        {9, "16エクストラ", 1}, {0, "11アウター", 1}, {8, "11アウター", 1}, {15, "11アウター", 1},
        {4, "12トップス", 0},   {5, "13ボトムス", 0}, {1, "31ヘア", 0},     {2, "41スキン", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetGenreRow(c.kind).categoryKey, c.key) << c.kind;
        EXPECT_EQ(GetGenreRow(c.kind).mayBeEmpty, c.mayBeEmpty) << c.kind;
    }
    EXPECT_EQ(&GetGenreRow(9), &kGenreTable[5]);
}

TEST(CostumeConstants, CategoryKeysSortInTableOrder) {
    for (int i = 1; i < kGenreRowCount; ++i) {
        EXPECT_LT(std::string(kGenreTable[i - 1].categoryKey), std::string(kGenreTable[i].categoryKey)) << i;
    }
    // The two directions are not inverse: this category gives kind 15, but the genre row of kind
    // 15 is 11アウター.
    EXPECT_EQ(GetPartKindOfCategory("51パンツ"), 15);
    // 0 is also a real kind in the table above, so the result alone does not tell a miss.
    EXPECT_EQ(GetPartKindOfCategory("16エクストラ"), 0) << "the extra costume has no rule kind";
    EXPECT_EQ(GetCategoryKeyOfPart(8), nullptr);
}

}  // namespace
}  // namespace Tavimora::Testing
