// The dress-up screen driven by injected input on the stepped clock: the category board, the item list, the
// rollers, the worn list, the right-click cascade, the costume-only buttons, NEW marks across visits, and
// open-and-close cycles that leave no engine object behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dressup_fixture.h"
#include "ui/sprite_ex.h"
#include "ui/ui_list_item.h"

namespace Tavimora::Testing {
namespace {

class DressupScreenTest : public DressupFixture {
protected:
    void SetUp() override {
        DressupFixture::SetUp();
        DressEntry();
    }
    CTaskCoordinate* OpenAndSettle(Mode mode, int takes) {
        CTaskCoordinate* task = Open(mode, takes);
        EXPECT_NE(task, nullptr);
        Settle();
        // Planning opens on the take panel: take 1's coordinate button opens the dress-up panel.
        if (task && mode != kCostumeOnly) {
            ClickControl(task->GetTakeRow(0)->FindChild("btコーディネート_off"));
            Settle();
        }
        return task;
    }
    // The argb word of a pixel of the last frame, kept as build/screenshots/<name>.
    std::uint32_t PixelOf(const std::vector<std::uint32_t>& shot, int x, int y) { return shot[std::size_t(y) * 1024 + x]; }
    std::vector<std::uint32_t> Keep(const std::string& name) {
        return Shot((std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots" / name).string());
    }
};

TEST_F(DressupScreenTest, ACostumeIsChosenWithItsDesignAndColourAndDecided) {
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    ASSERT_NE(task->GetDressPanel(), nullptr);
    EXPECT_EQ(task->GetOpenGroup(), 1);
    EXPECT_EQ(task->GetCurrentKind(), kPartOuter) << "FASHION opens on its first category";
    // Tops: sixteen costumes, a bar of count 24 * 16 - 336.
    ClickControl(task->GetCategoryButton(2));
    Settle();
    ASSERT_EQ(task->GetCurrentKind(), kPartTops);
    EXPECT_EQ(task->GetItemList()->GetChildCount() - 1, 16) << "rows and the cursor";
    EXPECT_TRUE(task->GetItemBar()->IsVisible());
    EXPECT_EQ(task->GetItemBar()->GetCount(), 24 * 16 - 336);
    EXPECT_EQ(task->GetItemList()->GetCursorIndex(), 0) << "she wears the T-shirt";

    // The tank top: three designs (a bar of count 4), the first with three colours.
    ClickControl(Row(task->GetItemList(), 2));
    Settle();
    ASSERT_NE(task->GetSmallPanel(), nullptr);
    EXPECT_EQ(task->GetCurrentCostume(), "0030_タンクトップ");
    EXPECT_TRUE(task->GetDesignBar()->IsVisible());
    EXPECT_EQ(task->GetDesignBar()->GetCount(), 4);
    EXPECT_EQ(task->GetColorList()->GetCursorIndex(), -1) << "not worn: no worn mark in the colour roller";
    ClickControl(Row(task->GetColorList(), 2));
    EXPECT_EQ(task->GetCurrentColor(), 2);
    EXPECT_EQ(task->GetStarCount(), 5) << "mainstream 9";
    const std::vector<std::uint32_t> rollers = Keep("dressup_rollers.bmp");
    ClickControl(task->GetSmallPanel()->FindChild("bt_決定ボタンoff"));
    Settle();
    EXPECT_EQ(task->GetSmallPanel(), nullptr) << "the decide button closes the small panel";
    const WornItem& tops = task->GetItem(kPartTops);
    EXPECT_EQ(tops.costume, "0030_タンクトップ");
    EXPECT_EQ(tops.colorIndex, 2);
    EXPECT_EQ(task->GetItemList()->GetCursorIndex(), 2);
    EXPECT_EQ(task->IsDirty(), 0) << "the preview on, the outfit went on in the same frame";
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).colorTexture, CostumeColour("in_tank", "in_tank_00c"));
    Keep("dressup_heroine_tank.bmp");

    // A double-clicked colour commits and keeps the panel.
    ClickControl(Row(task->GetItemList(), 1));
    Settle();
    ASSERT_NE(task->GetSmallPanel(), nullptr);
    ClickControl(Row(task->GetDesignList(), 3));
    DoubleClickControl(Row(task->GetColorList(), 0));
    Settle();
    EXPECT_NE(task->GetSmallPanel(), nullptr);
    EXPECT_EQ(task->GetItem(kPartTops).costume, "0020_シャツ");
    EXPECT_EQ(task->GetItem(kPartTops).design, "in_shirt_04");
    EXPECT_EQ(task->GetColorList()->GetCursorIndex(), 0);
}

TEST_F(DressupScreenTest, TheWornListResetRestoresEveryKindAndRightClicksCloseInnermostFirst) {
    CTaskCoordinate* task = OpenAndSettle(kCostumeOnly, 1);
    ASSERT_NE(task->GetDressPanel(), nullptr);
    // Take the T-shirt off for the tank top and put a jacket on.
    ClickControl(task->GetCategoryButton(2));
    Settle();
    ClickControl(Row(task->GetItemList(), 2));
    Settle();
    ClickControl(task->GetSmallPanel()->FindChild("bt_決定ボタンoff"));
    Settle();
    ClickControl(task->GetCategoryButton(1));
    Settle();
    ClickControl(Row(task->GetItemList(), 1));
    Settle();
    ClickControl(task->GetSmallPanel()->FindChild("bt_決定ボタンoff"));
    Settle();
    EXPECT_EQ(task->GetItem(kPartOuter).costume, "0010_ジャケット");

    // The worn list in the panel; its reset restores both kinds.
    ClickControl(task->GetBoard()->FindChild("bt_コーディネート確認off"));
    Settle();
    ASSERT_NE(task->GetWornList(), nullptr);
    ClickControl(task->GetWornList()->FindChild("btはずすボタン_off"));
    Settle();
    EXPECT_EQ(task->GetItem(kPartTops).costume, "0010_Tシャツ");
    EXPECT_EQ(task->GetItem(kPartOuter).costume, kCostumeNotUsed);

    // Right clicks: the worn list, then the panel, which in costume-only mode ends the screen.
    Click(600, 300, 1);
    Settle();
    EXPECT_EQ(task->GetWornList(), nullptr);
    ASSERT_TRUE(Open());
    Click(600, 300, 1);
    Frames(2);
    EXPECT_FALSE(Open());
}

TEST_F(DressupScreenTest, CostumeOnlyButtonsSetTheKeepFlag) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        app_->GetGameState()->SetKeepConfigCoordiante(1 - keep);
        CTaskCoordinate* task = OpenAndSettle(kCostumeOnly, 2);
        EXPECT_EQ(task->GetTakeCount(), 1);
        CUiControl* button = task->GetRoot()->FindChild(keep ? "bt_衣装維持off" : "bt_一時変更off");
        ClickControl(button);
        Frames(2);
        EXPECT_FALSE(Open());
        EXPECT_EQ(app_->GetGameState()->IsKeepConfigCoordiante(), keep);
    }
}

TEST_F(DressupScreenTest, NewMarksShowOnTheFirstVisitOnly) {
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    ASSERT_NE(task->GetCategoryButton(1), nullptr);
    EXPECT_GT(task->GetCategoryButton(1)->GetSpriteCount(), 1) << "the outer button carries ico_NEW";
    CUiControl* row = task->GetItemList()->FindChildById(1);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->GetSpriteCount(), 1);
    EXPECT_EQ(row->GetSprite(1)->GetStateName(0), "NEWアイコン") << "a new costume's mark, though its designs are new too";
    task->LeaveDressPanel(nullptr, UI_EVENT_CLICK);
    task->OnConfigButton(nullptr, 0);  // any end of the screen
    Frames(2);
    ASSERT_FALSE(Open());
    task = OpenAndSettle(kPlanning, 1);
    EXPECT_EQ(task->GetCategoryButton(1)->GetSpriteCount(), 1);
    EXPECT_EQ(task->GetItemList()->FindChildById(1)->GetSpriteCount(), 1);
}

TEST_F(DressupScreenTest, TheNewMarkOfARowNamesTheNewestOfCostumeDesignAndColour) {
    CAppCoordianteParameter* db = app_->GetCoordinateParameter();
    const char* outer = "11アウター";
    app_->GetAppState()->MarkCostumesSeen();
    // A known jacket with a new design (and its new colour), a known hoodie with a new colour only.
    db->AddCostumeParameterDesign(outer, "0010_ジャケット", "out_jacket_03");
    db->AddCostumeParameterColor(outer, "0010_ジャケット", "out_jacket_03", "out_jacket", "out_jacket_00b");
    db->EnableDesign(outer, "0010_ジャケット", "out_jacket_03");
    db->AddCostumeParameterColor(outer, "0020_ネコパーカー", "out_neko", "out_neko", "out_neko_00c");
    db->EnableDesign(outer, "0020_ネコパーカー", "out_neko");
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    ASSERT_EQ(task->GetCurrentKind(), kPartOuter);
    const struct {
        int row;
        const char* mark;
    } rows[] = {{1, "NEWDESIGNアイコン"}, {2, "NEWCOLORアイコン"}};
    for (const auto& r : rows) {
        CUiControl* row = task->GetItemList()->FindChildById(r.row);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetSpriteCount(), 2) << r.row;
        EXPECT_EQ(row->GetSprite(1)->GetStateName(0), r.mark) << r.row;
    }
    EXPECT_EQ(task->GetItemList()->FindChildById(0)->GetSpriteCount(), 1) << "the none entry has no mark";
}

TEST_F(DressupScreenTest, HelpFollowsTheHoveredControlAndDefaultsToThePanel) {
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    MoveTo(Centre(task->GetCategoryButton(2)).x, Centre(task->GetCategoryButton(2)).y);
    Frames(1);
    EXPECT_EQ(task->GetLastHelp(), 7);
    task->ShowHelp(0);
    EXPECT_EQ(task->GetLastHelp(), 20) << "the dress-up panel's own help";
    EXPECT_EQ(CTaskCoordinate::GetHelpKey(20), std::string("dress_base"));
}

TEST_F(DressupScreenTest, ASetCostumeDisablesWhatItsRuleHidesAndTakingItOffDressesTheBaseClothes) {
    // She comes in wearing the set costume and no tops.
    heroine_->RemoveCoordinate(15);
    heroine_->AttachCoordinate(CostumeModel("ex_velo"), CostumeColour("ex_velo", "ex_velo_00a"));
    heroine_->AttachCoordinate(CostumeModel("hair_normal"), CostumeColour("hair_normal", "hair_normal_00a"));
    heroine_->Remake();
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    ASSERT_EQ(task->IsSetCostumeWorn(), 1);
    EXPECT_EQ(task->GetCategoryButton(2)->GetDisable(), 1) << "tops";
    EXPECT_EQ(task->GetCategoryButton(9)->GetDisable(), 1) << "face accessories";
    EXPECT_EQ(task->GetCategoryButton(8)->GetDisable(), 0) << "head accessories go with the dress";
    EXPECT_EQ(task->GetCategoryButton(18)->GetDisable(), 0) << "hair";
    EXPECT_EQ(task->GetHeader(2)->GetDisable(), 0) << "one accessory kind keeps ACCESSARY open";
    EXPECT_EQ(task->GetCategoryButton(6)->GetDisable(), 0) << "the set costume itself";

    task->JumpToCategory(6);
    Settle();
    ASSERT_EQ(task->GetCurrentKind(), kPartExtra);
    EXPECT_FALSE(task->GetItemBar()->IsVisible()) << "two rows need no bar";
    task->OnItemEvent(task->GetItemList()->FindChildById(0), UI_EVENT_CLICK);
    Settle();
    EXPECT_EQ(task->GetItem(kPartExtra).costume, kCostumeNotUsed) << "the dress stays off after the entry outfit";
    EXPECT_EQ(task->IsSetCostumeWorn(), 0);
    EXPECT_EQ(task->GetItem(kPartTops).costume, "0010_Tシャツ");
    EXPECT_EQ(task->GetItem(kPartBottoms).costume, "0010_ホットパンツ");
    EXPECT_EQ(task->GetCategoryButton(2)->GetDisable(), 0);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartExtra).flag, 0);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).modelFile, CostumeModel("in_tshirt"));
}

// The texels of a picture as the screen loads it (empty when it does not load).
std::vector<std::uint32_t> PictureTexels(Korvo::IGraphics* graphics, const std::string& path) {
    std::vector<std::uint32_t> texels;
    Korvo::ITexture* texture = graphics->LoadTexture(path.c_str(), 1, 0);
    if (!texture) return texels;
    if (texture->Lock(0, 0, 0) == 0) {
        const Korvo::Point2D<int> size = texture->GetSize();
        texels.push_back(std::uint32_t(size.x));
        for (int y = 0; y < size.y; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(texture->GetBits() + std::size_t(y) * std::size_t(texture->GetPitch()));
            texels.insert(texels.end(), row, row + size.x);
        }
        texture->Unlock();
    }
    texture->Release();
    return texels;
}

TEST_F(DressupScreenTest, EveryCostumeOfTheWardrobeShowsItsOwnNameAndCard) {
    // The long tank top once shared the tank top's model key, and with it the pictures a key names: its row in the
    // item list read "タンクトップ", and its card and text were the tank top's. In every category of the panel,
    // each row shows its costume's name picture, and no two costumes of different names share a name picture, a
    // card or a text picture, by file or by what they show.
    CTaskCoordinate* task = OpenAndSettle(kPlanning, 1);
    ASSERT_NE(task->GetDressPanel(), nullptr);
    Korvo::IGraphics* graphics = app_->GetGraphics();
    int costumes = 0;
    for (const CategoryMenuRow& menu : kCategoryMenu) {
        if (menu.partKind == 0) continue;
        SCOPED_TRACE(menu.title);
        task->JumpToCategory(menu.id);
        Settle();
        ASSERT_EQ(task->GetCurrentKind(), menu.partKind);
        CGenreCostumeInfo* info = task->GetCategoryInfo(menu.partKind);
        ASSERT_NE(info, nullptr);
        struct Shown {
            std::string name;
            std::vector<std::uint32_t> pictures[3];  // name, card, text
        };
        std::vector<Shown> shown;
        for (int i = 0; i < info->GetCostumeCount(); ++i) {
            const std::string name = info->GetCostumeName(i);
            const CoordinateCostume* costume = info->GetCostume(i);
            CUiControl* row = task->GetItemList()->FindChildById(i);
            ASSERT_NE(row, nullptr) << name;
            EXPECT_EQ(row->GetSprite(0)->GetStateName(0), costume->nameImage) << name;
            if (CGenreCostumeInfo::IsSpecialCostume(name)) continue;
            Shown s{name, {}};
            const std::string* paths[3] = {&costume->nameImage, &costume->thumbnail, &costume->textImage};
            for (int p = 0; p < 3; ++p) {
                s.pictures[p] = PictureTexels(graphics, *paths[p]);
                EXPECT_FALSE(s.pictures[p].empty()) << *paths[p];
            }
            for (const Shown& other : shown)
                for (int p = 0; p < 3; ++p)
                    EXPECT_TRUE(s.pictures[p] != other.pictures[p])
                        << name << " and " << other.name << " show one " << (p == 0 ? "name" : p == 1 ? "card" : "text");
            shown.push_back(std::move(s));
            ++costumes;
        }
    }
    EXPECT_GE(costumes, 30) << "the whole wardrobe";
}

// Where the preview draws her: the box of the pixels that change when she is made see-through.
struct PictureBox {
    int left = 1024, top = 576, right = -1, bottom = -1;
};

class DressupPreviewPictureTest : public DressupScreenTest {
protected:
    PictureBox HeroineBox(const std::string& name) {
        Korvo::ISceneModel* scene = heroine_->GetModel()->GetSceneModel();
        const std::vector<std::uint32_t> with = Keep(name + ".bmp");
        scene->SetAlpha(nullptr, nullptr, 0.0f);
        Frames(1);
        const std::vector<std::uint32_t> without = Keep(name + "_without.bmp");
        scene->SetAlpha(nullptr, nullptr, 1.0f);
        Frames(1);
        PictureBox box;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) {
                if (PixelOf(with, x, y) == PixelOf(without, x, y)) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }
};

// The planning screen opens on the whole of her, from her hair to her shoes, beside the take rows; the outfit
// view of the dress-up panel shows the whole of her too, right of the worn list.
TEST_F(DressupPreviewPictureTest, TheDefaultViewAndTheOutfitViewShowTheWholeOfHer) {
    CTaskCoordinate* task = Open(kPlanning, 1);
    ASSERT_NE(task, nullptr);
    Settle();
    constexpr int kMargin = 8;      // clear rows above her hair and below her shoes
    constexpr int kTakeRowsEnd = 555, kWornListEnd = 717, kZoomBar = 990;
    const struct {
        const char* view;
        int clearLeft;  // she stands right of this
    } kViews[] = {{"default", kTakeRowsEnd}, {"outfit", kWornListEnd}};
    for (const auto& v : kViews) {
        if (std::string(v.view) == "outfit") {
            ClickControl(task->GetTakeRow(0)->FindChild("btコーディネート_off"));
            Settle();
            ASSERT_NE(task->GetBoard(), nullptr);
            ClickControl(task->GetBoard()->FindChild("bt_コーディネート確認off"));
            Settle();
            ASSERT_NE(task->GetWornList(), nullptr);
        }
        const PictureBox box = HeroineBox(std::string("dressup_preview_") + v.view);
        SCOPED_TRACE(v.view);
        ASSERT_GE(box.right, 0) << "she is drawn";
        EXPECT_GE(box.top, kMargin) << "the top of her hair";
        EXPECT_LE(box.bottom, 575 - kMargin) << "her shoes";
        EXPECT_GT(box.bottom - box.top, 400) << "her height: the whole of her, not a part";
        EXPECT_GT(box.left, v.clearLeft);
        EXPECT_LT(box.right, kZoomBar);
    }
}

TEST_F(DressupScreenTest, OpenDressAndCloseCyclesLeaveTheLiveObjectCountWhereItWas) {
    // The first two cycles dress the heroine in an item of each category (the models she then wears stay
    // loaded); the count is taken after them, and must be the same after four more. The screen's textures go with
    // it every time: only the decoded pixels of its sheets stay, in the graphics device's picture cache, which
    // holds no engine object.
    int before = 0;
    for (int i = 0; i < 6; ++i) {
        if (i == 2) before = Korvo::GetLiveObjectCount();
        CTaskCoordinate* task = Open(kCostumeOnly, 1);
        ASSERT_NE(task, nullptr);
        Frames(1);
        task->SelectSmallCategory(task->GetCategoryButton(i % 2 ? 2 : 5), UI_EVENT_CLICK);
        task->OnItemEvent(task->GetItemList()->FindChildById(1), UI_EVENT_CLICK);
        task->CommitSelection(nullptr, UI_EVENT_CLICK);
        Frames(1);
        task->OnConfigButton(task->GetRoot()->FindChild("bt_一時変更off"), UI_EVENT_CLICK);
        Frames(1);
        ASSERT_FALSE(Open());
    }
    EXPECT_EQ(Korvo::GetLiveObjectCount(), before);
}

}  // namespace
}  // namespace Tavimora::Testing
