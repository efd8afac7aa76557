// One outfit per take: stored and loaded in the dress-up screen, taken off when it closes, and switched
// take by take in the shoot, checked through what her model shows.
#include "app/app_state.h"
#include "app/game_state.h"
#include "app_model_fixture.h"

namespace Tavimora::Testing {
namespace {

// Runs the heroine through storing, comparing, loading and resetting one outfit per take, and
// checks both her books (worn, entry and pending parts) and what the model shows. Each test
// dresses her with Dress, which puts parts, attaches the skin and remakes her. BeginCoordinate
// empties the stored outfits, StoreTakeCoordinate keeps the current one under a take number, and
// ChangeToTakeCoordinate dresses the model from it.
class AppModelTakeTest : public HeroineFixture {
protected:
    // Dresses her and rebuilds.
    void Dress(std::initializer_list<std::pair<const char*, char>> parts, const char* skin = "skin_normal_00") {
        // Put adds to what she already wears, so parts not named here stay on from earlier calls.
        // The skin does not carry over: a call without one goes back to skin_normal_00.
        for (const auto& [key, variant] : parts) Put(key, variant);
        heroine_->AttachSkinColor(skin);
        heroine_->Remake();
    }
};

TEST_F(AppModelTakeTest, BeginCoordinateStartsAFreshJob) {
    Dress({{"in_tank", 'a'}});
    // Values other than zero for take 2, so that the zeros expected after BeginCoordinate show a
    // real reset.
    app_->GetGameState()->SetTakeParameter(2, 5, 6, 7, 8, 1, 2, 3, 4, 0);
    heroine_->StoreTakeCoordinate(1);
    heroine_->SetPartRepeatCount(kPartTops, 3);
    heroine_->BeginCoordinate();
    EXPECT_TRUE(heroine_->GetTakeCoordinates().empty());
    EXPECT_EQ(heroine_->GetPartRepeatPenalty(), 0);
    EXPECT_EQ(app_->GetGameState()->GetTakeParameter(2).gainMainstream, 0);
    EXPECT_EQ(app_->GetGameState()->GetTakeParameter(2).client[3], 0.0f);
    // The entry parts are what she wore when BeginCoordinate was called, here the tank put on
    // before it.
    EXPECT_EQ(heroine_->GetEntryParts().at(kPartTops).modelFile, PartPath("in_tank"));
}

TEST_F(AppModelTakeTest, StoreLoadAndCompare) {
    heroine_->BeginCoordinate();
    EXPECT_EQ(heroine_->IsTakeCoordinateChanged(1), 0) << "a take without outfit is unchanged";
    Dress({{"in_tank", 'a'}, {"bo_skirt", 'a'}});
    heroine_->LoadTakeCoordinate(1);  // none yet: the worn outfit is stored, the books stay
    EXPECT_EQ(heroine_->GetTakeCoordinates().count(1), 1u);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).modelFile, PartPath("in_tank"));
    EXPECT_EQ(heroine_->IsTakeCoordinateChanged(1), 0);

    // The cases build on each other and must keep their order: each changes the outfit the
    // previous one left, and all are compared with take 1. The skin rows name no parts, so only
    // the skin differs. The last row leaves the ribbon on for the checks below.
    const struct {
        const char* change;
        std::function<void()> apply;
        int changed;
    } cases[] = {
        {"other colour", [&] { Dress({{"bo_skirt", 'b'}}); }, 1},
        {"back again", [&] { Dress({{"bo_skirt", 'a'}}); }, 0},
        {"skin only", [&] { Dress({}, "skin_hiyake_00"); }, 1},
        {"skin back", [&] { Dress({}, "skin_normal_00"); }, 0},
        {"a part more", [&] { Dress({{"acs_head_ribbon", 'a'}}); }, 1},
    };
    for (const auto& c : cases) {
        c.apply();
        EXPECT_EQ(heroine_->IsTakeCoordinateChanged(1), c.changed) << c.change;
    }
    // Loading changes only the books.
    heroine_->LoadTakeCoordinate(1);
    // Take 1 was stored without the ribbon, so loading it clears the head part from the books
    // while the model still wears it.
    EXPECT_EQ(heroine_->GetWornParts().at(kPartHead).flag, 0);
    EXPECT_TRUE(Shown("acs_head_ribbon")) << "the model is not touched";
}

TEST_F(AppModelTakeTest, SwitchingBetweenTheThreeTakeOutfits) {
    heroine_->BeginCoordinate();
    Dress({{"in_tank", 'a'}, {"bo_skirt", 'a'}, {"hair_front", 'a'}});
    heroine_->StoreTakeCoordinate(1);
    Dress({{"bo_skirt", 'b'}, {"out_jacket", 'a'}}, "skin_hiyake_00");
    heroine_->StoreTakeCoordinate(2);
    // Dress only adds or replaces parts, so the jacket of take 2 has to come off by hand or it
    // would be stored in take 3 too.
    heroine_->RemoveCoordinate(kPartOuter);
    Dress({{"bo_pantslong", 'b'}, {"foot_longboots", 'a'}, {"hair_curl", 'a'}}, "skin_hiyake02_00");
    heroine_->StoreTakeCoordinate(3);

    struct Expect {
        unsigned take;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
        std::string bottomsPicture;  // object/material of the bottoms and its colour
        const char* bottoms;
        const char* body;
    };
    const Expect takes[] = {
        {1, {"in_tank", "bo_skirt", "hair_front"}, {"out_jacket", "bo_pantslong", "foot_longboots", "hair_curl"}, ColourOf("bo_skirt", 'a'), "bo_skirt", "body_base.png"},
        {2, {"in_tank", "bo_skirt", "out_jacket", "hair_front"}, {"bo_pantslong", "hair_curl"}, ColourOf("bo_skirt", 'b'), "bo_skirt", "coordinate/skin_hiyake/skin_hiyake_00a.png"},
        {3, {"in_tank", "bo_pantslong", "foot_longboots", "hair_curl", "hair_front_curl"}, {"bo_skirt", "out_jacket"}, ColourOf("bo_pantslong", 'b'), "bo_pantslong", "coordinate/skin_hiyake02/skin_hiyake02_00a.png"},
    };
    // Goes 1 to 2, 2 to 3, 3 to 1, 1 to 3, 3 to 2, and 2 to itself; the call after the loop adds 2
    // to 1, so every change between two takes is covered.
    for (unsigned order : {1u, 2u, 3u, 1u, 3u, 2u, 2u}) {
        const Expect& e = takes[order - 1];
        SCOPED_TRACE(order);
        heroine_->ChangeToTakeCoordinate(order);
        for (const char* object : e.shown) EXPECT_TRUE(Shown(object)) << object;
        for (const char* object : e.absent) EXPECT_FALSE(Shown(object)) << object;
        // The trousers' material is not named like their object; the skirt's is.
        const std::string material = std::string(e.bottoms) == "bo_pantslong" ? "bo_pantslong1" : e.bottoms;
        EXPECT_TRUE(Looks(e.bottoms, material, e.bottomsPicture + ".png"));
        EXPECT_TRUE(Looks("body", "body_skin", kLumiraFolder + e.body));
        EXPECT_EQ(heroine_->IsTakeCoordinateChanged(order), 0);
        // Records may remain in the pending list, but none may still name a model to attach.
        for (const auto& [kind, record] : heroine_->GetPendingAttach()) EXPECT_TRUE(record.modelFile.empty()) << kind;
    }
    // The front hair comes back when the curls of take 3 go.
    heroine_->ChangeToTakeCoordinate(1);
    EXPECT_TRUE(Shown("hair_front"));
    EXPECT_FALSE(Has("hair_front_curl"));
}

TEST_F(AppModelTakeTest, ResetAfterTheDressUpScreen) {
    Dress({{"in_tank", 'a'}, {"bo_skirt", 'a'}});
    heroine_->BeginCoordinate();
    Dress({{"bo_flare", 'b'}});
    heroine_->StoreTakeCoordinate(2);
    // Changed after take 2 was stored, so the skins tell the outfits apart: the reset fills takes
    // 1 and 3 with the entry parts (bo_skirt, not the bo_flare she wears now) and the current
    // skin, while take 2 keeps what was stored.
    heroine_->AttachSkinColor("skin_hiyake_00");
    heroine_->ResetTakeCoordinates();
    const auto& outfits = heroine_->GetTakeCoordinates();
    ASSERT_EQ(outfits.size(), 3u);
    for (unsigned take : {1u, 3u}) {
        EXPECT_EQ(outfits.at(take).parts.at(kPartBottoms).modelFile, PartPath("bo_skirt")) << take;
        EXPECT_EQ(outfits.at(take).skinTexture, heroine_->GetSkinTextureName()) << take;
    }
    EXPECT_EQ(outfits.at(2).parts.at(kPartBottoms).modelFile, PartPath("bo_flare"));
    EXPECT_NE(outfits.at(2).skinTexture, heroine_->GetSkinTextureName());
    // Outside free play every take's parts are taken off her; the shoot dresses her take by take.
    for (const char* object : {"in_tank", "bo_skirt", "bo_flare", "bo_flare_physx"}) EXPECT_FALSE(Has(object)) << object;
    heroine_->ChangeToTakeCoordinate(2);
    EXPECT_TRUE(Shown("bo_flare_physx"));
    EXPECT_TRUE(Shown("in_tank"));
}

TEST_F(AppModelTakeTest, ResetDoesNothingWhenSkippedOrFromTheConfigurationOrInFreePlayKeepsHerDressed) {
    const struct {
        const char* mode;
        std::function<void(bool)> set;
        bool outfitsMade;
    } cases[] = {
        {"skip", [&](bool on) { app_->GetGameState()->SetSkipFPS(on); }, false},
        {"configuration", [&](bool on) { app_->GetAppState()->SetCoordinateFromConfig(on); }, false},
        {"free play", [&](bool on) { app_->GetAppState()->SetFreeFpsMode(on); }, true},
    };
    Dress({{"in_tank", 'a'}});
    for (const auto& c : cases) {
        // Empties the outfits again, so the count below comes from this case's reset alone.
        heroine_->BeginCoordinate();
        c.set(true);
        heroine_->ResetTakeCoordinates();
        EXPECT_EQ(heroine_->GetTakeCoordinates().size(), c.outfitsMade ? 3u : 0u) << c.mode;
        EXPECT_TRUE(Shown("in_tank")) << c.mode;
        // Switched off again so that the next mode is tested by itself.
        c.set(false);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
