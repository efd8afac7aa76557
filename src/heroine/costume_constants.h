// The outfit vocabulary shared by the costume database, the heroine model and the dress-up screens:
// part kinds, category keys, the genre table and the record of one worn part.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Tavimora {

// Part kinds of the heroine's outfit (8 is not used; 15 stands for every kind in the coordinate rules).
enum PartKind {
    kPartHair = 1,
    kPartSkin = 2,
    kPartOuter = 3,
    kPartTops = 4,
    kPartBottoms = 5,
    kPartLeggings = 6,
    kPartShoes = 7,
    kPartExtra = 9,
    kPartHead = 10,
    kPartFace = 11,
    kPartNeck = 12,
    kPartArm = 13,
    kPartWaist = 14,
    kPartPants = 15,
};

// One row of the genre table: a category of the dress-up screens in their order.
struct CostumeCategoryRow {
    std::int32_t partKind;
    const char* categoryKey;  // Shift-JIS
    std::int32_t mayBeEmpty;  // 1: the category may be left empty
};

constexpr int kGenreRowCount = 13;
extern const CostumeCategoryRow kGenreTable[kGenreRowCount];

// The first row of the part kind; row 0 when no row has it.
const CostumeCategoryRow& GetGenreRow(int partKind);

// The category key of a part kind as the costume database and the coordinate rules know it
// ("51パンツ" for kind 15); null for a kind without a category (0, 8, and others).
const char* GetCategoryKeyOfPart(int partKind);
// The part kind of a category key; 0 for a key outside the vocabulary.
int GetPartKindOfCategory(const std::string& categoryKey);

// The entry that stands for wearing nothing of a category.
extern const char* const kCostumeNotUsed;
// The costume name of the leggings and shoes lists that the dress-up screens treat apart.
extern const char* const kCostumeSkin;

// One part in the books of the heroine model: two records are equal when their model files and colour
// textures are.
struct PartRecord {
    std::int32_t flag = 0;     // 1 once recorded as worn
    std::string key;           // part file, e.g. "hair_front.mdl"
    std::string modelFile;     // path of the part's model
    std::string colorTexture;  // path of its colour texture, without extension
    bool operator==(const PartRecord& o) const {
        return modelFile == o.modelFile && colorTexture == o.colorTexture;
    }
    void Clear() { *this = PartRecord(); }
};

// One complete outfit.
struct CoordinateSet {
    std::map<int, PartRecord> parts;
    std::string skinTexture;
};

namespace OutfitNames {

// Whether an outfit file or bone name holds `piece`: the names carry their part, side and variant as pieces.
inline bool Contains(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

}  // namespace OutfitNames

}  // namespace Tavimora
