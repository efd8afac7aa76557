// The costume database: registering, looking up, unlocking, NEW marks and "costume.dat".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/app_fixture.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"
#include "heroine/costume_database_format.h"

namespace Tavimora::Testing {
namespace {

// Builds a small catalogue of category, costume, design and colour, then checks lookups, enabling,
// score values, coordinate rules, NEW marks and the saved file. Records are found by category and
// display name, while the separate key forms the media paths. Parents are registered before their
// children. Enabling works on registered records, and saving and loading carry that state through
// "costume.dat".
const std::string kTops = "12トップス";
const std::string kHair = "31ヘア";

class CostumeDatabase : public ::testing::Test {
protected:
    // A shirt with one design of three colours, and a long hair style with two designs.
    void SetUp() override {
        db_.AddCostumeParameter(kTops, "0010_シャツ", "shirt");
        // The costume is named by its display name here, not by the key "shirt" given above.
        db_.AddCostumeParameterDesign(kTops, "0010_シャツ", "shirt_a");
        for (const char* file : {"shirt_red", "shirt_blue", "shirt_green"}) {
            db_.AddCostumeParameterColor(kTops, "0010_シャツ", "shirt_a", "shirt", file);
        }
        db_.AddCostumeParameter(kHair, "0020_ロング", "long");
        db_.AddCostumeParameterDesign(kHair, "0020_ロング", "hair_long_a");
        // This design gets no colours, so the unlocking test can show that a design without any is
        // still found.
        db_.AddCostumeParameterDesign(kHair, "0020_ロング", "hair_long_b");
        db_.AddCostumeParameterColor(kHair, "0020_ロング", "hair_long_a", "long", "black");
    }
    std::vector<std::uint8_t> File() const {
        std::ifstream in(home_.ProductFolder() / "costume.dat", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Declared before db_, so it is set up first and outlives the database.
    TempHome home_;
    CAppCoordianteParameter db_{nullptr};
};

TEST_F(CostumeDatabase, RegisteredRecordsAndTheirPaths) {
    const CoordinateCostume& shirt = db_.FindCostume(kTops, "0010_シャツ");
    EXPECT_EQ(shirt.name, "0010_シャツ");
    EXPECT_EQ(shirt.modelPath, "media/3d/st/lumira/coordinate/shirt/shirt.mdl");
    EXPECT_EQ(shirt.thumbnail, "media/cg/sys/cos/thum/shirt.png");
    EXPECT_EQ(shirt.designs.at("shirt_a").image, "media/cg/sys/cos/design/shirt_a.png");
    // The last argument chooses what the index counts: 1 means all registered colours, 0 only
    // enabled ones. Nothing is enabled yet, but index 1 of red, blue, green still gives blue.
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 1, 1).swatchImage, "media/cg/sys/cos/color/shirt_blue.png");
    db_.AddExCostumeParameter(kTops, "0090_追加", "pack1");
    db_.AddExCostumeParameterDesign(kTops, "0090_追加", "pack1_a", "pack1");
    db_.AddExCostumeParameterColor(kTops, "0090_追加", "pack1_a", "pack1", "p_red");
    const CoordinateCostume& extra = db_.FindCostume(kTops, "0090_追加");
    EXPECT_EQ(extra.fromExtension, 1);
    EXPECT_EQ(extra.modelPath, "media/extension/pack1/coordinate/pack1/pack1.mdl");
    EXPECT_EQ(extra.designs.at("pack1_a").colors[0].texturePath, "media/extension/pack1/coordinate/pack1/p_red");
    // Adding again keeps the first record and its children.
    db_.AddCostumeParameter(kTops, "0010_シャツ", "other");
    EXPECT_EQ(db_.FindCostume(kTops, "0010_シャツ").key, "shirt");
    EXPECT_EQ(db_.GetColorCount(kTops, "0010_シャツ", "shirt_a", 1), 3);
    // Names come in byte order, whatever the order of registration.
    db_.AddCostumeParameter(kTops, "0005_タンク", "tank");
    std::vector<std::string> names;
    db_.GetCostumeNames(kTops, names, 1);
    EXPECT_EQ(names, (std::vector<std::string>{"0005_タンク", "0010_シャツ", "0090_追加"}));
    // An unknown category must also clear the list, which still holds the three names from above.
    db_.GetCostumeNames("99なし", names, 1);
    EXPECT_TRUE(names.empty());
}

TEST_F(CostumeDatabase, EnabledColoursAreCountedInOrder) {
    // Part of the texture name is enough: "blue" finds shirt_blue. Enabling a colour also enables
    // its design and costume, as the checks below show.
    EXPECT_EQ(db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_a", "blue"), 0);
    EXPECT_EQ(db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_a", "green"), 0);
    EXPECT_EQ(db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_a", "purple"), -1);
    EXPECT_EQ(db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_z", "red"), -1);
    // Among the enabled colours, blue is index 0 and green index 1; red is skipped.
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 1, 0).texturePath,
              "media/3d/st/lumira/coordinate/shirt/shirt_green");
    // Only two colours are enabled, so index 2 is past the end and gives the same shared empty
    // record as a lookup of unknown names.
    EXPECT_EQ(&db_.GetColor(kTops, "0010_シャツ", "shirt_a", 2, 0), &db_.GetColor("x", "y", "z", 0, 1));
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 3, 1).texturePath, "");
    EXPECT_EQ(db_.GetColorCount(kTops, "0010_シャツ", "shirt_a", 0), 2);
    EXPECT_EQ(db_.GetEnabledCostume(kTops, "0010_シャツ").enabled, 1);
    EXPECT_EQ(db_.GetEnabledDesign(kTops, "0010_シャツ", "shirt_a").key, "shirt_a");
    EXPECT_EQ(db_.GetEnabledCostume(kHair, "0020_ロング").name, "");
}

TEST_F(CostumeDatabase, ScoreValuesGoToTheFirstMatchingColour) {
    // "shirt_" occurs in all three texture names, so only the first, red at index 0, gets the 5;
    // blue stays at 0.
    db_.AddCostumeParameterMainstream(kTops, "0010_シャツ", "shirt_a", "shirt_", 5);
    // Client values are numbered from 1 in the setter's name but from 0 in the array, so Client3
    // fills client[2].
    db_.AddCostumeParameterClient3(kTops, "0010_シャツ", "shirt_a", "green", 1.5f);
    db_.AddCostumeParameterPassive("99なし", "0010_シャツ", "shirt_a", "shirt_", 9);
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 0, 1).mainstream, 5);
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 1, 1).mainstream, 0);
    EXPECT_FLOAT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 2, 1).client[2], 1.5f);
}

TEST_F(CostumeDatabase, CoordinateRules) {
    // The category is unknown, yet the call still makes a row for ex_dress. That row is what sets
    // it apart from ex_other, which has none and is not exclusive.
    db_.SetCoordinateRule("ex_dress", "99なし", 1);
    EXPECT_EQ(db_.IsExclusiveCostume("ex_dress"), 1) << "a row of zeros allows no clothing";
    EXPECT_EQ(db_.IsExclusiveCostume("ex_other"), 0);
    // This category is kind 15, which does not count as clothing, so the costume stays exclusive;
    // allowing shoes below ends that.
    db_.SetCoordinateRule("ex_dress", "51パンツ", 1);
    EXPECT_EQ(db_.GetCoordinateRule("ex_dress", 15), 1);
    EXPECT_EQ(db_.IsExclusiveCostume("ex_dress"), 1);
    db_.SetCoordinateRule("ex_dress", "15シューズ", 1);
    EXPECT_EQ(db_.IsExclusiveCostume("ex_dress"), 0);
    EXPECT_EQ(db_.GetCoordinateRule("ex_dress", 9), 0);
    EXPECT_EQ(db_.GetCoordinateRule("ex_none", 3), 0);
    db_.SetRemovedCoordinateParameter(3, 1, 2, 3, 4, 0.5f, 0.25f, 0.125f);
    EXPECT_EQ(db_.GetRemovedCoordinateParameter(3).active, 3);
    EXPECT_EQ(db_.GetRemovedCoordinateParameter(20).active, 0);
}

TEST_F(CostumeDatabase, UnlockingADesignByItsModel) {
    // The last argument 1 only asks whether the design could be unlocked; 0 unlocks it.
    EXPECT_EQ(db_.UnlockDesign("hair_long_b", 1), 1);
    EXPECT_EQ(db_.FindCostume(kHair, "0020_ロング").enabled, 0) << "a test changes nothing";
    EXPECT_EQ(db_.UnlockDesign("hair_long_a", 0), 1);
    EXPECT_EQ(db_.FindCostume(kHair, "0020_ロング").enabled, 1);
    // Unlocking also enables the design's colours, here the single black one.
    EXPECT_EQ(db_.GetColorCount(kHair, "0020_ロング", "hair_long_a", 0), 1);
    EXPECT_EQ(db_.UnlockDesign("hair_long_a", 0), 0) << "already unlocked";
    // The category comes from the model's own kind: a design of that name elsewhere is not found, and
    // models of no handed-out kind find nothing.
    db_.AddCostumeParameter("12トップス", "0090_ロング", "in_long");
    db_.AddCostumeParameterDesign("12トップス", "0090_ロング", "hair_long_c");
    EXPECT_EQ(db_.UnlockDesign("hair_long_c", 1), 0);
    EXPECT_EQ(db_.UnlockDesign("ex_hair_long_b", 0), 0);
    // The tail of a real design name, without the prefix that gives the kind, is not enough.
    EXPECT_EQ(db_.UnlockDesign("long_b", 0), 0);
}

TEST_F(CostumeDatabase, NewMarksAndSeen) {
    db_.EnableDesign(kTops, "0010_シャツ", "shirt_a");
    db_.UpdateNewFlags();
    EXPECT_EQ(db_.FindCostume(kTops, "0010_シャツ").newSummary, kNewCostume | kNewDesign | kNewColor);
    db_.MarkAllSeen();
    // Marking as seen shows in newSummary only after the flags are worked out again.
    db_.UpdateNewFlags();
    EXPECT_EQ(db_.FindCostume(kTops, "0010_シャツ").newSummary, 0);
    db_.AddExCostumeParameter(kTops, "0090_追加", "pack1");
    // The design has no colours, so the summary below lacks kNewColor.
    db_.AddExCostumeParameterDesign(kTops, "0090_追加", "pack1_a", "pack1");
    db_.EnableExtensionCostumes();
    db_.UpdateNewFlags();
    EXPECT_EQ(db_.FindCostume(kTops, "0090_追加").newSummary, kNewCostume | kNewDesign);
    EXPECT_EQ(db_.FindCostume(kHair, "0020_ロング").enabled, 0) << "built-in costumes are not touched";
}

TEST_F(CostumeDatabase, TheFileHoldsEveryColourOfEnabledDesigns) {
    db_.Load();
    EXPECT_EQ(db_.Save(), 0);
    EXPECT_EQ(File(), (std::vector<std::uint8_t>{0, 0, 0, 0})) << "nothing enabled";
    // Red and blue are enabled and green is not, but all three are written because their design is
    // enabled; green is record 2.
    db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_a", "red");
    db_.SetEnabledCostume(kTops, "0010_シャツ", "shirt_a", "blue");
    ASSERT_EQ(db_.Save(), 0);
    std::vector<CostumeDatRecord> records;
    std::string why;
    ASSERT_TRUE(ReadCostumeDat(File(), records, why)) << why;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].colorEnabled, 0u) << "a disabled colour of an enabled design is written";
    EXPECT_EQ(records[0].category, kTops);
}

TEST_F(CostumeDatabase, LoadingSetsOnlyRegisteredRecords) {
    // One record per case: an unknown category that is skipped, a full match on shirt_blue, and a
    // known costume with an unknown design, where only the costume is set.
    std::vector<CostumeDatRecord> records = {
        {"99なし", "x", 1, 1, "x_a", 1, 1, "t", 1, 1},
        {kTops, "0010_シャツ", 1, 1, "shirt_a", 1, 0, "media/3d/st/lumira/coordinate/shirt/shirt_blue", 1, 1},
        {kHair, "0020_ロング", 1, 0, "hair_long_z", 1, 1, "t", 1, 1},
    };
    // The stream below cannot create a missing folder, so this comes first.
    std::filesystem::create_directories(home_.ProductFolder());
    const RecordBytes bytes = WriteCostumeDat(records);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Load reads them.
    std::ofstream(home_.ProductFolder() / "costume.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Gives index 3 the same texture path as index 1, to show that a record stops at its first
    // match.
    db_.AddCostumeParameterColor(kTops, "0010_シャツ", "shirt_a", "shirt", "shirt_blue");
    ASSERT_EQ(db_.Load(), 0);
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 1, 1).enabled, 1);
    EXPECT_EQ(db_.GetColor(kTops, "0010_シャツ", "shirt_a", 3, 1).enabled, 0) << "only the first match";
    EXPECT_EQ(db_.FindCostume(kTops, "0010_シャツ").designs.at("shirt_a").seen, 0);
    EXPECT_EQ(db_.FindCostume(kHair, "0020_ロング").enabled, 1) << "the costume is found, its design is not";
    EXPECT_EQ(db_.FindCostume(kHair, "0020_ロング").designs.at("hair_long_a").enabled, 0);
}

TEST_F(CostumeDatabase, ClearingRemovesTheCatalogueOnly) {
    db_.SetCoordinateRule("ex", "12トップス", 1);
    db_.ClearCostumeParameter();
    EXPECT_EQ(db_.FindCategory(kTops).costumes.size(), 0u);
    // Rules are kept apart from the catalogue: kind 4 is 12トップス, and its rule survives the
    // clearing.
    EXPECT_EQ(db_.GetCoordinateRule("ex", 4), 1);
}

}  // namespace
}  // namespace Tavimora::Testing
