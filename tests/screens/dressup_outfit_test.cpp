// The take outfits of the dress-up screen: repeated costumes across takes, the gains of each take, the set
// costume's rule, and what the screen writes back to the game state and the heroine when it ends.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/dialog.h"
#include "dressup_fixture.h"
#include "ui/ui_dialog.h"

namespace Tavimora::Testing {
namespace {

class TakeOutfitTest : public DressupFixture {
protected:
    void SetUp() override {
        DressupFixture::SetUp();
        DressEntry();
    }
    // Puts a costume on a take's item of a kind.
    void Wear(CTaskCoordinate* task, int take, int kind, const char* costume, const char* design, int colour) {
        task->GetCategoryInfo(kind)->SetWornItem(task->GetTake(take).parts[kind], costume, design, colour);
    }
};

TEST_F(TakeOutfitTest, OnlyTheFirstTakeOfARepeatedCostumeKeepsItsParameterGains) {
    CTaskCoordinate* task = Open(kPlanning, 3);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTakeCount(), 3);
    for (int t = 0; t < 3; ++t) Wear(task, t, kPartOuter, "0010_ジャケット", "out_jacket", 0);
    Wear(task, 1, kPartOuter, "0010_ジャケット", "out_jacket_02", 0);  // another design: no repeat
    Wear(task, 2, kPartOuter, "0010_ジャケット", "out_jacket", 1);     // another colour: a repeat
    EXPECT_EQ(task->FindDuplicates(), 1);
    EXPECT_EQ(task->GetTake(0).parts[kPartOuter].duplicate, 1);
    EXPECT_EQ(task->GetTake(1).parts[kPartOuter].duplicate, 0);
    EXPECT_EQ(task->GetTake(2).parts[kPartOuter].duplicate, 1);
    // The same hair and skin in every take are never repeats; the same T-shirt is.
    EXPECT_EQ(task->GetTake(0).parts[kPartHair].duplicate, 0);
    EXPECT_EQ(task->GetTake(0).parts[kPartSkin].duplicate, 0);
    EXPECT_EQ(task->GetTake(0).parts[kPartTops].duplicate, 1);

    for (int t = 0; t < 3; ++t) task->ComputeTakeParameter(t);
    CAppGameState* game = app_->GetGameState();
    // Take 1: jacket a (3, 0, 2, 0; client1 1) + T-shirt a (1, 0, 1, 0; client1 .5) + hot pants a + hair a.
    const TakeParameter& first = game->GetTakeParameter(1);
    const TakeParameter& third = game->GetTakeParameter(3);
    // Take 3 repeats the jacket, T-shirt, hot pants and hair... the hair counts (never a repeat).
    EXPECT_EQ(first.gainMainstream, 3 + 1 + 1 + 1);
    EXPECT_EQ(third.gainMainstream, 1) << "only the hair's gain: every other part repeats take 1";
    // Client values count in every take: jacket b, T-shirt, hot pants, hair, and the shoes' removal values.
    EXPECT_FLOAT_EQ(third.client[0], 1.5f);
    EXPECT_FLOAT_EQ(third.client[1], 1.25f);
    const TakeParameter& second = game->GetTakeParameter(2);
    EXPECT_EQ(second.gainMainstream, 5 + 1) << "the other design is no repeat; the T-shirt is";
}

TEST_F(TakeOutfitTest, RemovalValuesCountForOuterWearAndShoesOnly) {
    CTaskCoordinate* task = Open(kCostumeOnly, 3);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTakeCount(), 1) << "costume-only mode has one take";
    Wear(task, 0, kPartTops, "", "", 0);
    Wear(task, 0, kPartBottoms, "", "", 0);
    Wear(task, 0, kPartHair, "", "", 0);
    task->ComputeTakeParameter(0);
    const TakeParameterSums& gains = task->GetTakeGains();
    // Outer (1, 0, 2, 0; .5) and shoes (0, 1, 0, 2; 0, .25): nothing else adds.
    EXPECT_EQ(gains.mainstream, 1);
    EXPECT_EQ(gains.subculture, 1);
    EXPECT_EQ(gains.active, 2);
    EXPECT_EQ(gains.passive, 2);
    EXPECT_FLOAT_EQ(gains.client[0], 0.5f);
    EXPECT_FLOAT_EQ(gains.client[1], 0.25f);
    EXPECT_EQ(task->FindDuplicates(), 0);
}

// The scenario sets the removal values with any int; the sums of a take stop at the ends of the int range
// instead of wrapping round.
TEST_F(TakeOutfitTest, RemovalValuesAtTheEndsOfTheIntRangeHoldTheSumsThere) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const struct {
        int outer, shoes, sum;
    } kCases[] = {{kMin, -1, kMin}, {kMin, kMin, kMin}, {kMax, 1, kMax}, {kMax, kMin, -1}, {-1, -1, -2}};
    CTaskCoordinate* task = Open(kCostumeOnly, 1);
    ASSERT_NE(task, nullptr);
    for (int kind : {kPartTops, kPartBottoms, kPartHair}) Wear(task, 0, kind, "", "", 0);
    CAppCoordianteParameter* db = app_->GetCoordinateParameter();
    for (const auto& c : kCases) {
        db->SetRemovedCoordinateParameter(kPartOuter, c.outer, c.outer, c.outer, c.outer, 0, 0, 0);
        db->SetRemovedCoordinateParameter(kPartShoes, c.shoes, c.shoes, c.shoes, c.shoes, 0, 0, 0);
        task->ComputeTakeParameter(0);
        const TakeParameter& stored = app_->GetGameState()->GetTakeParameter(1);
        const TakeParameterSums& gains = task->GetTakeGains();
        SCOPED_TRACE(std::to_string(c.outer) + " + " + std::to_string(c.shoes));
        for (int value : {gains.mainstream, gains.subculture, gains.active, gains.passive, stored.gainMainstream,
                          stored.gainSubculture, stored.gainActive, stored.gainPassive})
            EXPECT_EQ(value, c.sum);
    }
}

TEST_F(TakeOutfitTest, ASetCostumeKeepsOnlyTheKindsItsRuleAllows) {
    CTaskCoordinate* task = Open(kPlanning, 2);
    ASSERT_NE(task, nullptr);
    for (int t = 0; t < 2; ++t) {
        Wear(task, t, kPartExtra, "0010_ベロアドレス", "ex_velo", 0);
        Wear(task, t, kPartHead, "0010_リボン", "acs_head_ribbon", 0);
    }
    EXPECT_EQ(task->GetSetCostumeModelName(0), "ex_velo");
    EXPECT_EQ(task->FindDuplicates(), 1);
    const TakeOutfit& take = task->GetTake(1);
    EXPECT_EQ(take.parts.at(kPartTops).effective, 0);
    EXPECT_EQ(take.parts.at(kPartTops).duplicate, 0) << "a part the set costume hides is no repeat";
    EXPECT_EQ(take.parts.at(kPartHair).effective, 1);
    EXPECT_EQ(take.parts.at(kPartHead).duplicate, 1);
    EXPECT_EQ(take.parts.at(kPartExtra).duplicate, 1);
    task->ComputeTakeParameter(0);
    // The dress (6) and the ribbon (1) and the hair (1); the T-shirt and hot pants do not count.
    EXPECT_EQ(task->GetTakeGains().mainstream, 6 + 1 + 1);

    // On the model: the tops go when the set costume is applied.
    task->SelectTake(0);
    task->MarkOutfitDirty();
    task->ApplyOutfitToModel(1);
    EXPECT_EQ(heroine_->GetWornParts().count(kPartTops) ? heroine_->GetWornParts().at(kPartTops).flag : 0, 0);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartExtra).flag, 1);
}

TEST_F(TakeOutfitTest, EndingWritesTakesBelowTheCountAndAppliesAnOutfitEditedWithThePreviewOff) {
    app_->GetAppState()->SetTakeLocation(3, "beach", 8);
    CTaskCoordinate* task = Open(kPlanning, 2);
    ASSERT_NE(task, nullptr);
    Frames(2);
    task->SetPreview(0);
    Wear(task, 0, kPartTops, "0030_タンクトップ", "in_tank", 2);
    task->MarkOutfitDirty();
    Frames(2);
    EXPECT_EQ(task->IsApplied(), 0) << "the preview off, the edited outfit waits";
    Wear(task, 1, kPartOuter, "0010_ジャケット", "out_jacket", 0);
    Wear(task, 1, kPartTops, "0010_Tシャツ", "in_tshirt", 0);
    Wear(task, 0, kPartOuter, "0010_ジャケット", "out_jacket", 0);
    task->OnConfigButton(nullptr, 0);  // any end of the screen
    // One frame: the screen ends. The tests' story begins its game (which drops any plan) from the next one,
    // as the game's own story does before it ever plans a shoot.
    Frames(1);
    ASSERT_FALSE(Open());
    // Each take's outfit reached her model before it was stored, the one edited with the preview off too.
    const auto& takes = heroine_->GetTakeCoordinates();
    ASSERT_TRUE(takes.count(1) && takes.count(2));
    EXPECT_EQ(takes.at(1).parts.at(kPartTops).colorTexture, CostumeColour("in_tank", "in_tank_00c"));
    EXPECT_EQ(takes.at(1).parts.at(kPartOuter).modelFile, CostumeModel("out_jacket"));
    EXPECT_EQ(takes.at(2).parts.at(kPartTops).colorTexture, CostumeColour("in_tshirt", "in_tshirt_00a"));
    EXPECT_EQ(app_->GetAppState()->GetTakeLocation(1).place, "studio");
    EXPECT_EQ(app_->GetAppState()->GetTakeLocation(2).place, "studio");
    EXPECT_EQ(app_->GetAppState()->GetTakeLocation(3).place, "beach") << "a take beyond the count is not written";
    EXPECT_EQ(app_->GetGameState()->GetTakeParameter(1).gainMainstream, 9 + 3 + 1 + 1);
    EXPECT_GT(heroine_->GetPartRepeatPenalty(), 0) << "the jacket and the hot pants repeat";
}

TEST_F(TakeOutfitTest, StartingWithThePreviewOffDressesEachTakeInItsEditedOutfit) {
    CTaskCoordinate* task = Open(kPlanning, 2);
    ASSERT_NE(task, nullptr);
    Frames(2);
    task->SetPreview(0);
    Wear(task, 0, kPartTops, "0030_タンクトップ", "in_tank", 1);
    Wear(task, 1, kPartOuter, "0010_ジャケット", "out_jacket", 0);
    task->MarkOutfitDirty();
    Frames(2);
    // The start: the warning of the repeated hot pants, yes, then the start dialog, yes.
    task->OnStartButton(nullptr, UI_EVENT_CLICK);
    ASSERT_EQ(task->GetPendingWarning(), 11);
    task->SetPreview(0);
    app_->GetDialog()->Open(0);
    task->OpenStartDialog(0);
    auto* dialog = dynamic_cast<CUiDialog*>(task->GetStartDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->OnYes(nullptr, UI_EVENT_CLICK);
    Frames(1);  // the screen ends; the tests' story begins its game only from the next frame
    ASSERT_FALSE(Open());
    heroine_->ChangeToTakeCoordinate(1);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).colorTexture, CostumeColour("in_tank", "in_tank_00b"));
    const auto& first = heroine_->GetWornParts();
    EXPECT_TRUE(!first.count(kPartOuter) || first.at(kPartOuter).modelFile.empty());
    heroine_->ChangeToTakeCoordinate(2);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartOuter).modelFile, CostumeModel("out_jacket"));
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).modelFile, CostumeModel("in_tshirt"));
}

}  // namespace
}  // namespace Tavimora::Testing
