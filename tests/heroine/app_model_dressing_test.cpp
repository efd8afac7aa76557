// Dressing the generated heroine through the change queue: each part kind put on and taken off, colour
// changes of the worn file, curled hair, what garments hide of one another, high-heel leggings, the hip
// picture, failed loads and a heroine that is not loaded yet.
#include <functional>
#include <map>

#include "app_model_fixture.h"

namespace Tavimora::Testing {
namespace {

TEST(AppModelPartKind, PrefixOfTheFileName) {
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"a/b/hair_front.mdl", 1},        {"out_jacket.mdl", 3},         {"in_shirt.mdl", 4},
        {"bo_skirt.mdl", 5},              {"leg_tights.mdl", 6},         {"foot_pumps.mdl", 7},
        {"ex_velo.mdl", 9},               {"acs_head_ribbon.mdl", 10},   {"acs_face_x.mdl", 11},
        {"acs_neck_x.mdl", 12},           {"acs_armlet_gold.mdl", 13},   {"acs_body_belt.mdl", 14},
        {"acs_tail.mdl", 0},              {"hair_acs_head.mdl", 1},      {"inner.mdl", 0},
        {"out_/in_shirt.mdl", 4},         {"skin_normal.mdl", 0},        {"", 0},
        {"folder\\bo_skirt.mdl", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(CAppModel::GetPartKind(c.path), c.kind) << c.path;
    EXPECT_EQ(CAppModel::GetAccessoryPartKind("hair_front.mdl"), 0);
    EXPECT_EQ(CAppModel::GetAccessoryPartKind("x/acs_body_belt.mdl"), 14);
}

using AppModelDressingTest = HeroineFixture;

TEST_F(AppModelDressingTest, EachPartKindGoesOnAndComesOff) {
    for (const WardrobeRow& row : kWardrobe) {
        SCOPED_TRACE(row.key);
        Put(row.key);
        EXPECT_FALSE(Shown(row.object)) << "nothing shows before the rebuild";
        heroine_->Remake();
        ASSERT_TRUE(Shown(row.object));
        const PartRecord& worn = heroine_->GetWornParts().at(row.kind);
        EXPECT_EQ(worn.flag, 1);
        EXPECT_EQ(worn.key, std::string(row.key) + ".mdl");
        std::string file, texture;
        heroine_->GetWornPart(row.kind, file, texture);
        EXPECT_EQ(file, PartPath(row.key));
        EXPECT_EQ(texture, ColourOf(row.key));
        TakeOff(row.key);
        heroine_->Remake();
        EXPECT_FALSE(Has(row.object)) << "the part's file is erased";
        EXPECT_EQ(heroine_->GetWornParts().at(row.kind).flag, 0);
        EXPECT_TRUE(Shown("body")) << "her body stays";
    }
}

TEST_F(AppModelDressingTest, ColourVariantOfTheWornFileReloadsItWithTheNewPicture) {
    Put("bo_flare", 'a');
    heroine_->Remake();
    EXPECT_TRUE(Looks("bo_flare", "bo_flare", ColourOf("bo_flare", 'a') + ".png"));
    // The record of the kind is cleared first, so the same file is loaded again before its new picture.
    const unsigned revision = Resource()->Revision();
    Put("bo_flare", 'b');
    heroine_->Remake();
    EXPECT_GT(Resource()->Revision(), revision);
    EXPECT_TRUE(Looks("bo_flare", "bo_flare", ColourOf("bo_flare", 'b') + ".png"));
    EXPECT_TRUE(Looks("bo_flare_physx", "bo_flare_physx", ColourOf("bo_flare", 'b') + ".png"));
    EXPECT_TRUE(Shown("bo_flare_physx"));
    EXPECT_EQ(heroine_->GetWornParts().at(kPartBottoms).colorTexture, ColourOf("bo_flare", 'b'));
    // A removal after an attach of the same kind cancels the attach.
    Put("bo_skirt");
    TakeOff("bo_flare");
    EXPECT_TRUE(heroine_->GetPendingAttach().at(kPartBottoms).modelFile.empty());
    // Queued for removal and attach alike: nothing changes.
    heroine_->AttachCoordinate(PartPath("bo_flare"), ColourOf("bo_flare", 'b'));
    heroine_->Remake();
    EXPECT_TRUE(Shown("bo_flare_physx"));
    EXPECT_FALSE(Has("bo_skirt"));
    EXPECT_EQ(heroine_->GetWornParts().at(kPartBottoms).flag, 1);
}

TEST_F(AppModelDressingTest, QueueRulesOfRemovalAndAttach) {
    Put("in_tank");
    heroine_->Remake();
    // A second removal of the same kind keeps the first one.
    TakeOff("in_tank");
    heroine_->EraseMesh(PartPath("in_shirt"));
    EXPECT_EQ(heroine_->GetPendingRemoval().at(kPartTops).modelFile, PartPath("in_tank"));
    heroine_->Remake();
    EXPECT_FALSE(Has("in_tank"));
    // A file without a known prefix is queued under kind 0 and never worn.
    heroine_->AttachCoordinate("media/3d/st/lumira/coordinate/hair_front/strange.mdl", "");
    heroine_->Remake();
    for (const auto& [kind, record] : heroine_->GetWornParts()) EXPECT_EQ(record.flag, 0) << kind;
    // Every kind at once.
    Put("in_tank");
    Put("bo_skirt");
    heroine_->Remake();
    heroine_->RemoveCoordinate(15);
    heroine_->Remake();
    EXPECT_FALSE(Has("in_tank"));
    EXPECT_FALSE(Has("bo_skirt"));
}

TEST_F(AppModelDressingTest, CurledHairReplacesTheFrontHairWithTheSameColour) {
    Put("hair_front");
    heroine_->Remake();
    ASSERT_TRUE(Shown("hair_front"));
    Put("hair_curl", 'b');
    heroine_->Remake();
    EXPECT_TRUE(Shown("hair_curl"));
    EXPECT_TRUE(Shown("hair_front_curl"));
    EXPECT_TRUE(Looks("hair_front_curl", "hair_front_curl", ColourOf("hair_curl", 'b') + ".png"));
    TakeOff("hair_curl");
    heroine_->Remake();
    EXPECT_FALSE(Has("hair_curl"));
    EXPECT_FALSE(Has("hair_front_curl"));
}

TEST_F(AppModelDressingTest, OuterWearHidesTheBackOfTopsUnlessItIsTheCatHoodie) {
    Put("in_tank");
    heroine_->Remake();
    EXPECT_TRUE(MaterialShown("in_tank", "in_tank_back"));
    const struct {
        const char* outer;
        bool backShown;
    } cases[] = {{"out_jacket", false}, {"out_neko", true}};
    for (const auto& c : cases) {
        Put(c.outer);
        heroine_->Remake();
        EXPECT_EQ(MaterialShown("in_tank", "in_tank_back"), c.backShown) << c.outer;
        EXPECT_TRUE(MaterialShown("in_tank", "in_tank")) << c.outer;
        TakeOff(c.outer);
        heroine_->Remake();
        EXPECT_TRUE(MaterialShown("in_tank", "in_tank_back")) << "shown again without " << c.outer;
    }
}

TEST_F(AppModelDressingTest, PantLegsHideLegSectionsAndBootsHidePantLegs) {
    const struct {
        const char* bottoms;
        std::map<std::string, bool> legs;
    } cases[] = {
        {"bo_skirt", {{"leg1", true}, {"leg2", true}, {"leg3", true}, {"leg4", true}}},
        {"bo_pantshot", {{"leg1", false}, {"leg2", true}, {"leg3", true}, {"leg4", true}}},
        {"bo_pantslong", {{"leg1", false}, {"leg2", false}, {"leg3", false}, {"leg4", false}}},
    };
    for (const auto& c : cases) {
        Put(c.bottoms);
        heroine_->Remake();
        for (const auto& [section, shown] : c.legs) EXPECT_EQ(MaterialShown("body_leg", section), shown) << c.bottoms << " " << section;
    }
    // Long boots over long pants hide the third section of the pant legs (the demo's runs down to the ankle).
    Put("foot_longboots");
    heroine_->Remake();
    EXPECT_TRUE(MaterialShown("bo_pantslong", "bo_pantslong1"));
    EXPECT_TRUE(MaterialShown("bo_pantslong", "bo_pantslong2"));
    EXPECT_FALSE(MaterialShown("bo_pantslong", "bo_pantslong3"));
    // Taken off again, the long pants leave hidden no section that the hot pants still on leave bare.
    TakeOff("foot_longboots");
    TakeOff("bo_pantslong");
    heroine_->Remake();
    ASSERT_TRUE(Shown("bo_pantshot"));
    EXPECT_FALSE(MaterialShown("body_leg", "leg1"));
    for (const char* section : {"leg2", "leg3", "leg4"})
        EXPECT_TRUE(MaterialShown("body_leg", section)) << "after the long pants, " << section;
}

TEST_F(AppModelDressingTest, HighHeelsShowTheHighHeelLeggings) {
    Put("leg_tights");
    heroine_->Remake();
    EXPECT_TRUE(MaterialShown("leg_tights", "leg_tights"));
    EXPECT_FALSE(MaterialShown("leg_tights_highheel", "leg_tights_highheel"));
    Put("foot_pumps");
    heroine_->Remake();
    EXPECT_FALSE(MaterialShown("leg_tights", "leg_tights"));
    EXPECT_TRUE(MaterialShown("leg_tights_highheel", "leg_tights_highheel"));
    TakeOff("foot_pumps");
    heroine_->Remake();
    EXPECT_TRUE(MaterialShown("leg_tights", "leg_tights"));
    EXPECT_FALSE(MaterialShown("leg_tights_highheel", "leg_tights_highheel"));
}

TEST_F(AppModelDressingTest, ExtraCostumeAndGlovesHideHandsAndLegs) {
    EXPECT_TRUE(Shown("hand"));
    Put("acs_arm_glove");
    heroine_->Remake();
    EXPECT_FALSE(Shown("hand")) << "gloves replace the hands";
    TakeOff("acs_arm_glove");
    heroine_->Remake();
    EXPECT_TRUE(Shown("hand"));
    Put("leg_tights");
    Put("ex_velo");
    heroine_->Remake();
    EXPECT_FALSE(Shown("hand"));
    EXPECT_FALSE(Shown("body_leg"));
    EXPECT_FALSE(Shown("leg_tights")) << "leggings go under the costume's own legs";
    EXPECT_TRUE(Shown("ex_velo_leg"));
    EXPECT_TRUE(Shown("body_hip")) << "the set costume's hip rule keeps her hip under it";
}

TEST_F(AppModelDressingTest, HipIsHiddenUnderPantsUnlessTheirRuleShowsItWithOneOfFivePictures) {
    EXPECT_TRUE(Shown("body_hip"));
    app_->GetCoordinateParameter()->SetCoordinateRule("bo_pantslong", "51パンツ", 0);  // long pants without their rule
    Put("bo_pantslong");
    heroine_->Remake();
    EXPECT_FALSE(Shown("body_hip"));
    Put("bo_pantshot");  // its hip rule is set
    std::map<std::string, int> picked;
    const char* pictures[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 400; ++i) {
        app_->GetCore()->ProcessMessages();  // the seed is the application clock
        heroine_->Remake();
        ASSERT_TRUE(Shown("body_hip"));
        for (const char* p : pictures)
            if (Looks("body_hip", "body_hip", kLumiraFolder + "coordinate/body_hip/body_hip_00" + p + ".png")) ++picked[p];
    }
    int total = 0;
    for (auto& [p, n] : picked) total += n;
    EXPECT_EQ(total, 400);
    EXPECT_NEAR(picked["a"], 80, 30);
    EXPECT_GT(picked["a"], picked["e"]);
    EXPECT_GT(picked["b"], picked["e"]);
    EXPECT_LT(picked["e"], 40);
}

TEST_F(AppModelDressingTest, AFailedLoadStopsAndKeepsTheRestOfTheQueue) {
    heroine_->AttachCoordinate(PartPath("bo_missing"), "");
    Put("leg_tights");
    heroine_->Remake();
    EXPECT_EQ(heroine_->GetPendingAttach().at(kPartBottoms).modelFile, PartPath("bo_missing"));
    EXPECT_EQ(heroine_->GetPendingAttach().at(kPartLeggings).modelFile, PartPath("leg_tights"));
    EXPECT_FALSE(Has("leg_tights"));
    EXPECT_TRUE(Shown("body")) << "she is rebuilt with what she wears";
    // A colour texture that exists under no extension leaves the file's own picture; the part is worn.
    heroine_->RemoveCoordinate(kPartBottoms);
    heroine_->AttachCoordinate(PartPath("bo_skirt"), ColourOf("bo_skirt", 'z'));
    heroine_->Remake();
    EXPECT_TRUE(Shown("leg_tights"));
    EXPECT_EQ(heroine_->GetWornParts().at(kPartBottoms).flag, 1);
    EXPECT_TRUE(Looks("bo_skirt", "bo_skirt", ColourOf("bo_skirt", 'a') + ".png"));
}

// Until her model is loaded, nothing reaches it and the queue waits.
TEST_F(AppModelDressingTest, WithoutAModelTheQueueWaits) {
    CAppModel* waiting = new CAppModel(app_, "LUMIRA");
    waiting->AttachCoordinate(PartPath("in_tank"), ColourOf("in_tank"));
    waiting->AddImpressMotion(0, "wave", 0, 0);
    waiting->Remake();
    waiting->ApplyPartChanges();
    waiting->SetBottomsPhysics(1);
    waiting->ApplyImpressAction(10);
    waiting->ChangeToTakeCoordinate(1);
    EXPECT_EQ(waiting->GetPendingAttach().at(kPartTops).modelFile, PartPath("in_tank"));
    EXPECT_EQ(waiting->GetWornParts().at(kPartTops).flag, 0);
    // Once she is there, the queue applies.
    waiting->SetModel(model_);
    waiting->Remake();
    EXPECT_EQ(waiting->GetWornParts().at(kPartTops).flag, 1);
    EXPECT_TRUE(Shown("in_tank"));
    waiting->Release();
}

// The outfit holds kinds 1 to 14 only. Taking off a kind outside them, or a file without a known prefix, must
// neither add a kind to the worn parts (and so to take outfits and saved outfits) nor let a later prefix-less
// file be loaded onto her.
TEST_F(AppModelDressingTest, RemovingAnUnknownKindChangesNothing) {
    const std::string prefixless = "media/3d/fps/target/if_target_1.mdl";
    struct Row {
        const char* what;
        std::function<void(CAppModel*)> remove;
    };
    const Row rows[] = {
        {"RemoveCoordinate(0)", [](CAppModel* h) { h->RemoveCoordinate(0); }},
        {"RemoveCoordinate(16)", [](CAppModel* h) { h->RemoveCoordinate(16); }},
        {"RemoveCoordinate(-3)", [](CAppModel* h) { h->RemoveCoordinate(-3); }},
        {"EraseMesh of a prefix-less file", [&](CAppModel* h) { h->EraseMesh(prefixless); }},
    };
    auto kindsOf = [](const CAppModel::PartMap& parts) {
        std::vector<int> kinds;
        for (const auto& [kind, record] : parts) kinds.push_back(kind);
        return kinds;
    };
    auto loaded = [&](const std::string& file) {
        for (const Korvo::Engine::File& f : Resource()->Files())
            if (f.name == file) return true;
        return false;
    };
    std::vector<int> everyKind;
    for (int kind = 1; kind <= 14; ++kind) everyKind.push_back(kind);

    Put("in_shirt");
    heroine_->Remake();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.remove(heroine_);
        heroine_->Remake();
        EXPECT_EQ(kindsOf(heroine_->GetWornParts()), everyKind);
        EXPECT_EQ(kindsOf(heroine_->GetPendingRemoval()), everyKind);
        EXPECT_TRUE(Has("in_shirt"));

        heroine_->AttachCoordinate(prefixless, "");
        heroine_->Remake();
        EXPECT_FALSE(loaded("if_target_1.mdl"));
        heroine_->StoreTakeCoordinate(1);
        EXPECT_EQ(kindsOf(heroine_->GetTakeCoordinates().at(1).parts), everyKind);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
