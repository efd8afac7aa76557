// The small-category panel with its design and colour rollers and the star rating, and the worn list that
// shows the current take's outfit and undoes the visit's changes.
#include "app/app.h"
#include "heroine/costume_constants.h"
#include "screens/dressup/category_menu.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

// One row's share of the scroll height. The rows are 76 high, so they lie one pixel apart. The
// bars take the same number as their step.
constexpr int kRollerRow = 77;
constexpr int kRollerVisible = 227;
// Indexed by currentTake_, which must therefore be 0, 1 or 2 when the list opens over the root.
constexpr int kWornListTakeY[] = {24, 74, 124};

// Shows the bar of a roller with n rows, or hides it when they all fit.
void SetRollerBar(CUiTrackBar* bar, CUiList* list, int n) {
    if (!bar) return;
    // The range is the part of the content that does not fit. Two rows give 154 - 227 = -73 and no
    // bar; three give 231 - 227 = 4, so the bar already shows.
    const int range = kRollerRow * n - kRollerVisible;
    if (range <= 0 || n <= 0) {
        bar->SetVisible(0);
        return;
    }
    bar->SetVisible(1);
    bar->SetCount(range);
    // The thumb takes the share of the range that three rows have among n. With n = 10 the range
    // is 543 and the thumb 1629 / 10 = 162. The early return above keeps n from being zero here.
    bar->SetThumbLength(range * 3 / n);
    if (list) bar->SetValue(list->GetScroll());
}

}  // namespace

// Zero still earns one star. After 2 each further star takes two values: 3 and 4 give two stars, 5
// and 6 three, 7 and 8 four, and 9 or more five.
int CTaskCoordinate::StarsOf(int value) {
    // Compared unsigned: a negative value shows five stars.
    const unsigned v = static_cast<unsigned>(value);
    if (v <= 2) return 1;
    if (v <= 4) return 2;
    if (v <= 6) return 3;
    if (v <= 8) return 4;
    return 5;
}

// Does nothing while smallPanel_ is set, so an open panel has to go through CloseSmallPanel before
// one for another costume can be built. The controls start left of their places (the panel and the
// design roller by 10, the colour roller by 20) and either slide there or are put there at once,
// so both ways end at the same positions.
void CTaskCoordinate::BuildSmallPanel(int slide) {
    if (!dressPanel_ || smallPanel_) return;
    smallPanel_ = new CUiParent(dressPanel_, "小カテゴリベース", 388, 74);
    smallPanel_->SetSize(600, 400);
    smallTitle_ = new CUiControl(smallPanel_, kCategoryMenu[currentRow_].title, 11, 9);
    thumbnail_ = new CUiControl(smallPanel_, "", 10, 41);
    ratingMark_ = new CUiControl(smallPanel_, "cat_mainstream", 177, 65);
    for (int i = 0; i < 5; ++i) stars_[i] = new CUiControl(smallPanel_, "cat_star01", 191 + 12 * i, 77);
    textPicture_ = new CUiControl(smallPanel_, "", 10, 239);
    auto* back = new CUiButton(smallPanel_, "bt_戻るoff", 10, 351);
    back->SetSound(SePath("over"), SePath("thum2"));
    back->SetEvent(this, &CTaskCoordinate::OnSmallPanelBack, UI_EVENT_CLICK);
    auto* decide = new CUiButton(smallPanel_, "bt_決定ボタンoff", 86, 351);
    decide->SetHelpIndex(16);
    decide->SetSound(SePath("over"), SePath("thum_click"));
    decide->SetEvent(this, &CTaskCoordinate::CommitSelection, UI_EVENT_CLICK);
    ShowCostumeDetail();
    BuildDesignRoller();
    BuildColorRoller();
    // Both rollers and the stars must exist by now: filling the designs also clicks the focused
    // row, which fills the colour list and updates the rating.
    FillDesignRoller();
    if (slide) {
        smallPanel_->FadeIn(100, 0);
        designRoller_->FadeIn(200, 3);
        colorRoller_->FadeIn(300, 3);
        smallPanel_->MoveTo(398, 74, 100, 0);
        designRoller_->MoveTo(294, 31, 200, 0);
        colorRoller_->MoveTo(422, 31, 300, 0);
    } else {
        smallPanel_->SetPosition(398, 74);
        designRoller_->SetPosition(294, 31);
        colorRoller_->SetPosition(422, 31);
    }
}

// The panel fades out on its own while the members are cleared at once. A new panel can thus be
// built during the fade, and handlers that still arrive find null pointers instead of controls
// that are about to go.
void CTaskCoordinate::CloseSmallPanel(int slide) {
    if (!smallPanel_) return;
    smallPanel_->SetEnable(0);
    if (slide) smallPanel_->MoveTo(388, 74, 200, 0);
    smallPanel_->FadeOutAndClose(200, 3);
    if (designRoller_) designRoller_->FadeTo(0, 200, 3);
    if (colorRoller_) colorRoller_->FadeTo(0, 100, 3);
    smallPanel_ = nullptr;
    designRoller_ = colorRoller_ = nullptr;
    designList_ = colorList_ = nullptr;
    designBar_ = colorBar_ = nullptr;
    smallTitle_ = thumbnail_ = ratingMark_ = textPicture_ = nullptr;
    for (CUiControl*& star : stars_) star = nullptr;
}

void CTaskCoordinate::ShowCostumeDetail() {
    if (!smallPanel_ || !currentInfo_) return;
    smallTitle_->SetImage(kCategoryMenu[currentRow_].title, 0);
    const CoordinateCostume* costume = currentInfo_->FindCostume(currentCostume_);
    thumbnail_->SetImage(costume->thumbnail, 0);
    textPicture_->SetImage(costume->textImage, 0);
}

// Works out starCount_ even when the panel is closed; the pictures are changed only while it is
// open. currentCostume_, currentDesign_ and currentColor_ must already name an existing colour,
// since the result of GetColor is used unchecked.
void CTaskCoordinate::UpdateRating() {
    if (!currentInfo_) return;
    currentInfo_->GetColorCount(currentCostume_, currentDesign_);
    const CoordinateColor* color = currentInfo_->GetColor(currentCostume_, currentDesign_, currentColor_);
    // A nonzero subculture value wins and the mainstream one is then ignored: subculture 5 with
    // mainstream 9 shows the subculture mark and three stars.
    const bool subculture = color->subculture != 0;
    starCount_ = StarsOf(subculture ? color->subculture : color->mainstream);
    if (!smallPanel_) return;
    ratingMark_->SetImage(subculture ? "cat_subculture" : "cat_mainstream", 0);
    for (int i = 0; i < 5; ++i) stars_[i]->SetImage(i < starCount_ ? "cat_star02" : "cat_star01", 0);
}

namespace {

// Shared by both rollers. The list and the bar go back through the pointers, because this function
// stands outside the class and cannot set its members. The bar starts hidden and SetRollerBar
// shows it once the number of rows is known.
CUiParent* BuildRoller(CTaskCoordinate* task, CUiParent* panel, const char* base, int x, int help, CUiList** list,
                       CUiTrackBar** bar) {
    auto* roller = new CUiParent(panel, base, x, 31);
    roller->SetHelpIndex(help);
    *list = new CUiList(roller, "", 11, 30);
    (*list)->SetSize(78, 224);
    (*list)->SetCursor("装備中アイコン", 2, 60);
    (*list)->SetMask("cos_design_color_mask");
    (*list)->SetHelpIndex(help);
    (*list)->SetEvent(task, &CTaskCoordinate::OnListScrolled, UI_EVENT_VALUE_CHANGED);
    // Decoration laid over the list's area, disabled because it has nothing to do with input.
    auto* shadow = new CUiControl(roller, "差分ドロップシャドウ", 10, 30);
    shadow->SetEnable(0);
    *bar = new CUiTrackBar(roller, "", 93, 30);
    (*bar)->SetSize(15, 222);
    (*bar)->SetPartImages(TRACK_PART_UP, 0, 0, "roll_上off", "roll_上on", "roll_上over");
    (*bar)->SetPartImages(TRACK_PART_DOWN, 0, 210, "roll_下off", "roll_下on", "roll_下over");
    (*bar)->SetPartImages(TRACK_PART_THUMB, 1, -10, "スライダoff_ベース", "スライダon_ベース", "スライダover_ベース");
    (*bar)->SetPartImages(TRACK_PART_GRIP, 1, -10, "スライダoff_センターライン", "スライダon_センターライン",
                          "スライダover_センターライン");
    (*bar)->SetPartImages(TRACK_PART_CAP, 1, -10, "スライダoff_ドロップシャドウ", "スライダon_ドロップシャドウ ",
                          "スライダover_ドロップシャドウ");
    (*bar)->SetTrackRect(1, 15, 15, 193);
    (*bar)->SetThumbLength(3);
    (*bar)->SetStep(kRollerRow);
    (*bar)->SetHelpIndex(help);
    (*bar)->SetEvent(task, &CTaskCoordinate::OnScrollBar, UI_EVENT_VALUE_CHANGED);
    (*bar)->SetVisible(0);
    return roller;
}

// The id is the row's index in its roller, and the event handlers read it back with GetId. Designs
// use radio group 6 and colours group 7, so that choosing a colour leaves the chosen design alone.
CUiListItem* RollerRow(CUiList* list, const std::string& picture, int group, int id, int help) {
    auto* row = new CUiListItem(list, picture, 0, 0);
    row->SetSize(76, 76);
    row->SetImages("差分選択中on", "差分選択中over");
    row->SetRadio(group, id);
    row->SetHelpIndex(help);
    return row;
}

}  // namespace

void CTaskCoordinate::BuildDesignRoller() {
    designRoller_ = BuildRoller(this, smallPanel_, "差分デザインベース", 284, 27, &designList_, &designBar_);
}

void CTaskCoordinate::BuildColorRoller() {
    colorRoller_ = BuildRoller(this, smallPanel_, "差分カラーベース", 402, 26, &colorList_, &colorBar_);
}

// Keeps two indices apart: worn, where the cursor marks the design she has on (-1 for no mark),
// and focus, the row that gets selected. With design 3 worn and design 1 remembered, the mark sits
// on 3 while 1 is selected.
void CTaskCoordinate::FillDesignRoller() {
    if (!designList_ || !currentInfo_) return;
    const WornItem& item = GetItem(currentKind_);
    int worn = currentInfo_->FindDesignIndex(currentCostume_, item.design);
    // A worn set costume that does not admit this category replaces its part, so no design counts
    // as worn.
    if (IsSetCostumeWorn() && !currentInfo_->IsAllowedWith(GetSetCostumeModelName())) worn = -1;
    Remembered& memory = remembered_[currentKind_];
    int focus = worn < 0 ? 0 : worn;
    // -2 stands for nothing remembered; the focus then falls on the worn design, or on the first
    // one if none is worn.
    if (memory.design != -2) focus = memory.design;
    designList_->DeleteChildren();
    const int n = currentInfo_->GetDesignCount(currentCostume_);
    CUiListItem* noted = nullptr;
    for (int j = 0; j < n; ++j) {
        const CoordinateDesign* design = currentInfo_->GetDesign(currentCostume_, j);
        CUiListItem* row = RollerRow(designList_, design->image, 6, j, 27);
        row->SetSound(SePath("over"), SePath("click"));
        row->SetEvent(this, &CTaskCoordinate::OnDesignEvent, kItemEvents);
        if (j == focus) noted = row;
    }
    // Must be stored before the click below. OnDesignEvent compares the row with memory.design and
    // forgets the remembered colour when they differ.
    memory.design = focus;
    designList_->SetCursorIndex(worn);
    SetRollerBar(designBar_, designList_, n);
    if (noted) {
        noted->SelectRadio();
        // The handler is called directly to set currentDesign_ and to fill the colour roller,
        // which depends on it.
        OnDesignEvent(noted, UI_EVENT_CLICK);
        if (designList_) {
            designList_->ScrollIntoView(noted);
            if (designBar_) designBar_->SetValue(designList_->GetScroll());
        }
    }
}

// Needs currentDesign_, so it runs after a design has been chosen. As in the design roller, the
// cursor marks the worn colour and the focus is the selected one.
void CTaskCoordinate::FillColorRoller() {
    if (!colorList_ || !currentInfo_) return;
    const WornItem& item = GetItem(currentKind_);
    int worn = item.colorIndex;
    // Taken before worn can be cleared for a set costume, so the colour of the hidden part is
    // still the one selected, just without the mark.
    int focus = worn;
    if (IsSetCostumeWorn() && !currentInfo_->IsAllowedWith(GetSetCostumeModelName())) worn = -1;
    // The worn colour index means nothing in another design, so that design opens at its first
    // colour unless one is remembered.
    if (currentDesign_ != item.design) {
        worn = -1;
        focus = 0;
    }
    Remembered& memory = remembered_[currentKind_];
    if (memory.color != -2) focus = memory.color;
    colorList_->DeleteChildren();
    const int n = currentInfo_->GetColorCount(currentCostume_, currentDesign_);
    CUiListItem* noted = nullptr;
    for (int k = 0; k < n; ++k) {
        const CoordinateColor* color = currentInfo_->GetColor(currentCostume_, currentDesign_, k);
        CUiListItem* row = RollerRow(colorList_, color->swatchImage, 7, k, 26);
        row->SetSound(SePath("over"), SePath("click"));
        row->SetEvent(this, &CTaskCoordinate::OnColorEvent, kItemEvents);
        if (k == focus) noted = row;
    }
    if (noted) noted->SelectRadio();
    memory.color = focus;
    colorList_->SetCursorIndex(worn);
    // Set before UpdateRating, which reads the rated colour from here. No colour event is sent, so
    // this function does that handler's work itself.
    currentColor_ = focus;
    UpdateRating();
    SetRollerBar(colorBar_, colorList_, n);
    if (noted) {
        colorList_->ScrollIntoView(noted);
        if (colorBar_) colorBar_->SetValue(colorList_->GetScroll());
    }
}

int CTaskCoordinate::OnDesignEvent(CUiControl* row, int code) {
    if (!row || !currentInfo_) return 1;
    const int id = row->GetId();
    if (code == UI_EVENT_DOUBLE_CLICK) {
        // Wears what currentDesign_ and currentColor_ already hold; the row's id serves just to
        // move the mark. The colours are then refilled so that their mark follows too.
        CommitSelection(row, UI_EVENT_DOUBLE_CLICK);
        if (designList_) designList_->SetCursorIndex(id);
        FillColorRoller();
        return 1;
    }
    if (code == UI_EVENT_WHEEL_UP || code == UI_EVENT_WHEEL_DOWN) {
        ScrollByWheel(designBar_, designList_, code);
        return 1;
    }
    // Reached by every code except the double click and the wheel.
    currentDesign_ = currentInfo_->GetDesign(currentCostume_, id)->key;
    Remembered& memory = remembered_[currentKind_];
    // Going to another design drops the remembered colour: from design 0 to 2, the refill selects
    // the worn colour if 2 is the worn design, otherwise colour 0. Choosing the same design again
    // keeps the colour.
    if (id != memory.design) memory.color = -2;
    memory.design = id;
    FillColorRoller();
    return 1;
}

int CTaskCoordinate::OnColorEvent(CUiControl* row, int code) {
    if (!row) return 1;
    const int id = row->GetId();
    if (code == UI_EVENT_DOUBLE_CLICK) {
        CommitSelection(row, UI_EVENT_DOUBLE_CLICK);
        // This row knows its colour index only, so the design to mark comes from the remembered
        // choice.
        if (designList_) designList_->SetCursorIndex(remembered_[currentKind_].design);
        if (colorList_) colorList_->SetCursorIndex(id);
        return 1;
    }
    if (code == UI_EVENT_WHEEL_UP || code == UI_EVENT_WHEEL_DOWN) {
        ScrollByWheel(colorBar_, colorList_, code);
        return 1;
    }
    currentColor_ = id;
    UpdateRating();
    remembered_[currentKind_].color = id;
    return 1;
}

// Serves the decide button and the double clicks of both rollers. The item is written first,
// because the steps after it work on the outfit as changed. Without a category (kind 0) nothing is
// worn.
int CTaskCoordinate::CommitSelection(CUiControl*, int code) {
    if (!currentInfo_ || currentKind_ == 0) return 1;
    currentInfo_->SetWornItem(GetItem(currentKind_), currentCostume_, currentDesign_, currentColor_);
    FindDuplicates();
    UpdateCategoryEnables();
    ComputeTakeParameter(currentTake_);
    MarkOutfitDirty();
    UpdateItemCursor();
    // A double click leaves the panel open for trying further designs and colours; the button
    // closes it and brings back the worn list if that was showing in the panel.
    if (code != UI_EVENT_DOUBLE_CLICK) {
        CloseSmallPanel(1);
        if (wornListInPanel_) BuildWornList(dressPanel_);
    }
    return 1;
}

int CTaskCoordinate::OnSmallPanelBack(CUiControl*, int) {
    // Forgets the item chosen in this category; the outfit itself stays as it is.
    remembered_[currentKind_].item = -2;
    CloseSmallPanel(1);
    if (wornListInPanel_) BuildWornList(dressPanel_);
    return 1;
}

// The list has two homes: over the root, at a height that depends on the take, or in the dress
// panel at 74. There is one list at a time, so CloseWornList must come before opening it in the
// other home.
void CTaskCoordinate::BuildWornList(CUiParent* parent) {
    if (wornList_ || !parent) return;
    const bool planning = parent == root_;
    const int y = planning ? kWornListTakeY[currentTake_] : 74;
    wornList_ = new CUiParent(parent, "リストベース_COORDINATE", planning ? 580 : 388, y);
    for (const WornListRow& r : kWornListRows) {
        // The table's heights count from the parent of a list placed at 74; subtracting 74 makes
        // them relative to the list, so a height of 98 becomes 24.
        auto* row = new CUiButton(wornList_, "", 39, r.y - 74);
        row->SetSize(262, 24);
        row->SetId(r.row);
        row->SetHelpIndex(kCategoryMenu[r.row].helpIndex);
        row->SetSound(SePath("over"), SePath("click"));
        row->SetEvent(this, &CTaskCoordinate::OnWornRowClicked, UI_EVENT_CLICK);
    }
    auto* frame = new CUiControl(wornList_, "リストベース_枠", 0, 0);
    frame->SetEnable(0);
    // Going back and resetting belong to the dress panel, so the list over the root gets neither
    // button.
    if (!planning) {
        auto* back = new CUiButton(wornList_, "bt_戻るoff", 26, 396);
        back->SetEvent(this, &CTaskCoordinate::OnWornBack, UI_EVENT_CLICK);
        auto* reset = new CUiButton(wornList_, "btはずすボタン_off", 100, 396);
        reset->SetHelpIndex(24);
        reset->SetSound(SePath("over"), SePath("out"));
        reset->SetEvent(this, &CTaskCoordinate::OnWornReset, UI_EVENT_CLICK);
    }
    RefreshWornList();
    wornList_->FadeIn(200, 1);
    wornList_->MoveTo(planning ? 600 : 398, y, 200, 1);
}

void CTaskCoordinate::RefreshWornList() {
    if (!wornList_) return;
    const int setWorn = IsSetCostumeWorn();
    const std::string key = GetSetCostumeModelName();
    for (const WornListRow& r : kWornListRows) {
        CUiControl* row = wornList_->FindChildById(r.row);
        const int kind = kCategoryMenu[r.row].partKind;
        CGenreCostumeInfo* info = GetCategoryInfo(kind);
        if (!row || !info) continue;
        const WornItem& item = GetItem(kind);
        std::string picture = info->FindCostume(item.costume)->nameImage;
        // A part that the worn set costume rules out is shown as not used, although its item stays
        // in the outfit.
        if (setWorn && !info->IsAllowedWith(key)) picture = kCostumeNotUsed;
        // Clears the pictures of the last refresh first; otherwise a duplicate bar would remain
        // after the duplicate is gone.
        row->DeleteSprites();
        row->SetImage(picture, 0);
        row->SetSize(262, 24);
        // A row without a costume cannot be clicked.
        row->SetEnable(picture != kCostumeNotUsed ? 1 : 0);
        if (item.duplicate) row->AddImage("重複バー", 2, 0);
    }
}

void CTaskCoordinate::CloseWornList(int slide) {
    if (!wornList_) return;
    wornList_->SetEnable(0);
    // Keeps the present height, which differs from take to take over the root.
    if (slide) wornList_->MoveTo(388, static_cast<int>(wornList_->GetPosition().y), 200, 0);
    wornList_->FadeOutAndClose(200, 0);
    wornList_ = nullptr;
}

int CTaskCoordinate::OnWornBack(CUiControl*, int) {
    CloseWornList(1);
    // With this cleared, CommitSelection and OnSmallPanelBack no longer reopen the list.
    wornListInPanel_ = 0;
    return 1;
}

int CTaskCoordinate::OnWornReset(CUiControl*, int) {
    // Dropped before the item list is rebuilt, so that the rebuilt list does not return to a
    // choice that has just been undone.
    remembered_[currentKind_].item = -2;
    RestoreEntryOutfit();
    if (currentKind_ != 0) {
        RefreshWornList();
        BuildItemList();
        UpdateCategoryEnables();
    }
    return 1;
}

}  // namespace Tavimora
