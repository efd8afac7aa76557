// The item list of the dress-up panel: the costumes of the current category with their worn and NEW marks,
// and the scrolling shared by the item list and the two rollers.
#include <algorithm>

#include "app/app.h"
#include "heroine/costume_constants.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

// Several bits can be set at once but one picture is shown: a new costume outranks a new design,
// which outranks a new colour. With kNewDesign and kNewColor both set the design mark is returned,
// and with none of the three the row gets no mark.
const char* NewMarkOf(int bits) {
    if (bits & kNewCostume) return "NEWアイコン";
    if (bits & kNewDesign) return "NEWDESIGNアイコン";
    if (bits & kNewColor) return "NEWCOLORアイコン";
    return nullptr;
}

}  // namespace

// Works on currentInfo_ and currentKind_, so SelectSmallCategory sets both before the call. After
// the rows are rebuilt, the remembered row is chosen again; without one the small panel is closed.
void CTaskCoordinate::BuildItemList() {
    if (!itemList_ || !currentInfo_) return;
    itemList_->DeleteChildren();
    const int n = currentInfo_->GetCostumeCount();
    const int remembered = remembered_[currentKind_].item;
    CUiListItem* noted = nullptr;
    for (int i = 0; i < n; ++i) {
        const CoordinateCostume* costume = currentInfo_->GetCostume(i);
        auto* row = new CUiListItem(itemList_, costume->nameImage, 0, 0);
        row->SetSize(262, kRowHeight);
        row->SetImages("アイテム選択中on", "アイテム選択中over");
        row->SetImageOffset(2, 0);
        // The row's id is its index in currentInfo_, which OnItemEvent hands back to GetCostume.
        row->SetRadio(5, i);
        row->SetSound(SePath("over"), "");
        row->SetEvent(this, &CTaskCoordinate::OnItemEvent, kItemEvents);
        if (const char* mark = NewMarkOf(costume->newSummary)) row->AddImage(mark, 210, 7);
        if (i == remembered) noted = row;
    }
    UpdateItemCursor();
    // Scroll distance in pixels: 20 costumes give 480 - 336 = 144, while 14 or fewer give 0 or
    // less and the bar is hidden.
    const int range = kRowHeight * n - kRowHeight * kVisibleRows;
    // A shorter list than before keeps no scroll beyond its end.
    itemList_->SetScroll(std::clamp(itemList_->GetScroll(), 0, std::max(range, 0)));
    if (itemBar_) {
        if (range < 1) {
            itemBar_->SetVisible(0);
        } else {
            itemBar_->SetVisible(1);
            itemBar_->SetCount(range);
            // n is above 14 here, so an empty list cannot cause a division by zero. With n = 20
            // the thumb is 144 * 14 / 20 = 100.
            itemBar_->SetThumbLength(range * kVisibleRows / n);
            itemBar_->SetValue(itemList_->GetScroll());
        }
    }
    if (noted) {
        noted->SelectRadio();
        // Replays the click so that the remembered costume is opened again. This is skipped while
        // the worn list is open, because a click would close that list.
        if (!wornList_ && noted->GetName() != kCostumeNotUsed) OnItemEvent(noted, UI_EVENT_CLICK);
        if (itemList_) itemList_->ScrollIntoView(noted);
    } else {
        CloseSmallPanel(1);
    }
}

void CTaskCoordinate::UpdateItemCursor() {
    // Kind 0 is the saved-outfit view, for which SelectSmallCategory does not set currentInfo_, so
    // the kind has to be tested as well.
    if (!itemList_ || !currentInfo_ || currentKind_ == 0) return;
    int index = currentInfo_->FindCostumeIndex(GetItem(currentKind_).costume);
    if (IsSetCostumeWorn() && !currentInfo_->IsAllowedWith(GetSetCostumeModelName()))
        index = currentInfo_->OffersNone() ? 0 : -1;
    itemList_->SetCursorIndex(index);
}

// An ordinary costume is not put on by a click; it leads to the small panel for its design and
// colour. A special one has neither to choose, so it goes straight into the take, followed by the
// repeat check, the gains and the category buttons.
int CTaskCoordinate::OnItemEvent(CUiControl* row, int code) {
    if (!row || !currentInfo_) return 1;
    const int id = row->GetId();
    if (wornList_) CloseWornList(1);
    if (code == UI_EVENT_DOUBLE_CLICK) {
        CommitSelection(row, UI_EVENT_DOUBLE_CLICK);
        // Tests currentCostume_ rather than the row's own costume, so it depends on an earlier
        // click or on CommitSelection having set it.
        if (!CGenreCostumeInfo::IsSpecialCostume(currentCostume_)) FillDesignRoller();
        return 1;
    }
    if (code == UI_EVENT_WHEEL_UP || code == UI_EVENT_WHEEL_DOWN) {
        ScrollByWheel(itemBar_, itemList_, code);
        return 1;
    }
    Remembered& memory = remembered_[currentKind_];
    // Design and colour rows belong to one costume, so they are forgotten when another is chosen
    // and kept when the same row is clicked again.
    if (memory.item != id) memory.design = memory.color = -2;
    memory.item = id;
    currentCostume_ = currentInfo_->GetCostume(id)->name;
    if (!CGenreCostumeInfo::IsSpecialCostume(currentCostume_)) {
        PlaySe("thum");
        if (smallPanel_) {
            ShowCostumeDetail();
            FillDesignRoller();
        } else {
            BuildSmallPanel(1);
        }
    } else {
        WornItem& item = GetItem(currentKind_);
        currentInfo_->SetWornItem(item, currentCostume_, "", 0);
        if (currentKind_ == kPartExtra) {
            if (IsFromConfig()) {
                DressBaseClothes();
            } else if (GetItem(kPartTops).modelPath.empty()) {
                // RestoreEntryOutfit overwrites this same item, flag included, so the flag is put
                // aside and merged back afterwards; otherwise the change made by the first
                // SetWornItem would be lost.
                const int changed = item.changed;
                RestoreEntryOutfit();
                // The outfit she came in keeps no set costume once she has taken it off.
                currentInfo_->SetWornItem(item, kCostumeNotUsed, "", 0);
                item.changed = changed || item.changed;
                if (GetItem(kPartTops).modelPath.empty()) DressBaseClothes();
            }
        }
        FindDuplicates();
        if (item.changed) MarkOutfitDirty();
        ComputeTakeParameter(currentTake_);
        if (smallPanel_) CloseSmallPanel(0);
        UpdateItemCursor();
        UpdateCategoryEnables();
        if (wornListInPanel_) BuildWornList(dressPanel_);
        PlaySe("out");
    }
    // Whatever the calls above did to the member, the clicked row's costume is the current one on
    // return.
    currentCostume_ = currentInfo_->GetCostume(id)->name;
    return 1;
}

// Steps the bar first and copies its value to the list, so both end at the same place. A hidden
// bar means that the rows fit, and the wheel then does nothing.
void CTaskCoordinate::ScrollByWheel(CUiTrackBar* bar, CUiList* list, int code) {
    if (!bar || !list || !bar->IsVisible()) return;
    if (code == UI_EVENT_WHEEL_UP) {
        bar->StepDown();
    } else {
        bar->StepUp();
    }
    list->SetScroll(bar->GetValue());
}

// The direction from bar to list; OnListScrolled is the way back. One handler serves three bars,
// so the sender decides which list moves.
int CTaskCoordinate::OnScrollBar(CUiControl* sender, int) {
    if (sender == itemBar_ && itemList_) itemList_->SetScroll(itemBar_->GetValue());
    if (sender == designBar_ && designList_) designList_->SetScroll(designBar_->GetValue());
    if (sender == colorBar_ && colorList_) colorList_->SetScroll(colorBar_->GetValue());
    return 1;
}

int CTaskCoordinate::OnListScrolled(CUiControl* sender, int) {
    if (sender == itemList_ && itemBar_) itemBar_->SetValue(itemList_->GetScroll());
    if (sender == designList_ && designBar_) designBar_->SetValue(designList_->GetScroll());
    if (sender == colorList_ && colorBar_) colorBar_->SetValue(colorList_->GetScroll());
    return 1;
}

}  // namespace Tavimora
