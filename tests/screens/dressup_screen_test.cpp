// The dress-up screen driven by injected input on the stepped clock: the category board, the item list, the
// rollers, the worn list, the right-click cascade, the costume-only buttons, NEW marks across visits, the
// preview's eyes, and open-and-close cycles that leave no engine object behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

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

// Where the preview draws her or a part of her: the box of the pixels that change when it is hidden.
struct PictureBox {
    int left = 1024, top = 576, right = -1, bottom = -1;
    bool Drawn() const { return right >= 0; }
    int Height() const { return bottom - top + 1; }
};
std::ostream& operator<<(std::ostream& os, const PictureBox& b) {
    return os << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

class DressupPreviewPictureTest : public DressupScreenTest {
protected:
    // The box of the part file `part` ("hair_normal.mdl"), or of the whole of her for null; the frames with and
    // without are kept as build/screenshots/<name>.bmp and <name>_without.bmp.
    PictureBox BoxOf(const char* part, const std::string& name = "dressup_preview_part") {
        // The same frame drawn again without the part: the clock stands, so nothing else moves.
        Korvo::ISceneModel* scene = heroine_->GetModel()->GetSceneModel();
        const auto show = [&](int visible) {
            if (part) {
                scene->SetPartVisibleByFile(part, nullptr, visible);
            } else {
                scene->SetAlpha(nullptr, nullptr, visible ? 1.0f : 0.0f);
            }
            app_->RenderFrame();
        };
        show(1);
        const std::vector<std::uint32_t> with = Keep(name + ".bmp");
        show(0);
        const std::vector<std::uint32_t> without = Keep(name + "_without.bmp");
        show(1);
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

// Each eye of the preview frames her as it is meant to, in the base clothes with tights, pumps and an accessory of
// every kind: the far eye all of her, filling the picture's height; the default eye (and the set costume's and
// the saved outfits' eyes) her figure from the thighs up, from the ribbon on her hair to the hot pants whole; each
// category's eye the part of her it dresses, whole in the picture and seen closer than from the far eye; the leg
// wear's eye her legs from the hips to the bottom of the picture.
TEST_F(DressupPreviewPictureTest, EachEyeFramesThePartOfHerItDresses) {
    heroine_->RemoveCoordinate(15);
    for (const char* key : {"in_tshirt", "bo_pantshot", "hair_normal", "leg_tights", "foot_pumps", "acs_head_ribbon",
                            "acs_face_glasses", "acs_neck_choker", "acs_arm_glove", "acs_body_belt"})
        heroine_->AttachCoordinate(CostumeModel(key), CostumeColour(key, std::string(key) + "_00a"));
    heroine_->AttachSkinColor("skin_normal_00");
    heroine_->Remake();
    CTaskCoordinate* task = Open(kPlanning, 1);
    ASSERT_NE(task, nullptr);
    Settle();
    constexpr int kEdge = 575;  // the last row of the picture
    const auto whole = [](const PictureBox& b, int margin) {
        return b.Drawn() && b.left >= margin && b.top >= margin && b.right <= 1023 - margin && b.bottom <= kEdge - margin;
    };

    // The default eye, at the opening: from the thighs up.
    const auto fromTheThighsUp = [&](const std::string& view) {
        SCOPED_TRACE(view);
        const PictureBox her = BoxOf(nullptr, "dressup_preview_" + view);
        EXPECT_GE(her.top, 4) << "the ribbon on her hair whole: " << her;
        EXPECT_EQ(her.bottom, kEdge) << "her legs run out of the picture: " << her;
        EXPECT_GT(her.Height(), 500) << her;
        const PictureBox pants = BoxOf("bo_pantshot.mdl");
        EXPECT_TRUE(whole(pants, 4)) << "her hips: " << pants;
        EXPECT_FALSE(BoxOf("foot_pumps.mdl").Drawn()) << "her feet";
    };
    fromTheThighsUp("default");
    for (int row : {6, 14}) {
        task->SelectCameraPreset(row);
        Settle();
        fromTheThighsUp("row" + std::to_string(row));
    }

    // The far eye: all of her, and each part farther than its category's eye shows it.
    task->SetZoom(0);
    Settle();
    const PictureBox her = BoxOf(nullptr, "dressup_preview_far");
    EXPECT_TRUE(whole(her, 4)) << "all of her: " << her;
    EXPECT_GT(her.Height(), 480) << "filling the picture's height: " << her;
    const struct {
        int row;
        const char* part;
    } kCategories[] = {{2, "in_tshirt.mdl"},        {3, "bo_pantshot.mdl"},     {5, "foot_pumps.mdl"},
                       {8, "acs_head_ribbon.mdl"},  {8, "hair_normal.mdl"},     {9, "acs_face_glasses.mdl"},
                       {10, "acs_neck_choker.mdl"}, {11, "acs_arm_glove.mdl"},  {12, "acs_body_belt.mdl"},
                       {18, "hair_normal.mdl"}};
    std::map<std::string, PictureBox> far;
    for (const auto& c : kCategories) far[c.part] = BoxOf(c.part);
    const PictureBox farLegs = BoxOf("leg_tights.mdl");

    task->SetZoom(100);
    for (const auto& c : kCategories) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.part);
        task->SelectCameraPreset(c.row);
        Settle();
        const PictureBox part = BoxOf(c.part);
        EXPECT_TRUE(whole(part, 2)) << part;
        EXPECT_GT(part.Height(), far[c.part].Height() * 3 / 2) << part << " against " << far[c.part];
    }
    task->SelectCameraPreset(4);
    Settle();
    const PictureBox legs = BoxOf("leg_tights.mdl");
    EXPECT_EQ(legs.bottom, kEdge) << legs;
    EXPECT_GT(legs.Height(), 400) << legs;
    EXPECT_GT(legs.Height(), farLegs.Height() * 3 / 2) << legs << " against " << farLegs;
    EXPECT_FALSE(BoxOf("hair_normal.mdl").Drawn()) << "her head";
}

// The preview's eyes, value by value: the close eye of every row of the category menu (the rows without a
// category at the origin), and the far and default eyes. A selectable row's eye is where the camera stands once
// the close view has been reached; the default eye is where it stands at the opening, the far eye at zoom 0.
// Neighbouring rows differ by a few centimetres only, which no framing of her tells apart.
TEST_F(DressupScreenTest, ThePreviewsEyesAreTheOnesOfItsTable) {
    using Korvo::Vector3D;
    const struct {
        int row;
        Vector3D eye;
        const char* what;
    } kEyes[] = {
        {0, {0.0f, 0.0f, 0.0f}, "FASHION's header"},    {1, {-1.6f, 11.4f, -19.0f}, "outer"},
        {2, {-1.6f, 11.4f, -19.0f}, "tops"},            {3, {-1.6f, 8.4f, -15.8f}, "bottoms"},
        {4, {-2.8f, 5.4f, -27.8f}, "leg wear"},         {5, {-1.2f, 2.4f, -15.0f}, "shoes"},
        {6, {-3.2f, 11.4f, -26.0f}, "set costume"},     {7, {0.0f, 0.0f, 0.0f}, "ACCESSARY's header"},
        {8, {-1.2f, 14.2f, -13.4f}, "headdress"},       {9, {-1.2f, 13.6f, -13.4f}, "face accessory"},
        {10, {-1.2f, 12.6f, -13.4f}, "necklace"},       {11, {-1.2f, 8.8f, -13.4f}, "wrist"},
        {12, {-2.4f, 9.8f, -25.8f}, "others"},          {13, {0.0f, 0.0f, 0.0f}, "STYLE's header"},
        {14, {-3.2f, 11.4f, -26.0f}, "saved outfits"},  {15, {0.0f, 0.0f, 0.0f}, "saved outfits: wear"},
        {16, {0.0f, 0.0f, 0.0f}, "saved outfits: save"}, {17, {0.0f, 0.0f, 0.0f}, "saved outfits: delete"},
        {18, {-1.2f, 14.2f, -13.4f}, "hairstyle"},      {19, {-1.6f, 11.4f, -19.0f}, "skin"},
    };
    static_assert(std::size(kEyes) == PreviewState::kPresetCount);
    const Vector3D kFar(-5.2f, 8.2f, -48.8f);
    const Vector3D kDefault(-3.2f, 11.4f, -26.4f);
    constexpr float kTolerance = 1e-4f;
    const auto expectEye = [&](const Vector3D& got, const Vector3D& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, kTolerance) << what;
        EXPECT_NEAR(got.y, want.y, kTolerance) << what;
        EXPECT_NEAR(got.z, want.z, kTolerance) << what;
    };

    CTaskCoordinate* task = Open(kPlanning, 1);
    ASSERT_NE(task, nullptr);
    Settle();
    const PreviewState& preview = GetPreviewState();
    expectEye(preview.farEye, kFar, "the far eye");
    expectEye(preview.defaultEye, kDefault, "the default eye");
    expectEye(task->GetCameraPosition(), kDefault, "the camera at the opening");
    for (const auto& e : kEyes) {
        const std::string what = "row " + std::to_string(e.row) + " (" + e.what + ")";
        expectEye(preview.presets[e.row], e.eye, what);
        if (e.eye.x == 0.0f && e.eye.y == 0.0f && e.eye.z == 0.0f) continue;
        task->SelectCameraPreset(e.row);
        Settle();
        expectEye(task->GetCameraPosition(), e.eye, "the camera on " + what);
    }
    task->SetZoom(0);
    Settle();
    expectEye(task->GetCameraPosition(), kFar, "the camera at zoom 0");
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
