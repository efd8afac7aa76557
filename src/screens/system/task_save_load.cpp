/*
 * Shows the slots as a tree of controls under root_, whose events come back to the On... methods.
 * A click that needs a question only records it in dialogState_ and opens the app's dialog;
 * HandleDialogAnswer, polled at the start of each Update, later carries out the answer. Rows are
 * drawn from saveIndex_, a copy of the app's index that is read in Init and again after each save
 * attempt. The wheel moves the slider, and the slider's change event scrolls the list.
 */
#include "screens/system/task_save_load.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "korvo/core.h"
#include "os/os.h"
#include "screens/system/save_load_atlas.h"
#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui/ui_control.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

constexpr const char* kRowHoverSound = "media/sound/se/se_sys_config_icon_over.ogg";
constexpr const char* kRowClickSound = "media/sound/se/se_sys_config_icon_click.ogg";
// The step equals kRowHeight. 99 rows of 30 come to 2970; less the list's height of 347 that
// leaves 2623, just under this count, so a change to the rows or the list means a new count.
constexpr int kSliderValues = 2630, kSliderStep = 30;
constexpr unsigned kLongestPlayTime = 59999;  // seconds: 999 minutes 59 seconds

// Under the screen's own name: other screens have rows, text columns and picture files by the same names.
namespace SaveLoadScreen {

constexpr int kRowWidth = 784, kRowHeight = 30;
// Offsets within the row, in the order RowTexts fills its output: the two play time texts first,
// then the five of the date and time.
constexpr int kTextX[7] = {544, 581, 640, 666, 692, 722, 748};

// A picture file of the screen's folder, named by its path so that the lookup finds it at the first try.
std::string File(const std::string& name) { return std::string(kSaveLoadFolder) + name; }

}  // namespace SaveLoadScreen

}  // namespace

CTaskSaveLoad::CTaskSaveLoad(CApp* app) : CTask(app) {
    SetName("SAVELOAD");
    SetUpdateAll(1);
}

CTaskSaveLoad::~CTaskSaveLoad() { ReleaseUi(); }

// PadNumber(7, 2) gives "07" and PadNumber(123, 2) gives "123". The max keeps a number longer than
// the width from turning into a huge unsigned count of zeros.
std::string CTaskSaveLoad::PadNumber(int number, int width) {
    const std::string digits = std::to_string(number);
    std::string text(std::size_t(std::max(0, width - static_cast<int>(digits.size()))), '0');
    text += digits;
    return text;
}

void CTaskSaveLoad::RowTexts(const SaveIndexRecord* record, std::string out[7]) {
    if (!record) {
        out[0] = "000";
        for (int i = 1; i < 7; ++i) out[i] = "00";
        return;
    }
    // Milliseconds become seconds: 3725000 gives 3725, shown as "062" and "05". The cap keeps the
    // minutes at three digits, and because of the unsigned cast a negative time also ends at the
    // cap.
    const unsigned seconds = std::min(static_cast<std::uint32_t>(record->playTime) / 1000u, kLongestPlayTime);
    out[0] = PadNumber(static_cast<int>(seconds / 60), 3);
    out[1] = PadNumber(static_cast<int>(seconds % 60), 2);
    out[2] = PadNumber(record->year % 100, 2);
    out[3] = PadNumber(record->month, 2);
    out[4] = PadNumber(record->day, 2);
    out[5] = PadNumber(record->hour, 2);
    out[6] = PadNumber(record->minute, 2);
}

int CTaskSaveLoad::Init() {
    // Drops any earlier tree first, so that a repeated Init starts afresh.
    ReleaseUi();
    unsaved_ = 1;
    closeRequested_ = 0;
    dialogState_ = kSaveLoadNone;
    chosenSlot_ = 0;
    buildCounts_.clear();
    resource_.app = GetApp();
    resource_.task = this;
    resource_.SetFolder(0, kSaveLoadFolder);
    resource_.RegisterAtlas(kSaveLoadAtlas, static_cast<int>(std::size(kSaveLoadAtlas)));
    saveIndex_.clear();
    GetApp()->GetSaveIndex(saveIndex_);

    root_ = new CUiParent(nullptr, "", 0, 0);
    root_->SetResource(&resource_);
    root_->SetImage("ベース");
    Rect<float> sheetRect;
    // SetImage's outcome is not checked, so this lookup decides whether the base picture is there;
    // without it the screen does not open.
    if (!resource_.FindTexture("ベース", &sheetRect)) {
        std::fprintf(stderr, "tavimora: the save and load screen cannot load %s%s\n", kSaveLoadFolder, kSaveLoadSheet);
        return -1;
    }
    root_->SetSize(1024, 576);
    root_->SetEvent(this, &CTaskSaveLoad::OnWheel, UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN);

    const bool saveMode = GetApp()->GetAppState()->IsSaveMode() != 0;
    new CUiControl(root_, saveMode ? "ttl_保存" : "ttl_読込", 78, 70);

    auto* close = new CUiButton(root_, "バックログ_閉じるボタン", 860, 245);
    close->SetImages("バックログ_閉じるボタン_on", "バックログ_閉じるボタン_over");
    close->SetEvent(this, &CTaskSaveLoad::OnCloseClick, UI_EVENT_CLICK);
    close->UsePixelHitTest();

    list_ = new CUiList(root_, "", 76, 144);
    list_->SetName("SAVE_LIST");
    list_->SetSize(788, 347);
    list_->SetCursor(SaveLoadScreen::File("装備中アイコン.png"), 2, 60);
    list_->SetMask("mask");

    slider_ = new CUiTrackBar(root_, "", 875, 111);
    slider_->SetSize(30, 380);
    slider_->SetPartImages(TRACK_PART_UP, 0, 0, "bt_上off", "bt_上on", "bt_上over");
    slider_->SetPartImages(TRACK_PART_DOWN, 0, 351, "bt_下off", "bt_下on", "bt_下over");
    slider_->SetPartImages(TRACK_PART_THUMB, 6, 32, "スライダoff", "スライダon", "スライダover");
    slider_->SetTrackRect(6, 32, 18, 313);
    slider_->SetEvent(this, &CTaskSaveLoad::OnScrollChanged, UI_EVENT_VALUE_CHANGED);
    slider_->SetCount(kSliderValues);
    slider_->SetStep(kSliderStep);

    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* row = new CUiListItem(list_, "", 0, 0);
        row->SetEvent(this, &CTaskSaveLoad::OnSlotEvent, UI_EVENT_PRESS | UI_EVENT_CLICK);
        // The slot number doubles as the row's id: OnSlotEvent reads it back with GetId, and
        // HandleDialogAnswer finds the row by it.
        row->SetRadio(kSlotGroup, slot);
        row->SetSize(SaveLoadScreen::kRowWidth, SaveLoadScreen::kRowHeight);
        row->SetSound(kRowHoverSound, kRowClickSound);
        BuildSlotRow(row, slot);
    }
    return 0;
}

// Only the root is released, before the textures its controls draw with. list_ and slider_ point
// into its tree, so they are cleared along with it; the handlers test them for null.
void CTaskSaveLoad::ReleaseUi() {
    if (root_) root_->Release();
    root_ = nullptr;
    list_ = nullptr;
    slider_ = nullptr;
    resource_.ReleaseTextures();
    resource_.ReleaseSounds();
}

void CTaskSaveLoad::Term() { ReleaseUi(); }

void CTaskSaveLoad::BuildSlotRow(CUiControl* row, int slot) {
    auto* button = dynamic_cast<CUiButton*>(row);
    if (!button) return;
    ++buildCounts_[slot];
    // A row is rebuilt after a save; without this its new pictures would be added on top of the
    // old ones.
    row->DeleteSprites();
    button->SetImages("選択中_on", "選択中_over");
    row->AddImage(SaveLoadScreen::File("num/" + PadNumber(slot, 2) + ".png"), 11, 2);
    row->AddImage("ベースコロン", 573, 6);
    // The base images were just set anew, so a row that is selected has to be given its selected
    // look again.
    row->GetBaseSprite()->SetState(button->GetCheck() ? SPRITE_STATE_ON : SPRITE_STATE_OFF, 0);
    // Uses find because operator[] would insert an empty record, and OnSlotEvent would then take
    // the slot for a used one.
    auto it = saveIndex_.find(slot);
    const SaveIndexRecord* record = it == saveIndex_.end() ? nullptr : &it->second;
    if (record) {
        row->AddImage(SaveLoadScreen::File("episode/" + record->episodePicture), 52, 2);
        row->AddImage(SaveLoadScreen::File("point/" + record->savePointPicture), 185, 2);
        row->AddImage(SaveLoadScreen::File("position/" + record->positionPicture), 320, 2);
    } else {
        row->AddImage("nodata", 52, 2);
    }
    std::string texts[7];
    RowTexts(record, texts);
    for (int i = 0; i < 7; ++i) row->AddText("savefont", texts[i], SaveLoadScreen::kTextX[i], 6, 48, 0, -2, 0, 1.0f);
}

void CTaskSaveLoad::ReportFailedSave(int slot) {
    CApp* app = GetApp();
    app->PlaySystemSe("se_sys_target_miss");
    char text[128];
    std::snprintf(text, sizeof text, "スロット %d にセーブできませんでした。", slot);
    Os::ShowMessageBox(app->GetName(), text, app->GetCore() != nullptr);
}

// Does nothing unless this screen has asked a question. While neither yes nor no has been given,
// dialogState_ stays as it is and the next Update looks again.
void CTaskSaveLoad::HandleDialogAnswer() {
    if (dialogState_ == kSaveLoadNone) return;
    CApp* app = GetApp();
    CAppDialog* dialog = app->GetDialog();
    const bool yes = dialog->IsAnswerYes() != 0, no = !yes && dialog->IsAnswerNo() != 0;
    if (!yes && !no) return;
    if (yes) {
        switch (dialogState_) {
            case kSaveLoadLoad:
                app->LoadFromSlot(chosenSlot_);
                break;
            case kSaveLoadSave:
            case kSaveLoadOverwrite: {
                const int saved = app->SaveToSlot(chosenSlot_);
                // The index is read again whether or not the save worked, so the row shows what
                // the app now holds for the slot. Only this one row is rebuilt.
                saveIndex_.clear();
                app->GetSaveIndex(saveIndex_);
                if (CUiControl* row = list_ ? list_->FindChildById(chosenSlot_) : nullptr) BuildSlotRow(row, chosenSlot_);
                if (saved < 0) {
                    ReportFailedSave(chosenSlot_);
                } else {
                    // Only a save that did not fail clears this; OnCloseClick then closes without
                    // asking.
                    unsaved_ = 0;
                }
                break;
            }
            case kSaveLoadLeave:
                closeRequested_ = 1;
                break;
            default:
                break;
        }
    }
    // Reached for yes and no alike, so a no just drops the question and closes the dialog.
    dialogState_ = kSaveLoadNone;
    dialog->Open(kDialogClosed);
}

// A press selects the row and a click asks. In save mode a used slot leads to overwrite and an
// empty one to save; in load mode a used slot leads to load and an empty one opens nothing.
int CTaskSaveLoad::OnSlotEvent(CUiControl* sender, int code) {
    auto* row = dynamic_cast<CUiButton*>(sender);
    if (!row) return 1;
    if (code == UI_EVENT_PRESS) {
        row->SelectRadio();
        return 1;
    }
    if (code != UI_EVENT_CLICK) return 1;
    chosenSlot_ = row->GetId();
    const bool used = saveIndex_.count(chosenSlot_) != 0;
    int state = kSaveLoadNone;
    if (GetApp()->GetAppState()->IsSaveMode()) {
        state = used ? kSaveLoadOverwrite : kSaveLoadSave;
    } else if (used) {
        state = kSaveLoadLoad;
    }
    dialogState_ = state;
    // The state is passed on as the dialog's kind, so the numbers in SaveLoadDialogState choose
    // which question appears and cannot be renumbered freely.
    if (state != kSaveLoadNone) GetApp()->GetDialog()->Open(state);
    return 1;
}

int CTaskSaveLoad::OnCloseClick(CUiControl*, int) {
    if (GetApp()->GetAppState()->IsSaveMode() && unsaved_) {
        dialogState_ = kSaveLoadLeave;
        GetApp()->GetDialog()->Open(kDialogConfirmSave);
    } else {
        closeRequested_ = 1;
    }
    return 1;
}

// Moves the slider by one row height, from 60 to 30 or 90. The list is not touched here; it
// follows through OnScrollChanged, which keeps the two in step.
int CTaskSaveLoad::OnWheel(CUiControl*, int code) {
    if (!slider_) return 1;
    if (code == UI_EVENT_WHEEL_UP) slider_->SetValue(slider_->GetValue() - kSliderStep);
    if (code == UI_EVENT_WHEEL_DOWN) slider_->SetValue(slider_->GetValue() + kSliderStep);
    return 1;
}

int CTaskSaveLoad::OnScrollChanged(CUiControl*, int) {
    if (list_ && slider_) list_->SetScroll(slider_->GetValue());
    return 1;
}

int CTaskSaveLoad::Update() {
    HandleDialogAnswer();
    Korvo::CAutoLock lock(GetTaskLock());
    if (!root_) return 0;
    resource_.UpdateSounds();
    // Once closing is requested no more input is taken, so no new question can be opened by a
    // click.
    if (!closeRequested_) UiRootInput(root_);
    root_->Update();
    return 0;
}

int CTaskSaveLoad::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    GetApp()->RenderTasksBelow(this);
    if (root_) root_->Render();
    DrawFps();
    return 0;
}

}  // namespace Tavimora
