/*
 * Builds the settings screen as a tree of controls under root_ and writes each choice into
 * configData_, whose cells are addressed by page, item and group. SelectPage swaps the strip of
 * item buttons and then opens the page's first item; SelectItem swaps the panel of options below
 * it. The handlers store under currentPage_ and currentItem_, not under anything the sender
 * carries, so these two must match the panel that takes input. Update polls the reset dialog,
 * feeds input to the tree and then updates it. ReleaseUi releases root_ alone and clears the other
 * control pointers, which are borrowed.
 */
#include "screens/system/task_config.h"

#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "gamelib/sound.h"
#include "screens/system/config_atlas.h"
#include "ui/ui_button.h"
#include "ui/ui_control.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

constexpr const char* kSe = "media/sound/se/";
const std::string kCategoryOver = std::string(kSe) + "se_sys_config_category_over.ogg";
const std::string kArrowOver = std::string(kSe) + "se_sys_config_arrow_over.ogg";
const std::string kIconOver = std::string(kSe) + "se_sys_config_icon_over.ogg";
const std::string kIconClick = std::string(kSe) + "se_sys_config_icon_click.ogg";
const std::string kOptionOver = std::string(kSe) + "se_sys_config_over.ogg";
const std::string kOptionClick = std::string(kSe) + "se_sys_config_click.ogg";
const std::string kPageMove = std::string(kSe) + "se_sys_config_move.ogg";
const std::string kVolumeSe = std::string(kSe) + "se_sys_config_volume_se.ogg";
const std::string kVolumeVoice = std::string(kSe) + "se_sys_config_volume_voice.ogg";
const std::string kVoiceTest = std::string(kSe) + "se_sys_config_test.ogg";
// Indexed by option id minus kFirstShutterCode, so id 26 is the first file and id 31 the sixth.
const char* const kShutterSounds[] = {
    "media/sound/se/se_camera_shutter01c.ogg", "media/sound/se/se_camera_shutter01a.ogg",
    "media/sound/se/se_camera_shutter01b.ogg", "media/sound/se/se_camera_shutter01d.ogg",
    "media/sound/se/se_camera_shutter01e.ogg", "media/you/camera/camera.wav",
};

constexpr int kPanelX = 176, kPanelY = 309;
constexpr int kPanelWidth = 672, kPanelHeight = 200;  // the area the panels' controls lie in
constexpr int kGroupA = 201, kGroupB = 202, kGroupC = 203;
constexpr int kFirstSizeCode = 15, kFirstShutterCode = 26;
// Indexed by option id minus kFirstSizeCode: id 15 is 640, id 19 is 1280 and id 23 is 1920.
constexpr int kScreenWidths[] = {640, 800, 848, 1024, 1280, 1360, 1600, 1680, 1920};

// key serves as a folder name, as part of picture names and in the name by which SelectPage finds
// the tab; title is a file name within that folder. Both go into the paths exactly as spelled
// here. The three x values place the strip's backdrop, its name picture and the tab.
struct PageRow {
    const char* key;
    int items;
    const char* title;
    int baseX;
    int nameX;
    int tabX;
};
const PageRow kPages[CTaskConfig::kPageCount] = {
    {"default", 1, "txt_DEFAULT", 455, 468, 0},        {"text", 4, "txt_TEXT_CONTROL", 256, 269, 62},
    {"sound", 6, "txt_SOUND_CONTROL", 123, 132, 242},  {"screen", 4, "txt_SCREEN_DISPLAY", 256, 269, 422},
    {"graphic", 6, "txt_GRHAPHIC_QUALITY ", 123, 132, 602}, {"operation", 4, "txt_OPERATION_CONTROL", 256, 260, 782},
};
// Needs one x for each item of the page: BuildPage indexes it up to the row's item count without a
// check.
const std::vector<int> kItemX[CTaskConfig::kPageCount] = {
    {464}, {265, 397, 530, 662}, {132, 265, 397, 530, 662, 795}, {265, 397, 530, 662},
    {132, 265, 397, 530, 662, 795}, {265, 397, 530, 662},
};

// What an item panel holds.
enum PanelKind { kOptions, kPair, kSlider, kDefaultButton };
enum OptionKind { kOption, kTest };
// x and y are screen positions, from which CreateOptionButton takes off the panel's origin. id is
// the value stored in the table. group selects the cell; 0 makes a plain button outside any radio
// group, stored in the first cell.
struct OptionRow {
    int x, y, group, id;
    int kind = kOption;
};
struct PanelRow {
    int page, item;
    PanelKind kind;
    std::vector<OptionRow> options;
};

// Groups within one panel keep separate values: item 4 of page 4 fills three cells, and item 1 of
// page 5 uses ids 13 and 14 twice, told apart by group. The list is static, so the pointer
// FindPanel returns stays valid.
const std::vector<PanelRow>& Panels() {
    static const std::vector<PanelRow> panels = {
        {0, 0, kDefaultButton, {}},
        {1, 0, kPair, {}},
        {1, 1, kPair, {}},
        {1, 2, kSlider, {}},
        {1, 3, kSlider, {}},
        {2, 0, kPair, {}},
        {2, 1, kSlider, {}},
        {2, 2, kOptions, {{374, 342, kGroupA, 1}, {472, 342, kGroupA, 0}, {570, 342, 0, 0, kTest}}},
        {2, 3, kSlider, {}},
        {2, 4, kOptions, {{374, 342, kGroupA, 1}, {472, 342, kGroupA, 0}, {570, 342, 0, 0, kTest}}},
        {2, 5, kSlider, {}},
        {3, 0, kOptions, {{193, 342, kGroupA, 15}, {323, 342, kGroupA, 16}, {453, 342, kGroupA, 17},
                          {583, 342, kGroupA, 18}, {713, 342, kGroupA, 19}, {257, 382, kGroupA, 20},
                          {387, 382, kGroupA, 21}, {517, 382, kGroupA, 22}, {647, 382, kGroupA, 23}}},
        {3, 1, kPair, {}},
        {3, 2, kOptions, {{381, 342, kGroupA, 24}, {521, 342, kGroupA, 25}}},
        {3, 3, kPair, {}},
        {4, 0, kOptions, {{325, 342, 0, 3}, {423, 342, 0, 4}, {521, 342, 0, 5}, {619, 342, 0, 6}}},
        {4, 1, kOptions, {{423, 342, kGroupA, 7}, {521, 342, kGroupA, 8}}},
        {4, 2, kOptions, {{277, 342, kGroupA, 9}, {375, 342, kGroupA, 10}, {473, 342, kGroupA, 11},
                          {571, 342, kGroupA, 12}, {669, 342, kGroupA, 0}}},
        {4, 3, kPair, {}},
        {4, 4, kOptions, {{368, 342, kGroupA, 4}, {466, 342, kGroupA, 5}, {564, 342, kGroupA, 0},
                          {466, 426, kGroupB, 3}, {559, 426, kGroupB, 4}, {652, 426, kGroupB, 5},
                          {745, 426, kGroupB, 6}, {559, 466, kGroupC, 1}, {652, 466, kGroupC, 2},
                          {745, 466, kGroupC, 0}}},
        {4, 5, kOptions, {{325, 342, kGroupA, 3}, {423, 342, kGroupA, 4}, {521, 342, kGroupA, 5},
                          {619, 342, kGroupA, 0}}},
        {5, 0, kSlider, {}},
        {5, 1, kOptions, {{381, 342, kGroupA, 13}, {521, 342, kGroupA, 14}, {381, 382, kGroupB, 13},
                          {521, 382, kGroupB, 14}}},
        {5, 2, kOptions, {{353, 342, kGroupA, 26}, {409, 342, kGroupA, 27}, {465, 342, kGroupA, 28},
                          {521, 342, kGroupA, 29}, {577, 342, kGroupA, 30}, {633, 342, kGroupA, 31}}},
        {5, 3, kPair, {}},
    };
    return panels;
}

const PanelRow* FindPanel(int page, int item) {
    for (const PanelRow& panel : Panels()) {
        if (panel.page == page && panel.item == item) return &panel;
    }
    return nullptr;
}

// Indexed by the result of OptionSizeClass, which is 1 to 3; row 0 is a filler. The widths below
// follow the same order.
const char* const kSizeClassImages[4][2] = {
    {"", ""},
    {"bt_size01_on", "bt_size01_over"},
    {"bt_size02_on", "bt_size02_over"},
    {"bt_size03_on", "bt_size03_over"},
};
const int kSizeClassWidth[4] = {0, 36, 78, 120};

// A picture file of the screen's folder, named by its path so that the lookup finds it at the first try.
std::string File(const std::string& name) { return std::string(kConfigFolder) + name + ".png"; }

std::string Digits(int value) {
    char text[12];  // any int
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The value index a group stands for: groups 201..203 are read by the table itself; group 0 is index 0.
int GroupIndex(int group) { return group == 0 ? 0 : group; }

}  // namespace

CTaskConfig::CTaskConfig(CApp* app) : CTask(app) {
    SetName("CONFIG");
    SetUpdateAll(1);
}

CTaskConfig::~CTaskConfig() { ReleaseUi(); }

// Can be run again, as it first releases the old tree. Both current indexes start at -1 so that
// page 0 and item 0 count as a change in SelectPage and SelectItem. Returns -1 when the base
// picture cannot be found, before any other control is made.
int CTaskConfig::Init() {
    ReleaseUi();
    currentPage_ = -1;
    currentItem_ = -1;
    itemPanel_ = nullptr;
    closeRequested_ = 0;
    dialogState_ = 0;
    lastTestSound_.clear();
    resource_.app = GetApp();
    resource_.task = this;
    resource_.SetFolder(0, kConfigFolder);
    resource_.RegisterAtlas(kConfigAtlas, static_cast<int>(std::size(kConfigAtlas)));

    root_ = new CUiParent(nullptr, "", 0, 0);
    root_->SetResource(&resource_);
    root_->SetImage("base");
    Rect<float> sheetRect;
    if (!resource_.FindTexture("base", &sheetRect)) {
        std::fprintf(stderr, "tavimora: the settings screen cannot load %s%s\n", kConfigFolder, kConfigSheetKey);
        return -1;
    }
    root_->SetSize(1024, 576);
    new CUiControl(root_, "time_head", 0, 0);
    const int digitX[5] = {896, 916, 936, 966, 986};
    for (int i = 0; i < 5; ++i) digits_[i] = new CUiControl(root_, "time_00", digitX[i], 18);

    for (int page = 0; page < kPageCount; ++page) {
        auto* tab = new CUiButton(root_, std::string("bt_") + kPages[page].key + "_off", kPages[page].tabX, 50);
        tab->SetRadio(kTabGroup, page);
        tab->SetEvent(this, &CTaskConfig::OnTabClick, UI_EVENT_CLICK);
        tab->SetSound(kCategoryOver, "");
        if (page == 0) {
            tab->SetSize(62, 50);
            tab->UsePixelHitTest();
            tab->SetCheck(1);
        }
    }
    auto* costume = new CUiButton(root_, "bt_cos_off", 962, 50);
    costume->SetDisable(GetApp()->GetAppState()->IsAllEndingsCleared() ? 0 : 1);
    costume->SetEvent(this, &CTaskConfig::OnCostumeClick, UI_EVENT_CLICK);
    costume->SetName("costumeButton");

    auto* back = new CUiButton(root_, "bt_back_off", 34, 164);
    back->SetId(0);
    back->SetOrder(100);
    back->SetEvent(this, &CTaskConfig::OnArrowClick, UI_EVENT_CLICK);
    back->SetSound(kArrowOver, "");
    auto* next = new CUiButton(root_, "bt_next_off", 930, 164);
    next->SetId(1);
    next->SetOrder(101);
    next->SetEvent(this, &CTaskConfig::OnArrowClick, UI_EVENT_CLICK);
    next->SetSound(kArrowOver, "");
    auto* close = new CUiButton(root_, "bt_close_off", 465, 547);
    close->SetOrder(300);
    close->SetEvent(this, &CTaskConfig::OnCloseClick, UI_EVENT_CLICK);
    title_ = new CUiControl(root_, File("default/txt_default"), 20, 92);

    slideDirection_ = 0;
    SelectPage(0);
    return 0;
}

// The pointers are cleared because their controls go with root_; Update and Render test root_
// before they use the tree. Textures and sounds are released after the controls that use them.
void CTaskConfig::ReleaseUi() {
    if (root_) root_->Release();
    root_ = nullptr;
    pagePanel_ = nullptr;
    itemPanel_ = nullptr;
    title_ = nullptr;
    for (auto& button : itemButtons_) button = nullptr;
    for (auto& icon : itemIcons_) icon = nullptr;
    for (auto& digit : digits_) digit = nullptr;
    resource_.ReleaseTextures();
    resource_.ReleaseSounds();
}

void CTaskConfig::Term() { ReleaseUi(); }

// Ignores the current page and indexes outside 0 to 5, so a caller that wants wrapping must do it
// first. BuildPage has to come before the click on item 0, because it sets currentPage_ and makes
// the item buttons.
void CTaskConfig::SelectPage(int page) {
    if (page == currentPage_ || page < 0 || page >= kPageCount) return;
    if (currentPage_ >= 0 && pagePanel_) {
        resource_.PlaySound(kPageMove);
        pagePanel_->SetEnable(0);
        pagePanel_->FadeOutAndClose(100, 1);
        if (slideDirection_ == -1) pagePanel_->MoveTo(-500, 100, 100, 1);
        if (slideDirection_ == 1) pagePanel_->MoveTo(500, 100, 100, 1);
    }
    BuildPage(page);
    // Without this reset, going from item 0 of one page to item 0 of the next would look like no
    // change, and SelectItem would keep the old page's panel.
    currentItem_ = -1;
    if (itemButtons_[0]) {
        OnItemEvent(itemButtons_[0], UI_EVENT_CLICK);
        itemButtons_[0]->SelectRadio();
    }
    const PageRow& pageRow = kPages[page];
    if (title_) title_->SetImage(File(std::string(pageRow.key) + "/" + pageRow.title), 100);
    if (auto* tab = dynamic_cast<CUiButton*>(root_->FindChild(std::string("bt_") + pageRow.key + "_off"))) tab->SelectRadio();
    root_->SortChildren();
}

void CTaskConfig::BuildPage(int page) {
    const bool shownBefore = currentPage_ >= 0;
    currentPage_ = page;
    const PageRow& pageRow = kPages[page];
    const std::string key = pageRow.key;
    pagePanel_ = new CUiParent(root_, "", 0, 100);
    pagePanel_->SetSize(1024, 180);
    pagePanel_->SetEnableAtFullAlpha(1);
    new CUiControl(pagePanel_, File(key + "/base_" + key), pageRow.baseX, 36);
    for (auto& button : itemButtons_) button = nullptr;
    for (auto& icon : itemIcons_) icon = nullptr;
    const std::vector<int>& xs = kItemX[page];
    for (int i = 0; i < pageRow.items; ++i) {
        auto* button = new CUiButton(pagePanel_, "", xs[static_cast<std::size_t>(i)], 45);
        button->SetSize(96, 95);
        button->SetImages("select", "select");
        button->SetRadio(kItemGroup, i);
        button->SetEvent(this, &CTaskConfig::OnItemEvent, UI_EVENT_ENTER | UI_EVENT_CLICK);
        button->SetSound(kIconOver, kIconClick);
        itemButtons_[i] = button;
    }
    new CUiControl(pagePanel_, File(key + "/name_" + key), pageRow.nameX, 127);
    // The default page has no icons, so its itemIcons_ cells stay null. On the other pages the
    // icon names are read from the table on every build, so they show changes made since the last
    // visit.
    if (page > 0) {
        for (int i = 0; i < pageRow.items; ++i) {
            itemIcons_[i] = new CUiControl(pagePanel_, configData_.GetIconName(page, i), xs[static_cast<std::size_t>(i)] + 49, 41);
        }
    }
    pagePanel_->FadeIn(100, 0);
    // The first page shown only fades in. Later ones enter from the side opposite to where the old
    // one leaves: direction -1 sends the old panel to -500 and starts the new one at 500.
    if (shownBefore) {
        pagePanel_->SetPosition(slideDirection_ == -1 ? 500 : -500, 100);
        pagePanel_->MoveTo(0, 100, 100, 0);
    }
}

int CTaskConfig::OnTabClick(CUiControl* sender, int) {
    const int page = sender->GetId();
    slideDirection_ = currentPage_ < page ? -1 : 1;
    SelectPage(page);
    return 1;
}

// Wraps at both ends but keeps the arrow's own direction: next on page 5 leads to page 0 and still
// slides left, while a click on the tab of page 0 would slide right.
int CTaskConfig::OnArrowClick(CUiControl* sender, int) {
    int page = currentPage_;
    if (sender->GetId() == 1) {
        slideDirection_ = -1;
        ++page;
    } else {
        slideDirection_ = 1;
        --page;
    }
    if (page < 0) page = kPageCount - 1;
    if (page >= kPageCount) page = 0;
    SelectPage(page);
    return 1;
}

// Pointing at an item fades its button but opens nothing, and the open item is left alone; a click
// opens the panel. SelectPage calls this directly with the click code to open a page's first item.
int CTaskConfig::OnItemEvent(CUiControl* sender, int code) {
    if (code == UI_EVENT_ENTER && sender->GetId() != currentItem_) {
        sender->FadeTo(500, 0, 0);
    } else if (code == UI_EVENT_CLICK) {
        sender->FadeTo(1000, 0, 0);
        SelectItem(sender->GetId());
    }
    return 1;
}

void CTaskConfig::SelectItem(int item) {
    if (item == currentItem_) return;
    // The old panel is disabled while it fades because the handlers store under the current item:
    // a click on it would write its id into a cell of the new item.
    if (itemPanel_) {
        itemPanel_->FadeOutAndClose(100, 0);
        itemPanel_->SetEnable(0);
    }
    BuildItemPanel(item);
    // The new panel joined root_ after the last sort, so the children are sorted again to set its
    // order of 200 between the arrows' 100 and 101 and the close button's 300.
    root_->SortChildren();
}

// Reads currentItem_, so BuildItemPanel must set that before it makes buttons. Class 1 is for the
// shutter options, which stand 56 px apart, class 3 for wide ones such as the screen sizes, 130 px
// apart, and class 2 for the rest.
int CTaskConfig::OptionSizeClass() const {
    if (currentPage_ == 5 && currentItem_ == 2) return 1;
    if (currentPage_ == 0 || (currentPage_ == 3 && (currentItem_ == 0 || currentItem_ == 2)) ||
        (currentPage_ == 5 && currentItem_ == 1)) {
        return 3;
    }
    return 2;
}

CUiButton* CTaskConfig::CreateOptionButton(int x, int y, int group, int id,
                                           int (CTaskConfig::*handler)(CUiControl*, int)) {
    const int size = OptionSizeClass();
    auto* button = new CUiButton(itemPanel_, "", x - kPanelX, y - kPanelY);
    button->SetSize(kSizeClassWidth[size], 30);
    button->SetImages(kSizeClassImages[size][0], kSizeClassImages[size][1]);
    // The group doubles as the third index of the table, where 201 to 203 stand for 0 to 2, so the
    // stored value decides which button of a group starts checked. Buttons of group 0 are not
    // checked here.
    if (group != 0) {
        button->SetRadio(group, id);
        if (configData_.GetValue(currentPage_, currentItem_, group) == id) button->SetCheck(1);
    } else {
        button->SetId(id);
    }
    // Test buttons and shutter options play a sample of their own, so they get no click sound.
    const bool silentClick = handler == &CTaskConfig::OnTestClick || (currentPage_ == 5 && currentItem_ == 2);
    button->SetSound(kOptionOver, silentClick ? "" : kOptionClick);
    button->SetEvent(this, handler, UI_EVENT_CLICK);
    return button;
}

CUiTrackBar* CTaskConfig::CreateSlider() {
    auto* slider = new CUiTrackBar(itemPanel_, "bar_base_off", 292 - kPanelX, 344 - kPanelY);
    slider->SetVertical(0);
    slider->SetSize(438, 24);
    slider->SetTrackRect(35, 0, 368, 24);
    slider->SetPartImages(TRACK_PART_TRACK, 36, 8, "bar_base_off", "bar_base_on", "bar_base_over");
    slider->SetPartImages(TRACK_PART_DOWN, 0, 0, "bt_scroll_l_off", "bt_scroll_l_on", "bt_scroll_l_over");
    slider->SetPartImages(TRACK_PART_UP, 414, 0, "bt_scroll_r_off", "bt_scroll_r_on", "bt_scroll_r_over");
    slider->SetPartImages(TRACK_PART_THUMB, 36, 4, "bar_slider_off", "bar_slider_on", "bar_slider_over");
    // A count of 100 gives the values 0 to 99 that the table holds for sliders. The stored value
    // is set before the handler is attached, so opening a panel does not run OnSliderEvent.
    slider->SetCount(100);
    slider->SetId(currentItem_);
    slider->SetValue(configData_.GetValue(currentPage_, currentItem_, 0));
    slider->SetEvent(this, &CTaskConfig::OnSliderEvent, UI_EVENT_VALUE_CHANGED | UI_EVENT_RELEASE);
    slider->SetSound(kOptionOver, currentPage_ == 1 ? kOptionClick : "");
    return slider;
}

void CTaskConfig::BuildItemPanel(int item) {
    currentItem_ = item;
    const std::string key = kPages[currentPage_].key;
    std::string picture = key + "/st_" + key;
    // Panel pictures count from 01 on pages 1 to 4 and from 00 on page 5: item 0 gives
    // "text/st_text01" but "operation/st_operation00". The default page has one picture without a
    // number.
    if (currentPage_ >= 1 && currentPage_ <= 4) picture += Digits(item + 1);
    if (currentPage_ == 5) picture += Digits(item);
    itemPanel_ = new CUiParent(root_, "", kPanelX, kPanelY);
    itemPanel_->SetSize(kPanelWidth, kPanelHeight);
    itemPanel_->SetOrder(200);
    const PanelRow* panelRow = FindPanel(currentPage_, item);
    if (!panelRow) {
        itemPanel_->SetImage(File(picture));
        return;
    }
    switch (panelRow->kind) {
        case kDefaultButton: {
            CUiButton* button = CreateOptionButton(451, 342, 0, 0, &CTaskConfig::OnDefaultClick);
            button->SetName("defaultButton");
            break;
        }
        case kPair:
            CreateOptionButton(423, 342, kGroupA, 1, &CTaskConfig::OnOptionClick);
            CreateOptionButton(521, 342, kGroupA, 0, &CTaskConfig::OnOptionClick);
            break;
        case kSlider:
            CreateSlider();
            break;
        case kOptions:
            for (const OptionRow& option : panelRow->options) {
                CUiButton* button = CreateOptionButton(
                    option.x, option.y, option.group, option.id,
                    option.kind == kTest ? &CTaskConfig::OnTestClick : &CTaskConfig::OnOptionClick);
                const int size = option.id - kFirstSizeCode;
                // The size index is checked against the nine widths before it is used. One
                // unsupported width is enough to swap the panel's picture, which is why the
                // picture is set only after the loop.
                if (currentPage_ == 3 && item == 0 && size >= 0 && size < 9 &&
                    !GetApp()->IsScreenWidthSupported(kScreenWidths[size])) {
                    button->SetDisable(1);
                    picture = "screen/st_screen01_no";  // in place of the screen page's first panel
                }
            }
            break;
    }
    itemPanel_->SetImage(File(picture));
}

void CTaskConfig::RefreshIcon(int item) {
    if (CUiControl* icon = GetItemIcon(item)) icon->SetImage(configData_.GetIconName(currentPage_, item), 0);
}

// A sound that cannot be loaded leaves lastTestSound_ as it was.
void CTaskConfig::PlayTestSound(const std::string& path, int type) {
    Gamelib::CSound* sound = resource_.LoadSound(path, 1, type);
    if (!sound) return;
    sound->Play();
    lastTestSound_ = path;
}

// Stores the id first, then applies what takes effect at once: the switches of the sound page,
// where 1 is on, the graphics preset, and the sample of a chosen shutter. Choices on other items
// change just the table and the icon here.
int CTaskConfig::OnOptionClick(CUiControl* sender, int) {
    auto* button = dynamic_cast<CUiButton*>(sender);
    if (!button) return 1;
    const int id = button->GetId();
    configData_.SetValue(currentPage_, currentItem_, GroupIndex(button->GetGroup()), id);
    RefreshIcon(currentItem_);
    CAppState* state = GetApp()->GetAppState();
    if (currentPage_ == 2) {
        if (currentItem_ == 0) state->SetBgmEnabled(id == 1);
        if (currentItem_ == 2) state->SetSeEnabled(id == 1);
        if (currentItem_ == 4) state->SetVoiceEnabled(id == 1);
    } else if (currentPage_ == 4 && currentItem_ == 0) {
        state->SetConfigGraphicsPreset(id);
        for (int i = 1; i <= 5; ++i) RefreshIcon(i);
    } else if (currentPage_ == 5 && currentItem_ == 2) {
        const int shutter = id - kFirstShutterCode;
        if (shutter >= 0 && shutter < 6) {
            if (Gamelib::CSound* sound = resource_.LoadSound(kShutterSounds[shutter], 10, Gamelib::kSoundEffect)) {
                sound->Play();
                lastTestSound_ = kShutterSounds[shutter];
            }
        }
    }
    return 1;
}

// Runs for value changes and for the release. The volume follows the thumb at once, but the sample
// waits for the release, so a drag does not start one at each step, and it plays only while its
// switch, item 2 or 4, holds 1.
int CTaskConfig::OnSliderEvent(CUiControl* sender, int code) {
    auto* slider = dynamic_cast<CUiTrackBar*>(sender);
    if (!slider) return 1;
    const int v = slider->GetValue();
    configData_.SetValue(currentPage_, currentItem_, 0, v);
    RefreshIcon(currentItem_);
    if (currentPage_ != 2) return 1;
    CAppState* state = GetApp()->GetAppState();
    const bool released = code == UI_EVENT_RELEASE;
    if (currentItem_ == 1) {
        state->SetBgmVolume(v);
    } else if (currentItem_ == 3) {
        state->SetSeVolume(v);
        if (released && configData_.GetValue(2, 2, 0) == 1) PlayTestSound(kVolumeSe, Gamelib::kSoundEffect);
    } else if (currentItem_ == 5) {
        state->SetVoiceVolume(v);
        if (released && configData_.GetValue(2, 4, 0) == 1) PlayTestSound(kVolumeVoice, Gamelib::kSoundVoice);
    }
    return 1;
}

// Does not look at the switch beside the button. The voice sample is a different file from the one
// the voice slider plays.
int CTaskConfig::OnTestClick(CUiControl*, int) {
    if (currentPage_ != 2) return 1;
    if (currentItem_ == 2) PlayTestSound(kVolumeSe, Gamelib::kSoundEffect);
    if (currentItem_ == 4) PlayTestSound(kVoiceTest, Gamelib::kSoundVoice);
    return 1;
}

// Only opens the question; HandleDialogAnswer picks up the answer in a later Update.
int CTaskConfig::OnDefaultClick(CUiControl*, int) {
    dialogState_ = kDialogReset;
    GetApp()->GetDialog()->Open(kDialogReset);
    return 1;
}

// Polls the dialog while the reset question is open and leaves it open until yes or no is given.
// Yes resets the table and passes the three volumes on, since the app state keeps its own. No icon
// is redrawn: the default page has none, and the other pages read the table when they are built.
void CTaskConfig::HandleDialogAnswer() {
    if (dialogState_ != kDialogReset) return;
    CApp* app = GetApp();
    CAppDialog* dialog = app->GetDialog();
    if (dialog->IsAnswerYes()) {
        configData_.ResetToDefaults();
        CAppState* state = app->GetAppState();
        state->SetBgmVolume(configData_.GetValue(2, 1, 0));
        state->SetSeVolume(configData_.GetValue(2, 3, 0));
        state->SetVoiceVolume(configData_.GetValue(2, 5, 0));
        dialogState_ = 0;
    } else if (dialog->IsAnswerNo()) {
        dialogState_ = 0;
    }
    if (dialogState_ == 0) dialog->Open(kDialogClosed);
}

int CTaskConfig::OnCostumeClick(CUiControl*, int) {
    GetApp()->GetAppState()->SetCoordinateFromConfig(1);
    closeRequested_ = 1;
    return 1;
}

int CTaskConfig::OnCloseClick(CUiControl*, int) {
    closeRequested_ = 1;
    return 1;
}

// Three digits show the hours and two the minutes: 123 hours and 45 minutes give 1, 2, 3, 4, 5.
// From 1000 hours on, hours / 100 exceeds 9, and the cap keeps the picture name within time_00 to
// time_09.
void CTaskConfig::ShowPlayTime(unsigned hours, unsigned minutes) {
    const unsigned digits[5] = {hours / 100, hours / 10 % 10, hours % 10, minutes / 10, minutes % 10};
    for (int i = 0; i < 5; ++i) {
        const unsigned d = digits[i] > 9 ? 9 : digits[i];
        if (digits_[i]) digits_[i]->SetImage("time_0" + std::to_string(d), 0);
    }
}

int CTaskConfig::Update() {
    HandleDialogAnswer();
    Korvo::CAutoLock lock(GetTaskLock());
    if (!root_) return 0;
    resource_.UpdateSounds();
    // Milliseconds become whole minutes: 3725000 gives 62, shown as 1 hour and 2 minutes.
    const unsigned minutes = static_cast<unsigned>(GetApp()->GetAppState()->GetPlayTime()) / 60000u;
    ShowPlayTime(minutes / 60, minutes % 60);
    UiRootInput(root_);
    // A right click anywhere takes the same path as the close button.
    if (GetUiInput().rightButton == Korvo::kButtonPushed) OnCloseClick(nullptr, UI_EVENT_CLICK);
    root_->Update();
    return 0;
}

int CTaskConfig::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    BeginScene();
    RenderObjects();
    EndScene();
    if (root_) root_->Render();
    DrawFps();
    return 0;
}

}  // namespace Tavimora
