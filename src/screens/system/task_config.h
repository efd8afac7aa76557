// "CONFIG": the settings screen. Six pages (default, text, sound, screen, graphic, operation) picked by tabs
// or two cycling arrows; each page a row of item buttons, and the chosen item's panel holds its on/off pairs,
// option rows or slider. The controls edit the value table, which the application fills before the screen
// opens and copies back after it ends; the sound volumes and switches also take effect at once. Closing keeps
// every change. The screen also shows the total play time and, once every ending is seen, a costume button.
#pragma once

#include <string>

#include "app/config_screen.h"
#include "app/task.h"
#include "screens/system/config_data.h"
#include "ui/ui_resource.h"

namespace Tavimora {

class CUiControl;
class CUiParent;
class CUiButton;
class CUiTrackBar;

class CTaskConfig : public CTask, public IConfigScreen {
public:
    static constexpr int kPageCount = 6;
    static constexpr int kTabGroup = 101, kItemGroup = 102;
    static constexpr int kDialogReset = 9;

    explicit CTaskConfig(CApp* app);
    ~CTaskConfig() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return closeRequested_; }

    CConfigData& GetConfigData() { return configData_; }
    // The table filled from the settings, read back, and a quality preset's graphics page (config_data.cpp).
    void ExportConfig(const CAppState& state) override;
    void ImportConfig(CAppState& state) const override;
    void SetConfigGraphicsPreset(int kind) override;

    void SelectPage(int page);
    void BuildPage(int page);
    void SelectItem(int item);
    void BuildItemPanel(int item);
    CUiButton* CreateOptionButton(int x, int y, int group, int id, int (CTaskConfig::*handler)(CUiControl*, int));
    CUiTrackBar* CreateSlider();
    void ShowPlayTime(unsigned hours, unsigned minutes);
    void HandleDialogAnswer();

    int OnTabClick(CUiControl* sender, int code);
    int OnArrowClick(CUiControl* sender, int code);
    int OnItemEvent(CUiControl* sender, int code);
    int OnOptionClick(CUiControl* sender, int code);
    int OnSliderEvent(CUiControl* sender, int code);
    int OnTestClick(CUiControl* sender, int code);
    int OnDefaultClick(CUiControl* sender, int code);
    int OnCostumeClick(CUiControl* sender, int code);
    int OnCloseClick(CUiControl* sender, int code);

    int GetCurrentPage() const { return currentPage_; }
    int GetCurrentItem() const { return currentItem_; }
    int GetDialogState() const { return dialogState_; }
    CUiParent* GetRoot() const { return root_; }
    CUiParent* GetItemPanel() const { return itemPanel_; }
    CUiControl* GetItemIcon(int item) const { return item >= 0 && item < 7 ? itemIcons_[item] : nullptr; }
    CUiControl* GetPlayTimeDigit(int i) const { return i >= 0 && i < 5 ? digits_[i] : nullptr; }
    // The last test or volume sound the screen played (empty when none).
    const std::string& GetLastTestSound() const { return lastTestSound_; }

private:
    void ReleaseUi();
    void RefreshIcon(int item);
    void PlayTestSound(const std::string& path, int type);
    int OptionSizeClass() const;

    CUiResource resource_;
    CConfigData configData_;
    CUiParent* root_ = nullptr;
    CUiParent* pagePanel_ = nullptr;
    CUiParent* itemPanel_ = nullptr;
    CUiControl* title_ = nullptr;
    CUiButton* itemButtons_[7] = {};
    CUiControl* itemIcons_[7] = {};
    CUiControl* digits_[5] = {};
    int currentPage_ = -1;
    int currentItem_ = -1;
    int closeRequested_ = 0;
    int dialogState_ = 0;
    int slideDirection_ = 0;
    std::string lastTestSound_;
};

}  // namespace Tavimora
