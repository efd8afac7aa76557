// The dress-up panel: the category board with its FASHION, ACCESSARY and STYLE groups, the set-costume rule on
// the buttons, and how the panel is opened and left.
#include <algorithm>
#include <iterator>

#include "app/app.h"
#include "heroine/costume_constants.h"
#include "screens/dressup/category_menu.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_list.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

// The board's place on the screen. kCategoryMenu holds screen positions, so the board's origin is
// subtracted wherever one of its buttons is placed.
constexpr int kBoardX = 40;
constexpr int kBoardY = 69;
constexpr int kSlideMs = 500;
constexpr int kGroupMoveMs = 100;

// The rows of each group (the header first) and the board picture while it is open.
struct Group {
    int header;
    int first, last;
    const char* board;
};
// The entry for group g is at g - 1, and its rows must follow the order of kCategoryMenu. Group 2,
// for example, has its header at row 7 and its buttons at rows 8 to 12.
constexpr Group kGroups[3] = {{0, 1, 6, "大ベース_FASHION"}, {7, 8, 12, "大ベース_ACCESSARY"}, {13, 14, 19, "大ベース_STYLE"}};

// Rows that stand for a part kind and can be shut out by a set costume. The headers 0, 7 and 13
// and the saved-outfit rows 14 to 17 are not among them.
bool IsCategoryRow(int row) { return (row >= 1 && row <= 6) || (row >= 8 && row <= 12) || row == 18 || row == 19; }

}  // namespace

CUiButton* CTaskCoordinate::GetCategoryButton(int row) const {
    return row >= 0 && row < kCategoryMenuRowCount ? buttons_[row] : nullptr;
}

// Groups count from 1, so group 3 leads to kGroups[2] and row 13; other numbers give null.
CUiButton* CTaskCoordinate::GetHeader(int group) const {
    return group >= 1 && group <= 3 ? buttons_[kGroups[group - 1].header] : nullptr;
}

// board_ must exist already, as it is the parent. A menu position of 48, 84 becomes 8, 15 on the
// board.
CUiButton* CTaskCoordinate::MakeCategoryButton(int row) {
    const CategoryMenuRow& r = kCategoryMenu[row];
    auto* button = new CUiButton(board_, r.button, r.x - kBoardX, r.y - kBoardY);
    button->SetHelpIndex(r.helpIndex);
    button->SetSound(SePath("over"), SePath("click"));
    buttons_[row] = button;
    return button;
}

// Builds the panel from scratch and ends by opening the first group as if its header had been
// clicked. That last step fills the item list and sets the category icon, so the list, the bar and
// the icon have to exist before it.
void CTaskCoordinate::BuildDressPanel() {
    if (!root_) return;
    dressPanel_ = new CUiParent(root_, "", 0, 0);
    dressPanel_->SetSize(1024, 576);
    smallPanel_ = nullptr;
    wornList_ = nullptr;
    savedOutfitPanel_ = nullptr;
    savedSelection_ = nullptr;
    savedDecide_ = nullptr;
    savedOutfitMode_ = 15;
    wornListInPanel_ = 0;
    // Choices are remembered while the panel is open and do not carry over to the next time it is
    // built.
    remembered_.clear();
    for (int kind : kOutfitKinds) remembered_[kind] = Remembered();

    if (!IsFromConfig()) {
        auto* decide = new CUiButton(dressPanel_, "bt_衣装決定off", 270, 524);
        decide->SetEvent(this, &CTaskCoordinate::LeaveDressPanel, UI_EVENT_CLICK);
        decide->SetHelpIndex(25);
        decide->SetSound(SePath("over2"), "");
    }

    board_ = new CUiParent(dressPanel_, "大ベース_FASHION", kBoardX, kBoardY);
    for (int row = 0; row < kCategoryMenuRowCount; ++row) {
        CUiButton* button = MakeCategoryButton(row);
        if (row == 0 || row == 7 || row == 13) {
            static const char* const kHeaderOff[] = {"fico_アウターno", "fico_アクセサリーno", "fico_マイコーデno"};
            const int group = row == 0 ? 1 : row == 7 ? 2 : 3;
            button->SetImage(kHeaderOff[group - 1], 0);
            // The id of a header is its group number, which SelectBigCategory reads back.
            button->SetId(group);
            button->SetEvent(this, &CTaskCoordinate::SelectBigCategory, UI_EVENT_CLICK);
        } else if (row >= 15 && row <= 17) {
            // The three saved-outfit modes form a radio group of their own, so one of them can be
            // checked together with row 14.
            button->SetRadio(4, row);
            button->SetEvent(this, &CTaskCoordinate::OnSavedOutfitMode, UI_EVENT_CLICK);
        } else {
            // The radio group must equal the group number: SelectSmallCategory copies it into
            // openGroup_ while SelectBigCategory is still looping over the groups and comparing
            // with it.
            button->SetRadio(row <= 6 ? 1 : row <= 12 ? 2 : 3, row);
            button->SetEvent(this, &CTaskCoordinate::SelectSmallCategory, UI_EVENT_CLICK);
            const int kind = kCategoryMenu[row].partKind;
            CGenreCostumeInfo* info = kind ? GetCategoryInfo(kind) : nullptr;
            if (info && info->HasNew()) button->AddImage("ico_NEW", -24, -10);
        }
    }

    // The item list and its bar.
    itemList_ = new CUiList(board_, "", 56, 43);
    itemList_->SetSize(262, 346);
    itemList_->SetCursor("装備中アイコン", 5, 5);
    itemList_->SetId(268435455);
    itemList_->SetMask("cos_base_mask");
    itemList_->SetEvent(this, &CTaskCoordinate::OnListScrolled, UI_EVENT_VALUE_CHANGED);
    itemBar_ = new CUiTrackBar(board_, "", 323, 41);
    itemBar_->SetSize(15, 378);
    itemBar_->SetPartImages(TRACK_PART_UP, 0, 0, "roll_上off", "roll_上on", "roll_上over");
    itemBar_->SetPartImages(TRACK_PART_DOWN, 0, 335, "roll_下off", "roll_下on", "roll_下over");
    itemBar_->SetPartImages(TRACK_PART_THUMB, 1, 15, "スライダoff_ベース", "スライダon_ベース", "スライダover_ベース");
    itemBar_->SetPartImages(TRACK_PART_GRIP, 1, 15, "スライダoff_センターライン", "スライダon_センターライン",
                            "スライダover_センターライン");
    itemBar_->SetPartImages(TRACK_PART_CAP, 1, 15, "スライダoff_ドロップシャドウ", "スライダon_ドロップシャドウ ",
                            "スライダover_ドロップシャドウ");
    itemBar_->SetTrackRect(1, 15, 15, 318);
    itemBar_->SetThumbLength(14);
    // One step is one row, the same 24 pixels as kRowHeight.
    itemBar_->SetStep(24);
    itemBar_->SetEvent(this, &CTaskCoordinate::OnScrollBar, UI_EVENT_VALUE_CHANGED);
    // Hidden until BuildItemList finds more rows than fit and sets the real range and thumb
    // length.
    itemBar_->SetVisible(0);

    auto* shadow = new CUiControl(board_, "大カテゴリ_ドロップシャドウ", 56, 41);
    shadow->SetEnable(0);

    auto* look = new CUiButton(board_, "bt_コーディネート確認off", 10, 401);
    look->SetEvent(this, &CTaskCoordinate::OnWornListToggle, UI_EVENT_CLICK);
    look->SetHelpIndex(17);
    look->SetSound(SePath("code_over"), SePath("thum"));
    auto* preview = new CUiButton(board_, "bt_プレビューoff", 175, 401);
    preview->SetEvent(this, &CTaskCoordinate::OnPreviewButton, UI_EVENT_CLICK);
    preview->SetHelpIndex(19);
    preview->SetSound(SePath("code_over"), SePath("view_click"));
    previewLamp_ = new CUiControl(board_, IsPreviewOn() ? "プレビューランプon" : "プレビューランプoff", 299, 403);
    categoryIcon_ = new CUiControl(board_, "icoカテゴリ_アウター", 172, 15);

    dressPanel_->FadeIn(kSlideMs, 0);
    // Starts near the right edge and slides to its place over the same 500 ms as the fade.
    dressPanel_->SetPosition(1000, 0);
    dressPanel_->MoveTo(0, 0, kSlideMs, 2);

    SelectBigCategory(buttons_[0], UI_EVENT_CLICK);
    UpdateCategoryEnables();
}

// Opens one group and closes the other two. The open group swaps its header for its buttons and
// picks a category, which in turn rebuilds the list.
int CTaskCoordinate::SelectBigCategory(CUiControl* sender, int) {
    if (!sender || !board_) return 1;
    openGroup_ = sender->GetId();
    // Has to come before the loop, which passes over disabled buttons when it picks a category.
    UpdateCategoryEnables();
    for (int g = 1; g <= 3; ++g) {
        const Group& group = kGroups[g - 1];
        CUiButton* header = buttons_[group.header];
        if (g == openGroup_) {
            PlaySe("move");
            board_->SetImage(group.board, 0);
            // The buttons start where the header stood and spread out from there to their menu
            // positions.
            const Korvo::Point2D<float> from = header->GetPosition();
            header->SetVisible(0);
            CUiButton* fallback = nullptr;
            CUiButton* choice = nullptr;
            for (int row = group.first; row <= group.last; ++row) {
                CUiButton* button = buttons_[row];
                const CategoryMenuRow& r = kCategoryMenu[row];
                button->SetVisible(1);
                button->SetPositionF(from.x, from.y);
                button->MoveTo(r.x - kBoardX, r.y - kBoardY, kGroupMoveMs, 2);
                // Rows 15 to 17 choose a saved-outfit mode and are no category, so they cannot be
                // picked here.
                if (g == 3 && row != 14 && row != 18 && row != 19) continue;
                if (button->GetDisable()) continue;
                if (!fallback) fallback = button;
                if (!choice && button->GetCheck()) choice = button;
            }
            // A checked and enabled button wins, so a group reopens where it was left; otherwise
            // the first enabled one is taken. If a set costume leaves just row 10 of the
            // accessories, rows 8 and 9 are passed over and row 10 is chosen. With nothing enabled
            // the list stays as it is.
            if (!choice && fallback) {
                fallback->SelectRadio();
                choice = fallback;
            }
            if (choice) SelectSmallCategory(choice, UI_EVENT_CLICK);
        } else {
            header->SetVisible(1);
            // A closed header moves to make room for the open group: with group 1 open, headers 2
            // and 3 stand at 310 and 351, and with group 3 open header 2 goes up to 90. Header 1
            // has one place.
            if (g == 2) {
                if (openGroup_ == 1) header->SetPosition(8, 310);
                if (openGroup_ == 3) header->SetPosition(8, 90);
            } else if (g == 3) {
                if (openGroup_ == 1) header->SetPosition(8, 351);
                if (openGroup_ == 2) header->SetPosition(8, 315);
            } else {
                header->SetPosition(kCategoryMenu[0].x - kBoardX, kCategoryMenu[0].y - kBoardY);
            }
            for (int row = group.first; row <= group.last; ++row) buttons_[row]->SetVisible(0);
        }
    }
    return 1;
}

// Part kind 0 leads to the saved outfits, any other kind to its item list. The two share the same
// place on the board, so each branch closes what the other one shows.
int CTaskCoordinate::SelectSmallCategory(CUiControl* sender, int) {
    auto* button = dynamic_cast<CUiButton*>(sender);
    if (!button) return 1;
    const int row = button->GetId();
    if (row < 0 || row >= kCategoryMenuRowCount) return 1;
    openGroup_ = button->GetGroup();
    currentRow_ = row;
    currentKind_ = kCategoryMenu[row].partKind;
    if (currentKind_ != 0) {
        for (int mode = 15; mode <= 17; ++mode)
            if (buttons_[mode]) buttons_[mode]->SetCheck(0);
        if (categoryIcon_) categoryIcon_->SetImage(kCategoryMenu[row].icon, 0);
        // The selection is dropped while its panel still exists, before the panel is closed.
        if (savedSelection_) SelectSavedOutfit(nullptr);
        CloseSavedOutfitPanel();
        // Must be set before BuildItemList, which takes its costumes from here.
        currentInfo_ = GetCategoryInfo(currentKind_);
        SelectCameraPreset(row);
        BuildItemList();
    } else {
        if (buttons_[14]) buttons_[14]->SetCheck(1);
        // Brings back the mode chosen last, since the other branch unchecks the three mode
        // buttons.
        if (buttons_[savedOutfitMode_]) buttons_[savedOutfitMode_]->SetCheck(1);
        if (categoryIcon_) categoryIcon_->SetImage(kCategoryMenu[savedOutfitMode_].icon, 0);
        CloseWornList(0);
        CloseSmallPanel(0);
        BuildSavedOutfitList();
        BuildSavedOutfitPanel();
    }
    return 1;
}

// Opens the row's group if another is open, then selects the row itself. Opening a group already
// selects some category, so the final selection replaces that one.
void CTaskCoordinate::JumpToCategory(int row) {
    if (row < 0 || row >= kCategoryMenuRowCount || !buttons_[row]) return;
    CUiButton* button = buttons_[row];
    if (row >= 1 && row <= 6) {
        if (openGroup_ != 1) SelectBigCategory(buttons_[0], UI_EVENT_CLICK);
    } else if (row >= 8 && row <= 12) {
        if (openGroup_ != 2) SelectBigCategory(buttons_[7], UI_EVENT_CLICK);
    } else if (row == 18 || row == 19) {
        // Checked before the group opens, so that SelectBigCategory picks this row and does not
        // first build the saved-outfit view of row 14.
        if (!button->GetDisable()) button->SelectRadio();
        if (openGroup_ != 3) SelectBigCategory(buttons_[13], UI_EVENT_CLICK);
    } else {
        return;
    }
    if (!button->GetDisable()) {
        button->SelectRadio();
        SelectSmallCategory(button, UI_EVENT_CLICK);
    }
}

int CTaskCoordinate::OnWornRowClicked(CUiControl* sender, int) {
    if (!sender) return 1;
    // Read first, so nothing below depends on the sender once panels are being closed and built.
    const int row = sender->GetId();
    // Without the dress-up panel there are no category buttons, and JumpToCategory would return
    // without doing anything.
    if (GetOpenPanel() == 0) {
        SelectTake(currentTake_);
        ShowTakePanel(0);
        BuildDressPanel();
    }
    JumpToCategory(row);
    return 1;
}

// Without a set costume each category is enabled. With one, a category stays enabled if its info
// allows that costume, and a kind without an info is disabled.
void CTaskCoordinate::UpdateCategoryEnables() {
    if (!board_) return;
    const int setWorn = IsSetCostumeWorn();
    const std::string key = setWorn ? GetSetCostumeModelName() : std::string();
    int anyAccessory = 0;
    for (int row = 0; row < kCategoryMenuRowCount; ++row) {
        if (!IsCategoryRow(row) || !buttons_[row]) continue;
        CGenreCostumeInfo* info = GetCategoryInfo(kCategoryMenu[row].partKind);
        const int allowed = !setWorn || (info && info->IsAllowedWith(key));
        buttons_[row]->SetDisable(allowed ? 0 : 1);
        if (row >= 8 && row <= 12 && allowed) anyAccessory = 1;
    }
    // The accessory header is disabled when none of rows 8 to 12 is allowed, since opening that
    // group would leave nothing to choose.
    if (buttons_[7]) buttons_[7]->SetDisable(anyAccessory ? 0 : 1);
}

// Closes one layer per click, the innermost first: small panel, worn list, saved-outfit selection,
// and last the panel itself.
void CTaskCoordinate::OnRightClick() {
    if (smallPanel_) {
        OnSmallPanelBack(nullptr, UI_EVENT_CLICK);
    } else if (wornList_) {
        OnWornBack(nullptr, UI_EVENT_CLICK);
    } else if (savedOutfitPanel_) {
        SelectSavedOutfit(nullptr);
    } else {
        LeaveDressPanel(nullptr, UI_EVENT_CLICK);
    }
}

int CTaskCoordinate::OnPreviewButton(CUiControl*, int) {
    SetPreview(IsPreviewOn() ? 0 : 1);
    return 1;
}

// The panel goes on fading for 500 ms and then closes itself with its children. The pointers are
// cleared at once, so handlers treat the panel as closed and do not reach widgets that are about
// to go.
void CTaskCoordinate::SlideOutDressPanel() {
    if (!dressPanel_) return;
    dressPanel_->MoveTo(500, 0, kSlideMs, 1);
    dressPanel_->FadeOutAndClose(kSlideMs, 1);
    dressPanel_ = nullptr;
    wornList_ = nullptr;
    smallPanel_ = nullptr;
    savedOutfitPanel_ = nullptr;
    savedSelection_ = nullptr;
    savedDecide_ = nullptr;
    std::fill(std::begin(savedNameRows_), std::end(savedNameRows_), nullptr);
    board_ = nullptr;
    itemList_ = nullptr;
    itemBar_ = nullptr;
    designRoller_ = colorRoller_ = nullptr;
    designList_ = colorList_ = nullptr;
    designBar_ = colorBar_ = nullptr;
    previewLamp_ = categoryIcon_ = nullptr;
    std::fill(std::begin(buttons_), std::end(buttons_), nullptr);
}

// From the settings there is no take panel to return to, so the task ends; otherwise the take
// panel and the camera preset of row 14 come back.
int CTaskCoordinate::LeaveDressPanel(CUiControl*, int) {
    PlaySe("click2");
    SlideOutDressPanel();
    if (IsFromConfig()) {
        end_ = 1;
        return 1;
    }
    ShowTakePanel(1);
    SelectCameraPreset(14);
    return 1;
}

// Worn list and small panel are not shown together, so opening the one closes the other.
// wornListInPanel_ follows the player's choice here, while OnItemEvent may close the list without
// changing it.
int CTaskCoordinate::OnWornListToggle(CUiControl*, int) {
    if (wornList_) {
        CloseWornList(1);
        wornListInPanel_ = 0;
    } else {
        CloseSmallPanel(1);
        BuildWornList(dressPanel_);
        wornListInPanel_ = 1;
        SelectCameraPreset(14);
    }
    return 1;
}

}  // namespace Tavimora
