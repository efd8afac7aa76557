// Saved outfits, the STYLE group's 99 numbered slots: the slot list in the item list, the panel that previews
// a slot's parts, and wearing, saving and deleting with their confirmation.
#include <algorithm>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/notice.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"
#include "screens/dressup/category_menu.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

// Slots are numbered from 1. Their labels have two digits, so 99 is also the most that the labels
// can show.
constexpr int kSlotCount = 99;
constexpr int kFilledAlpha = 1000;
// The alpha is more than looks: the handlers read it back with GetSubAlpha to tell an empty slot
// from a filled one. Saving and deleting must therefore update it.
constexpr int kEmptyAlpha = 250;
// These are the ids of the mode buttons, the id given to the dialog, and rows of the category
// menu, from which the mode's icon is taken.
constexpr int kModeWear = 15, kModeSave = 16, kModeDelete = 17;
// An outfit the disk did not take: the miss sound and this line across the middle of the screen.
constexpr const char* kMissSound = "se_sys_target_miss";
constexpr const char* kOutfitNotSavedText = "コーディネートを保存できませんでした。";
constexpr int kOutfitNoticeTop = 274;
constexpr int kSavedOutfitRow = 14;
constexpr int kSlotEvents = UI_EVENT_PRESS | UI_EVENT_ENTER | UI_EVENT_CLICK | UI_EVENT_DOUBLE_CLICK |
                            UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN;
// This model counts as no costume when a slot's parts are named.
constexpr const char* kBareLegs = "media/3d/st/lumira/coordinate/leg_skin/leg_skin.mdl";

// Judges a slot by its outer part alone, where -1 means that nothing is stored. Without a state
// the slot counts as empty.
int SlotFilled(CAppState* state, int slot) {
    std::string model, texture;
    return state && state->GetMyCoordinatePart(slot, kPartOuter, model, texture) != -1 ? 1 : 0;
}

}  // namespace

void CTaskCoordinate::BuildSavedOutfitList() {
    if (!itemList_) return;
    CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr;
    // The selection points to a row of this list, so it has to be dropped before the rows are
    // deleted.
    savedSelection_ = nullptr;
    itemList_->DeleteChildren();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        auto* row = new CUiListItem(itemList_, "code_kara", 0, 0);
        row->SetSize(262, kRowHeight);
        row->SetImages("アイテム選択中on", "アイテム選択中over");
        row->SetImageOffset(2, 0);
        row->SetRadio(5, slot);
        row->SetSound(SePath("over"), "");
        row->SetEvent(this, &CTaskCoordinate::OnSavedOutfitEvent, kSlotEvents);
        // Tens and units are separate pictures, with a leading zero: slot 7 uses code_0 and
        // code_7, slot 42 code_4 and code_2.
        row->AddImage(std::string("code_") + static_cast<char>('0' + slot / 10), 23, 5);
        row->AddImage(std::string("code_") + static_cast<char>('0' + slot % 10), 33, 5);
        row->SetSubAlpha(SlotFilled(state, slot) ? kFilledAlpha : kEmptyAlpha);
    }
    itemList_->SetCursorIndex(-1);
    CloseSmallPanel(1);
    // The height of the rows that do not fit, which is the furthest the list can scroll.
    const int range = kRowHeight * kSlotCount - kRowHeight * kVisibleRows;
    // The list also serves the other categories, so its scroll position may lie beyond the end of
    // this one.
    itemList_->SetScroll(std::clamp(itemList_->GetScroll(), 0, range));
    if (itemBar_) {
        itemBar_->SetVisible(1);
        itemBar_->SetCount(range);
        itemBar_->SetThumbLength(range * kVisibleRows / kSlotCount);
        itemBar_->SetValue(itemList_->GetScroll());
    }
}

// The rows are made in the order of kWornListRows, and ShowSavedOutfitNames walks the same table
// to match them, so both loops must keep that order. The rows are disabled because they just
// display names.
void CTaskCoordinate::BuildSavedOutfitPanel() {
    if (savedOutfitPanel_ || !dressPanel_) return;
    savedOutfitPanel_ = new CUiParent(dressPanel_, "リストベース_MYCOORDE", 388, 74);
    savedDecide_ = new CUiButton(savedOutfitPanel_, "bt_決定ボタンoff", 100, 396);
    // Appears once SelectSavedOutfit is given a slot.
    savedDecide_->SetVisible(0);
    savedDecide_->SetSound(SePath("over"), SePath("out"));
    savedDecide_->SetEvent(this, &CTaskCoordinate::OnSavedOutfitDecide, UI_EVENT_CLICK);
    int i = 0;
    for (const WornListRow& r : kWornListRows) {
        auto* row = new CUiButton(savedOutfitPanel_, kCostumeNotUsed, 39, r.y - 74);
        row->SetSize(262, kRowHeight);
        row->SetId(r.row);
        row->SetEnable(0);
        row->SetSound(SePath("over"), SePath("click"));
        savedNameRows_[i++] = row;
    }
    auto* frame = new CUiControl(savedOutfitPanel_, "リストベース_枠", 0, 0);
    frame->SetEnable(0);
    savedOutfitPanel_->FadeIn(200, 0);
    savedOutfitPanel_->MoveTo(398, 74, 200, 1);
}

void CTaskCoordinate::CloseSavedOutfitPanel() {
    if (!savedOutfitPanel_) return;
    savedOutfitPanel_->SetEnable(0);
    savedOutfitPanel_->FadeOutAndClose(200, 0);
    savedOutfitPanel_ = nullptr;
    savedDecide_ = nullptr;
    // The rows belong to the closing panel, so the pointers to them must not outlive it.
    std::fill(std::begin(savedNameRows_), std::end(savedNameRows_), nullptr);
}

// Reads the slot into a temporary map, so looking at a slot does not change what she wears. A
// negative slot leaves the map empty and turns the rows to the not-used picture.
void CTaskCoordinate::ShowSavedOutfitNames(int slot) {
    if (!savedOutfitPanel_) return;
    std::map<int, WornItem> parts;
    std::string setKey;
    if (slot >= 0) {
        for (const WornListRow& r : kWornListRows) {
            const int kind = kCategoryMenu[r.row].partKind;
            if (CGenreCostumeInfo* info = kind ? GetCategoryInfo(kind) : nullptr) info->FillFromSaved(parts[kind], slot);
        }
        // The set costume has to be known before the rows are drawn, because it decides which
        // other parts are shown as not used.
        if (!parts[kPartExtra].modelPath.empty()) {
            if (CGenreCostumeInfo* set = GetCategoryInfo(kPartExtra)) setKey = set->FindCostume(parts[kPartExtra].costume)->key;
        }
    }
    int i = 0;
    for (const WornListRow& r : kWornListRows) {
        CUiControl* row = savedNameRows_[i++];
        const int kind = kCategoryMenu[r.row].partKind;
        CGenreCostumeInfo* info = kind ? GetCategoryInfo(kind) : nullptr;
        if (!row || !info) continue;
        const WornItem& item = parts[kind];
        std::string path = item.modelPath;
        if (!setKey.empty() && !info->IsAllowedWith(setKey)) path.clear();
        // The costume's own name picture, which also serves costumes of extension packs.
        const std::string picture =
            path.empty() || path == kBareLegs ? std::string(kCostumeNotUsed) : info->FindCostume(item.costume)->nameImage;
        row->SetImage(picture, 0);
    }
}

// Passing null clears the selection: the row is unchecked, the decide button hidden and the names
// blanked.
void CTaskCoordinate::SelectSavedOutfit(CUiControl* row) {
    if (row) {
        savedSelection_ = row;
        if (savedDecide_) savedDecide_->SetVisible(1);
        return;
    }
    if (auto* selected = dynamic_cast<CUiButton*>(savedSelection_)) selected->SetCheck(0);
    savedSelection_ = nullptr;
    if (savedDecide_) savedDecide_->SetVisible(0);
    ShowSavedOutfitNames(-1);
}

int CTaskCoordinate::OnSavedOutfitEvent(CUiControl* row, int code) {
    if (!row) return 1;
    // Saving may go to an empty slot; wearing and deleting need a filled one.
    const int allowed = savedOutfitMode_ == kModeSave || row->GetSubAlpha() != kEmptyAlpha;
    switch (code) {
        case UI_EVENT_PRESS: return allowed;
        case UI_EVENT_ENTER:
            // The names follow the pointer until a slot is selected, and then stay with that slot.
            if (!savedSelection_) ShowSavedOutfitNames(row->GetId());
            return 1;
        case UI_EVENT_CLICK:
            if (!allowed) return 0;
            SelectSavedOutfit(row);
            ShowSavedOutfitNames(row->GetId());
            return 1;
        case UI_EVENT_DOUBLE_CLICK:
            if (allowed) {
                // Acts on savedSelection_, not on the row passed in. Saving into an empty slot
                // clears the selection and blanks the names, so they are shown again afterwards.
                OnSavedOutfitDecide(row, code);
                ShowSavedOutfitNames(row->GetId());
            }
            return 0;
        case UI_EVENT_WHEEL_UP:
        case UI_EVENT_WHEEL_DOWN:
            ScrollByWheel(itemBar_, itemList_, code);
            return 1;
        default: return 1;
    }
}

int CTaskCoordinate::OnSavedOutfitMode(CUiControl* sender, int) {
    if (!sender) return 1;
    savedOutfitMode_ = sender->GetId();
    // An empty slot chosen for saving is no valid target in the other modes, so leaving the save
    // mode drops it.
    if (savedOutfitMode_ != kModeSave && savedSelection_ && savedSelection_->GetSubAlpha() == kEmptyAlpha)
        SelectSavedOutfit(nullptr);
    // If another category is open, its place is taken by the slot list, as if the saved outfits
    // had been clicked.
    if (buttons_[kSavedOutfitRow] && !buttons_[kSavedOutfitRow]->GetCheck()) {
        buttons_[kSavedOutfitRow]->SelectRadio();
        SelectSmallCategory(buttons_[kSavedOutfitRow], UI_EVENT_CLICK);
    }
    if (categoryIcon_) categoryIcon_->SetImage(kCategoryMenu[savedOutfitMode_].icon, 0);
    return 1;
}

int CTaskCoordinate::OnSavedOutfitDecide(CUiControl*, int) {
    // One question at a time: further calls do nothing until OnSavedOutfitAnswer clears
    // savedDialog_.
    if (!savedSelection_ || savedDialog_) return 1;
    const char* text = "txt_マイコーデ確認";
    if (savedOutfitMode_ == kModeSave) {
        text = "txt_マイコーデ確認02";
        if (savedSelection_->GetSubAlpha() == kEmptyAlpha) {
            // An empty slot takes the outfit without a question.
            ApplyOutfitToModel(1);
            // The row is marked as filled only if the outfit was really kept.
            if (KeepOutfitInSlot(savedSelection_->GetId())) savedSelection_->SetSubAlpha(kFilledAlpha);
            SelectSavedOutfit(nullptr);
            return 1;
        }
    } else if (savedOutfitMode_ == kModeDelete) {
        text = "txt_マイコーデ確認03";
    }
    // Locked while the question is open; OnSavedOutfitAnswer unlocks both whatever the answer.
    if (dressPanel_) dressPanel_->SetEnable(0);
    if (bottomLeftButton_) bottomLeftButton_->SetEnable(0);
    auto* dialog = new CUiDialog(root_, "ダイアログベース", 0, 196);
    dialog->SetSize(1000, 145);
    // The dialog carries the mode it asked about, so the answer acts on that mode and not on the
    // current value of savedOutfitMode_.
    dialog->SetId(savedOutfitMode_);
    dialog->AddImage(text, 310, 54);
    if (CUiButton* yes = dialog->GetYesButton()) {
        yes->SetPosition(404, 95);
        yes->SetSound(SePath("over2"), "");
    }
    if (CUiButton* no = dialog->GetNoButton()) {
        no->SetPosition(517, 95);
        no->SetSound(SePath("over2"), "");
    }
    dialog->FadeTo(0, 0, 0);
    dialog->FadeTo(1000, 200, 0);
    dialog->SetEvent(this, &CTaskCoordinate::OnSavedOutfitAnswer, UI_EVENT_CLICK);
    savedDialog_ = dialog;
    return 1;
}

// True only for a positive result. A negative one is a failed save and brings the sound and the
// notice; zero, which also covers a missing state, returns false silently.
bool CTaskCoordinate::KeepOutfitInSlot(int slot) {
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    const int kept = state ? state->KeepMyCoordinate(slot) : 0;
    if (kept < 0) {
        app->PlaySystemSe(kMissSound);
        // Made at the first failure and used again for later ones.
        if (!outfitNotice_) outfitNotice_ = new Gamelib::CNotice(app, kOutfitNoticeTop);
        outfitNotice_->Show(kOutfitNotSavedText);
    }
    return kept > 0;
}

int CTaskCoordinate::OnSavedOutfitAnswer(CUiControl* sender, int) {
    auto* dialog = dynamic_cast<CUiDialog*>(sender);
    if (!dialog || dialog != savedDialog_) return 1;
    CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr;
    // Any answer other than 1 skips the action and keeps the slot selected; the dialog closes
    // either way.
    if (savedSelection_ && dialog->GetResult() == 1) {
        const int slot = savedSelection_->GetId();
        switch (dialog->GetId()) {
            case kModeWear:
                // The outfit is replaced first, so that the duplicates, the take's parameter and
                // the model are worked out from the new parts.
                WearSavedOutfit(slot);
                FindDuplicates();
                ComputeTakeParameter(currentTake_);
                ApplyOutfitToModel(1);
                break;
            case kModeSave:
                ApplyOutfitToModel(1);
                if (KeepOutfitInSlot(slot)) savedSelection_->SetSubAlpha(kFilledAlpha);
                break;
            case kModeDelete:
                if (state) state->DeleteMyCoordinate(slot);
                savedSelection_->SetSubAlpha(kEmptyAlpha);
                break;
            default: break;
        }
        SelectSavedOutfit(nullptr);
    }
    dialog->Close();
    savedDialog_ = nullptr;
    if (dressPanel_) dressPanel_->SetEnable(1);
    if (bottomLeftButton_) bottomLeftButton_->SetEnable(1);
    return 1;
}

}  // namespace Tavimora
