// The costume lists of the dress-up screen per part kind, over the demo wardrobe: list shapes, the NEW scan,
// resolving worn parts from their paths, and writing choices into worn items.
#include <gtest/gtest.h>

#include <algorithm>

#include "dressup_fixture.h"
#include "screens/dressup/dressup_atlas.h"
#include "ui/ui_resource.h"

namespace Tavimora::Testing {
namespace {

// Builds one costume list per call on the shared app_ and lets the tests read it back: its
// entries, its NEW scan, its lookup of worn parts by path, and its writing of choices. Each test
// prepares the wardrobe or the heroine first and then asks Info for the kind it needs. The atlas
// test at the end works on its tables alone, without this fixture.
class GenreCostumeInfoTest : public DressupFixture {
protected:
    // The pointer is borrowed: TearDown drops the reference, so a test must not release it. Two
    // calls with the same kind give two separate objects, each with its own cursor.
    CGenreCostumeInfo* Info(int kind) {
        auto* info = new CGenreCostumeInfo(app_);
        info->SetKind(kind);
        infos_.push_back(info);
        return info;
    }
    void TearDown() override {
        // The lists were built on app_, so they go before the base fixture tears down.
        for (CGenreCostumeInfo* info : infos_) info->Release();
        DressupFixture::TearDown();
    }
    std::vector<CGenreCostumeInfo*> infos_;
};

TEST_F(GenreCostumeInfoTest, ListsStartWithTheEntriesTheirKindOffers) {
    const struct {
        int kind;
        const char* first;  // nullptr: the category's first costume
        bool listsSkin;
    } cases[] = {
        {kPartOuter, kCostumeNotUsed, false}, {kPartTops, nullptr, false},    {kPartBottoms, nullptr, false},
        {kPartLeggings, kCostumeSkin, true},  {kPartShoes, kCostumeNotUsed, false}, {kPartExtra, kCostumeNotUsed, false},
        {kPartHead, kCostumeNotUsed, false},  {kPartHair, nullptr, false},    {kPartSkin, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CGenreCostumeInfo* info = Info(c.kind);
        ASSERT_GT(info->GetCostumeCount(), 0);
        const std::string first = info->GetCostumeName(0);
        if (c.first) {
            EXPECT_EQ(first, c.first);
        } else {
            EXPECT_FALSE(CGenreCostumeInfo::IsSpecialCostume(first)) << first;
        }
        const auto& names = info->GetCostumeNames();
        // Counting over the whole list, not just its head, also catches a bare-skin entry that
        // slipped in further down.
        EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kCostumeSkin)), c.listsSkin ? 1 : 0);
    }
    // Leg wear's first entry is the bare-skin costume shown with the none entry's picture.
    CGenreCostumeInfo* legs = Info(kPartLeggings);
    const CoordinateCostume* skin = legs->GetCostume(0);
    EXPECT_EQ(skin->nameImage, kCostumeNotUsed);
    EXPECT_EQ(skin->modelPath, CostumeModel("leg_skin"));
    EXPECT_EQ(Info(kPartTops)->GetCostumeCount(), 16);
    EXPECT_EQ(Info(kPartHead)->FindGenreRow(), 6);
    // Row 0 is also a real row, so a caller cannot tell this fallback from a match there.
    EXPECT_EQ(Info(8)->FindGenreRow(), 0) << "a kind in no row uses row 0";
}

TEST_F(GenreCostumeInfoTest, TheNewScanStopsAtTheFirstNewCostumeAndLeavesTheCursorThere) {
    app_->GetAppState()->UpdateNewMarks();
    CGenreCostumeInfo* outer = Info(kPartOuter);
    // HasNew moves the selection as it scans. Entry 0 has no mark and entry 1 is new, so it stops
    // with the cursor on 1.
    EXPECT_EQ(outer->HasNew(), 1);
    EXPECT_EQ(outer->GetSelectedCostume(), 1) << "the none entry carries no NEW bits";
    app_->GetAppState()->MarkCostumesSeen();
    app_->GetAppState()->UpdateNewMarks();
    CGenreCostumeInfo* seen = Info(kPartOuter);
    EXPECT_EQ(seen->HasNew(), 0);
    // With nothing new the scan runs through and leaves the cursor on the last entry, so a
    // selection that must survive has to be set after HasNew.
    EXPECT_EQ(seen->GetSelectedCostume(), seen->GetCostumeCount() - 1);
}

TEST_F(GenreCostumeInfoTest, FindByTextureResolvesCostumeDesignAndColourFromThePaths) {
    // A later costume on the tank top's model file, with a colour of its own.
    CAppCoordianteParameter* db = app_->GetCoordinateParameter();
    // The costume comes first, then its design, the design's colour, and the enabling, which
    // returns 0 on success. The list is made only afterwards, so it is built from the extended
    // wardrobe.
    db->AddCostumeParameter("12トップス", "0170_タンクトップ2", "in_tank");
    db->AddCostumeParameterDesign("12トップス", "0170_タンクトップ2", "in_tank_long");
    db->AddCostumeParameterColor("12トップス", "0170_タンクトップ2", "in_tank_long", "in_tank", "in_tank_10a");
    ASSERT_EQ(db->EnableDesign("12トップス", "0170_タンクトップ2", "in_tank_long"), 0);
    CGenreCostumeInfo* tops = Info(kPartTops);
    // The colour is an index within its design, not within the costume: in_tank_00c is the third
    // colour of in_tank, hence 2, while in_tank_03a opens in_tank_03, hence 0.
    const struct {
        const char* texture;
        int found;
        const char* costume;
        const char* design;
        int colour;
    } cases[] = {
        {"in_tank_00c", 1, "0030_タンクトップ", "in_tank", 2},
        {"in_tank_03a", 1, "0030_タンクトップ", "in_tank_03", 0},
        // Two costumes on one model file: the scan goes on past the first one's colours.
        {"in_tank_10a", 1, "0170_タンクトップ2", "in_tank_long", 0},
        {"in_tank_99z", 0, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        // Only the two paths are filled in, and the lookup has to supply the names, the index and
        // the colour record from them.
        WornItem item;
        item.modelPath = CostumeModel("in_tank");
        item.colorTexture = CostumeColour("in_tank", c.texture);
        EXPECT_EQ(tops->FindByTexture(item), c.found);
        // For a miss only the return value is checked; what the item then holds is left open.
        if (!c.found) continue;
        EXPECT_EQ(item.costume, c.costume);
        // Both costumes give this same key, so the key alone does not identify a costume; the
        // texture path decides.
        EXPECT_EQ(item.costumeKey, "in_tank");
        EXPECT_EQ(item.design, c.design);
        EXPECT_EQ(item.colorIndex, c.colour);
        EXPECT_EQ(item.color.texturePath, item.colorTexture);
    }
}

TEST_F(GenreCostumeInfoTest, SetWornItemWritesTheChoiceAndFlagsOnlyWhatChanged) {
    CGenreCostumeInfo* tops = Info(kPartTops);
    WornItem item;
    tops->SetWornItem(item, "0030_タンクトップ", "in_tank", 1);
    EXPECT_EQ(item.changed, 1);
    EXPECT_EQ(item.modelPath, CostumeModel("in_tank"));
    EXPECT_EQ(item.colorTexture, CostumeColour("in_tank", "in_tank_00b"));
    EXPECT_EQ(item.color.mainstream, 5);
    // The steps build on each other, so their order matters. The first repeats the write above and
    // changes nothing; the next ones alter the colour (1 to 2), the design and the costume; the
    // last, with empty names, takes the item off.
    const struct {
        const char* costume;
        const char* design;
        int colour;
        int changed;
    } steps[] = {
        {"0030_タンクトップ", "in_tank", 1, 0},   {"0030_タンクトップ", "in_tank", 2, 1},
        {"0030_タンクトップ", "in_tank_02", 0, 1}, {"0020_シャツ", "in_shirt", 0, 1},
        {"", "", 0, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.costume) + "/" + s.design);
        // Cleared by hand before each step, so that a 1 can only come from this call and not from
        // an earlier one.
        item.changed = 0;
        tops->SetWornItem(item, s.costume, s.design, s.colour);
        EXPECT_EQ(item.changed, s.changed);
    }
    EXPECT_EQ(item.costume, kCostumeNotUsed);
    EXPECT_TRUE(item.modelPath.empty());
    EXPECT_EQ(item.color.enabled, 0);
    // Bare skin in the leg wear takes the skin costume's first design and colour.
    CGenreCostumeInfo* legs = Info(kPartLeggings);
    WornItem leg;
    // The colour 3 asked for here is not kept: the item comes back with index 0.
    legs->SetWornItem(leg, kCostumeSkin, "", 3);
    EXPECT_EQ(leg.design, "leg_skin");
    EXPECT_EQ(leg.colorIndex, 0);
    EXPECT_EQ(leg.modelPath, CostumeModel("leg_skin"));
    EXPECT_EQ(leg.colorTexture, CostumeColour("leg_skin", "leg_skin_00a"));
}

TEST_F(GenreCostumeInfoTest, FillFromSavedReadsTheModelOrASavedOutfit) {
    DressEntry();
    CGenreCostumeInfo* tops = Info(kPartTops);
    CGenreCostumeInfo* outer = Info(kPartOuter);
    WornItem item;
    // A slot of -1 reads what the heroine wears now; the calls with 4 and 9 read saved outfits.
    EXPECT_EQ(tops->FillFromSaved(item, -1), 1);
    EXPECT_EQ(item.costume, "0010_Tシャツ");
    EXPECT_EQ(item.design, "in_tshirt");
    EXPECT_EQ(item.changed, 0);
    // Nothing worn of a kind gives the none item.
    WornItem none;
    // A leftover name shows that the call overwrites the item even when nothing of the kind is
    // worn.
    none.costume = "x";
    EXPECT_EQ(outer->FillFromSaved(none, -1), 1);
    EXPECT_EQ(none.costume, kCostumeNotUsed);
    EXPECT_TRUE(none.modelPath.empty());

    heroine_->AttachCoordinate(CostumeModel("in_tank"), CostumeColour("in_tank", "in_tank_00b"));
    heroine_->Remake();
    ASSERT_EQ(app_->GetAppState()->SaveMyCoordinate(4, heroine_->GetWornParts(), heroine_->GetSkinTextureName()), 1);
    // Back to the entry outfit with its T-shirt, so the tank top found below can only come from
    // slot 4, not from the model.
    DressEntry();
    WornItem saved;
    EXPECT_EQ(tops->FillFromSaved(saved, 4), 1);
    EXPECT_EQ(saved.costume, "0030_タンクトップ");
    EXPECT_EQ(saved.colorIndex, 1);
    WornItem empty;
    // The result is 1 here too, so it does not tell an empty slot from a filled one; the costume
    // name does.
    EXPECT_EQ(tops->FillFromSaved(empty, 9), 1) << "an empty slot reads as nothing worn";
    EXPECT_EQ(empty.costume, kCostumeNotUsed);
}

TEST(DressupAtlasTest, RowsResolveByNameWithTheFirstOfTwinNamesAndTheirBlanks) {
    CUiResource resource;
    resource.SetFolder(0, "media/cg/sys/cos/");
    resource.RegisterAtlas(kDressupAtlas, kDressupAtlasCount);
    EXPECT_EQ(kDressupAtlasCount, 268);
    EXPECT_EQ(kPositionAtlasCount, 16);
    const struct {
        const char* name;
        int count;
        const char* firstSheet;
    } names[] = {{"ico_NEW", 2, "schedule_00.png"}, {"bt_リクエスト確認on", 2, "schedule_00.png"},
                 {"スライダon_ドロップシャドウ ", 1, "dress_00.png"}, {"スライダon_ドロップシャドウ", 0, nullptr}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        int count = 0;
        const AtlasRow* first = nullptr;
        // Names are compared exactly, trailing blank included, and the earlier row counts as the
        // first. Swapping the two ico_NEW rows would therefore change the sheet found.
        for (const AtlasRow& row : kDressupAtlas) {
            if (row.name != n.name) continue;
            if (!first) first = &row;
            ++count;
        }
        EXPECT_EQ(count, n.count);
        if (first) {
            EXPECT_EQ(first->file, n.firstSheet);
        }
    }
    // No two rows of one sheet overlap, and every row lies inside its sheet.
    for (const AtlasRow& a : kDressupAtlas) {
        EXPECT_LE(a.x + a.w, kDressupSheetSize) << a.name;
        EXPECT_LE(a.y + a.h, kDressupSheetSize) << a.name;
        for (const AtlasRow& b : kDressupAtlas) {
            // A row is skipped against itself by address, since names may repeat. Rows of
            // different sheets may cover the same coordinates.
            if (&a == &b || a.file != b.file) continue;
            // The comparisons are strict, so rows may touch: one at x 0 with width 10 and one at x
            // 10 do not overlap, because 10 < 10 is false.
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << a.name << " / " << b.name;
        }
    }
}

}  // namespace
}  // namespace Tavimora::Testing
