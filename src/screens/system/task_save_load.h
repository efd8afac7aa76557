// "SAVELOAD": the 99 save slots over the running game, in save mode (set by the save prompt and the order
// sheet) or load mode (set by the title). A click on a slot asks whether to save there, overwrite it or load
// it through the common dialog; leaving the save screen without having saved asks first. A save that fails
// keeps the slot's old row, says so and counts as not saved.
#pragma once

#include <map>
#include <string>

#include "app/app_state_records.h"
#include "app/task.h"
#include "ui/ui_resource.h"

namespace Tavimora {

class CUiControl;
class CUiParent;
class CUiList;
class CUiTrackBar;

enum SaveLoadDialogState { kSaveLoadNone = 0, kSaveLoadSave = 3, kSaveLoadOverwrite = 5, kSaveLoadLeave = 6,
                           kSaveLoadLoad = 7 };

class CTaskSaveLoad : public CTask {
public:
    static constexpr int kSlots = 99;
    static constexpr int kSlotGroup = 1;

    explicit CTaskSaveLoad(CApp* app);
    ~CTaskSaveLoad() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return closeRequested_; }

    // The number as decimal text with "0" in front up to the width.
    static std::string PadNumber(int number, int width);
    // The seven texts of a row: minutes, seconds, year, month, day, hour, minute.
    static void RowTexts(const SaveIndexRecord* record, std::string out[7]);

    void BuildSlotRow(CUiControl* row, int slot);
    void HandleDialogAnswer();
    int OnWheel(CUiControl* sender, int code);
    int OnScrollChanged(CUiControl* sender, int code);
    int OnCloseClick(CUiControl* sender, int code);
    int OnSlotEvent(CUiControl* sender, int code);

    int GetDialogState() const { return dialogState_; }
    int GetChosenSlot() const { return chosenSlot_; }
    int IsUnsaved() const { return unsaved_; }
    CUiParent* GetRoot() const { return root_; }
    CUiList* GetSlotList() const { return list_; }
    CUiTrackBar* GetSlider() const { return slider_; }
    // Times each row was built since Init (slot -> count), so a test can see which rows a save rebuilt.
    const std::map<int, int>& GetBuildCounts() const { return buildCounts_; }

private:
    void ReleaseUi();
    void ReportFailedSave(int slot);

    CUiResource resource_;
    std::map<int, SaveIndexRecord> saveIndex_;
    CUiParent* root_ = nullptr;
    CUiList* list_ = nullptr;
    CUiTrackBar* slider_ = nullptr;
    int unsaved_ = 1;
    int closeRequested_ = 0;
    int dialogState_ = kSaveLoadNone;
    int chosenSlot_ = 0;
    std::map<int, int> buildCounts_;
};

}  // namespace Tavimora
