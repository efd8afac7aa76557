// The dress-up screen "COORDINATE": the player dresses the heroine for each take of the coming shoot (or, from
// the settings screen, for the story), over the captured game picture. It builds a widget tree over its own
// picture resources, keeps one outfit per take, and on leaving writes the takes' outfits, gains, repeat
// counts and places back to the game state and the heroine model.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/task.h"
#include "app/app_state_records.h"
#include "screens/dressup/preview_state.h"
#include "screens/dressup/worn_item.h"
#include "ui/ui_event.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace Gamelib {
class CNotice;
}
class CGenreCostumeInfo;
class CUiControl;
class CUiParent;
class CUiButton;
class CUiList;
class CUiTrackBar;

// Outfits are kept here as data first and reach the heroine model later. BuildOutfitModel fills
// takes_ from what she wears, and clicks in the dress-up panel change the current take's parts.
// FindDuplicates must then run before ComputeTakeParameter, which reads the duplicate flags it
// sets, and MarkOutfitDirty notes that the model is behind until ApplyOutfitToModel catches it up.
// Panels are reached through raw pointers that are null while the panel is closed, so handlers
// test them both for validity and to learn what is open.
class CTaskCoordinate : public CTask {
public:
    static constexpr const char* kName = "COORDINATE";
    static constexpr int kHelpKeyCount = 35;
    // Takes are counted from 0 in this class, while the model and the game state number them from
    // 1, so calls to those pass take + 1.
    static constexpr int kTakeCount = 3;

    explicit CTaskCoordinate(CApp* app);
    ~CTaskCoordinate() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    // Stays 0 until end_ is set; LeaveDressPanel sets it when the screen was opened from the
    // settings.
    int IsEnd() override { return static_cast<int>(end_); }

    // --- task core -------------------------------------------------------------------------------
    void ShowHelp(int helpIndex);
    // Zero is the state in which OnWornRowClicked has to build the dress-up panel before it can
    // jump to a category.
    int GetOpenPanel() const;
    // In the dress-up panel this decides, among other things, whether leaving it ends the task and
    // whether taking off a set costume falls back to the base clothes or to the entry outfit.
    int IsFromConfig() const;
    int IsFreePlay() const;
    int OnConfigButton(CUiControl* sender, int code);
    void ReleaseScreen();
    static const char* GetHelpKey(int index);

    // --- 3-D preview ------------------------------------------------------------------------------
    void CreatePreviewPanel();
    void SetPreview(int on);
    int IsPreviewOn() const;
    void UpdatePreview();
    void SelectCameraPreset(int row);
    void SetZoom(int zoom);
    void RotateModel(float degrees);
    int OnPreviewRender(CUiControl* sender, int code);
    int OnZoomBar(CUiControl* sender, int code);
    int OnPreviewControl(CUiControl* sender, int code);

    // --- shoot planning: takes, places, position chart and the start ------------------------------
    void CreateTakePanel();
    void ShowTakePanel(int show);
    void SelectTake(int take);
    void UpdateTakeRows();
    void UpdatePreviewLamps(int take);
    void InitTakeLocations();
    void StoreTakeLocations();
    int FindPlaceIndex(const std::string& key) const;
    void OpenStartDialog(int kind);
    void UpdateStartWarning();
    void ShowBottomButton(int show);
    void CreateLocationPanel();
    void ShowLocationPanel(int show);
    void UpdateTimeButtons(int place);
    void UpdateBackgroundPreview();
    void CreatePositionPanel();
    void ShowPositionPanel(int show);
    int OnTakeHover(CUiControl* sender, int code);
    int OnTakeLocationButton(CUiControl* sender, int code);
    int OnTakeCoordinateButton(CUiControl* sender, int code);
    int OnTakePreviewButton(CUiControl* sender, int code);
    int OnStartButton(CUiControl* sender, int code);
    int OnStartDialog(CUiControl* sender, int code);
    int OnPlaceButton(CUiControl* sender, int code);
    int OnTimeButton(CUiControl* sender, int code);
    int OnLocationConfirm(CUiControl* sender, int code);
    int OnOrderButton(CUiControl* sender, int code);
    int OnPositionBack(CUiControl* sender, int code);
    int OnPositionPreviewButton(CUiControl* sender, int code);
    int OnRequestButton(CUiControl* sender, int code);

    // --- saved outfits ---------------------------------------------------------------------------------
    void BuildSavedOutfitList();
    void BuildSavedOutfitPanel();
    void CloseSavedOutfitPanel();
    void ShowSavedOutfitNames(int slot);
    void SelectSavedOutfit(CUiControl* row);
    int OnSavedOutfitEvent(CUiControl* row, int code);
    int OnSavedOutfitDecide(CUiControl* sender, int code);
    int OnSavedOutfitAnswer(CUiControl* dialog, int code);
    // Saves what the heroine wears into the slot; false when refused or not written (the player is told).
    bool KeepOutfitInSlot(int slot);

    // --- take outfits ------------------------------------------------------------------------------
    void BuildOutfitModel();
    // The forms without an argument ask about the take being edited, which is not the one on the
    // model until ApplyOutfitToModel has run.
    int IsSetCostumeWorn() { return IsSetCostumeWorn(currentTake_); }
    int IsSetCostumeWorn(int take);
    std::string GetSetCostumeModelName() { return GetSetCostumeModelName(currentTake_); }
    std::string GetSetCostumeModelName(int take);
    // Returns 1 when two takes repeat a costume and design. It rewrites the duplicate and
    // effective flags of the takes in use, so it has to run again after their parts change.
    int FindDuplicates();
    // Besides filling gains_ this sends the sums to the game state, so a call is more than a
    // query.
    void ComputeTakeParameter(int take);
    void StoreRepeatCounts();
    // With force 0 the call does nothing while no change is marked; any other value redresses the
    // model regardless.
    void ApplyOutfitToModel(int force);
    void MarkOutfitDirty();
    // Touches the current take alone; the other takes keep their parts.
    void RestoreEntryOutfit();
    // Changes the take's data without marking it dirty or looking for repeats, so the caller has
    // to do both.
    void DressBaseClothes();
    void WearSavedOutfit(int slot);
    // Also clears currentInfo_, so BuildItemList and OnItemEvent return early until a category is
    // chosen again.
    void ReleaseCategoryInfos();

    // --- dress-up panel and category pickers ---------------------------------------------------------
    void BuildDressPanel();
    int SelectBigCategory(CUiControl* sender, int code);
    // Expects a category button whose id is its row in kCategoryMenu and whose radio group is its
    // group number, 1 to 3.
    int SelectSmallCategory(CUiControl* sender, int code);
    // Headers and rows 14 to 17 are ignored. A disabled category still gets its group opened, but
    // is not selected.
    void JumpToCategory(int row);
    int OnWornRowClicked(CUiControl* sender, int code);
    // Run it after the set costume changes, since that costume decides which categories may be
    // worn with it.
    void UpdateCategoryEnables();
    void OnRightClick();
    int OnPreviewButton(CUiControl* sender, int code);
    int LeaveDressPanel(CUiControl* sender, int code);
    int OnWornListToggle(CUiControl* sender, int code);
    int OnSavedOutfitMode(CUiControl* sender, int code);

    // --- item list -------------------------------------------------------------------------------
    void BuildItemList();
    int OnItemEvent(CUiControl* row, int code);
    void UpdateItemCursor();
    int OnScrollBar(CUiControl* sender, int code);
    int OnListScrolled(CUiControl* sender, int code);
    // A wheel code on a row scrolls its list one step through the list's bar, while the bar shows.
    static void ScrollByWheel(CUiTrackBar* bar, CUiList* list, int code);

    // --- rollers, small panel and worn list ------------------------------------------------------------
    void BuildSmallPanel(int slide);
    void CloseSmallPanel(int slide);
    void ShowCostumeDetail();
    void UpdateRating();
    void BuildDesignRoller();
    void BuildColorRoller();
    void FillDesignRoller();
    void FillColorRoller();
    int OnDesignEvent(CUiControl* row, int code);
    int OnColorEvent(CUiControl* row, int code);
    int CommitSelection(CUiControl* sender, int code);
    int OnSmallPanelBack(CUiControl* sender, int code);
    void BuildWornList(CUiParent* parent);
    void RefreshWornList();
    void CloseWornList(int slide);
    int OnWornBack(CUiControl* sender, int code);
    int OnWornReset(CUiControl* sender, int code);
    static int StarsOf(int value);

    // --- what tests and the demo look at ----------------------------------------------------------------
    int GetTakeCount() const { return takeCount_; }
    int GetCurrentTake() const { return currentTake_; }
    int GetModelTake() const { return modelTake_; }
    int IsDirty() const { return dirty_; }
    int IsApplied() const { return applied_; }
    // There is no range check, so take must lie between 0 and kTakeCount - 1.
    TakeOutfit& GetTake(int take) { return takes_[take]; }
    // The reference points into the current take's map and stays good when the entry is assigned
    // to, which OnItemEvent relies on across RestoreEntryOutfit. A kind not yet in the map is
    // added blank.
    WornItem& GetItem(int kind) { return takes_[currentTake_].parts[kind]; }
    std::map<int, WornItem>& GetEntryOutfit() { return entryOutfit_; }
    // Null for a kind without an info; under a set costume such a kind is treated as not allowed.
    CGenreCostumeInfo* GetCategoryInfo(int kind);
    const TakeParameterSums& GetTakeGains() const { return gains_; }
    CUiParent* GetRoot() const { return root_; }
    CUiParent* GetDressPanel() const { return dressPanel_; }
    CUiParent* GetSmallPanel() const { return smallPanel_; }
    CUiParent* GetWornList() const { return wornList_; }
    CUiParent* GetBoard() const { return board_; }
    CUiList* GetItemList() const { return itemList_; }
    CUiTrackBar* GetItemBar() const { return itemBar_; }
    CUiList* GetDesignList() const { return designList_; }
    CUiTrackBar* GetDesignBar() const { return designBar_; }
    CUiList* GetColorList() const { return colorList_; }
    CUiTrackBar* GetColorBar() const { return colorBar_; }
    CUiControl* GetHelpControl() const { return helpControl_; }
    CUiControl* GetOutfitMark() const { return outfitMark_; }
    CUiButton* GetCategoryButton(int row) const;
    CUiButton* GetHeader(int group) const;
    int GetOpenGroup() const { return openGroup_; }
    int GetCurrentRow() const { return currentRow_; }
    int GetCurrentKind() const { return currentKind_; }
    const std::string& GetCurrentCostume() const { return currentCostume_; }
    const std::string& GetCurrentDesign() const { return currentDesign_; }
    int GetCurrentColor() const { return currentColor_; }
    int GetStarCount() const { return starCount_; }
    int GetLastHelp() const { return lastHelp_; }
    CUiResource& GetScreenResource() { return screenResource_; }
    CUiParent* GetTakePanel() const { return takePanel_; }
    CUiParent* GetTakeRow(int take) const { return take >= 0 && take < kTakeCount ? takeRows_[take] : nullptr; }
    CUiParent* GetLocationPanel() const { return locationPanel_; }
    CUiParent* GetLocationBase() const { return locationBase_; }
    CUiButton* GetTimeButton(int index) const { return index >= 0 && index < 3 ? timeButtons_[index] : nullptr; }
    CUiParent* GetPositionPanel() const { return positionPanel_; }
    CUiParent* GetPreviewPanel() const { return previewPanel_; }
    CUiButton* GetBottomLeftButton() const { return bottomLeftButton_; }
    CUiControl* GetStartDialog() const { return startDialog_; }
    CUiControl* GetBackgroundBase() const { return backgroundBase_; }
    int GetPendingPlace() const { return pendingPlace_; }
    int GetPendingTime() const { return pendingTime_; }
    int GetPendingWarning() const { return pendingDialog_; }
    std::map<std::string, LocationRecord>& GetPlaceTable() { return places_; }
    CUiParent* GetSavedOutfitPanel() const { return savedOutfitPanel_; }
    CUiControl* GetSavedOutfitSelection() const { return savedSelection_; }
    CUiButton* GetSavedOutfitDecide() const { return savedDecide_; }
    CUiParent* GetSavedOutfitDialog() const { return savedDialog_; }
    int GetSavedOutfitMode() const { return savedOutfitMode_; }

private:
    // The rows last chosen in one category, so that coming back to it restores them. No row has
    // the index -2, so a fresh entry matches nothing when BuildItemList looks for its row.
    struct Remembered {
        int item = -2;
        int design = -2;
        int color = -2;
    };
    CUiButton* MakeCategoryButton(int row);
    void PlaySe(const char* name);
    void SlideOutDressPanel();
    static std::string SePath(const char* name);
    // The item, design and colour rows answer clicks and the wheel.
    static constexpr int kItemEvents = UI_EVENT_CLICK | UI_EVENT_DOUBLE_CLICK | UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN;
    // The item list, and the saved outfits shown in its place: rows 24 pixels high, 14 of them in view.
    static constexpr int kRowHeight = 24;
    // The view is 14 * 24 = 336 pixels high, and the item list scrolls once its rows need more
    // than that.
    static constexpr int kVisibleRows = 14;

    CUiResource screenResource_;
    CUiResource positionResource_;
    // Parent of the dress-up panel; BuildDressPanel does nothing while it is null.
    CUiParent* root_ = nullptr;
    CUiControl* preview_ = nullptr;
    CUiParent* previewPanel_ = nullptr;
    CUiParent* takePanel_ = nullptr;
    CUiParent* takeRows_[kTakeCount] = {};
    CUiParent* locationPanel_ = nullptr;
    CUiParent* locationBase_ = nullptr;
    CUiButton* timeButtons_[3] = {};
    CUiParent* dressPanel_ = nullptr;
    CUiParent* positionPanel_ = nullptr;
    CUiParent* wornList_ = nullptr;
    CUiButton* bottomLeftButton_ = nullptr;
    CUiControl* startDialog_ = nullptr;
    // Shown when an edit is made with the preview on, and hidden again once ApplyOutfitToModel has
    // redressed the model.
    CUiControl* outfitMark_ = nullptr;
    CUiControl* backgroundBase_ = nullptr;
    CUiControl* helpControl_ = nullptr;
    std::uint32_t end_ = 0;
    // 1 from MarkOutfitDirty until ApplyOutfitToModel has finished.
    std::int32_t dirty_ = 0;
    // Not the opposite of dirty_: an edit made with the preview on leaves it as it was, and one
    // made with the preview off clears it.
    std::int32_t applied_ = 0;
    // Takes in use, counted from the start of takes_. The repeat rule stops here, so later entries
    // do not count as repeats.
    std::int32_t takeCount_ = 1;
    std::int32_t currentTake_ = 0;
    // The take whose clothes the model has on. It lags behind currentTake_ after a switch, and
    // ApplyOutfitToModel uses the difference to store the old take before loading the new one.
    std::int32_t modelTake_ = 0;
    TakeOutfit takes_[kTakeCount];
    // The sums of the take last given to ComputeTakeParameter, not a total over the takes.
    TakeParameterSums gains_;
    std::int32_t pendingDialog_ = 0;
    std::map<std::string, LocationRecord> places_;
    int pendingPlace_ = 0;
    int pendingTime_ = 1;
    // One info for each outfit kind, created by BuildOutfitModel and given back through Release in
    // ReleaseCategoryInfos.
    std::map<int, CGenreCostumeInfo*> categoryInfos_;
    // What she wore when BuildOutfitModel ran, by kind; RestoreEntryOutfit copies from it and
    // compares against it.
    std::map<int, WornItem> entryOutfit_;
    int lastHelp_ = 0;

    // The dress-up panel's screen state.
    CUiParent* board_ = nullptr;
    CUiParent* smallPanel_ = nullptr;
    CUiParent* savedOutfitPanel_ = nullptr;
    CUiControl* savedSelection_ = nullptr;
    CUiButton* savedDecide_ = nullptr;
    CUiParent* savedDialog_ = nullptr;
    // The line that says an outfit could not be saved; null until one could not.
    Gamelib::CNotice* outfitNotice_ = nullptr;
    CUiControl* savedNameRows_[20] = {};
    CUiControl* categoryIcon_ = nullptr;
    CUiControl* previewLamp_ = nullptr;
    // Indexed by the row of kCategoryMenu, headers included, so these 20 entries must cover
    // kCategoryMenuRowCount.
    CUiButton* buttons_[20] = {};
    CUiList* itemList_ = nullptr;
    CUiTrackBar* itemBar_ = nullptr;
    CUiParent* designRoller_ = nullptr;
    CUiParent* colorRoller_ = nullptr;
    CUiList* designList_ = nullptr;
    CUiTrackBar* designBar_ = nullptr;
    CUiList* colorList_ = nullptr;
    CUiTrackBar* colorBar_ = nullptr;
    CUiControl* smallTitle_ = nullptr;
    CUiControl* thumbnail_ = nullptr;
    CUiControl* ratingMark_ = nullptr;
    CUiControl* stars_[5] = {};
    CUiControl* textPicture_ = nullptr;
    // 1, 2 or 3, the same numbers as the header ids and the radio groups of the category buttons.
    int openGroup_ = 1;
    int currentRow_ = 0;
    // 0 while the saved outfits are shown in place of a category.
    int currentKind_ = 0;
    // Borrowed from categoryInfos_, which is where it gets released.
    CGenreCostumeInfo* currentInfo_ = nullptr;
    std::map<int, Remembered> remembered_;
    // Row of the chosen saved-outfit button, 15 to 17, used as an index into buttons_ and
    // kCategoryMenu.
    int savedOutfitMode_ = 15;
    // 1 while the player wants the worn list in the panel; OnItemEvent then builds it anew after a
    // special costume has been put on.
    int wornListInPanel_ = 0;
    // The costume of the row last clicked. It can differ from what is worn, because a click on an
    // ordinary costume leads to the small panel first.
    std::string currentCostume_;
    std::string currentDesign_;
    int currentColor_ = 0;
    int starCount_ = 0;
};

}  // namespace Tavimora
