/*
 * Builds a tree of widgets under one root, passes input to it and lets the widgets call back into
 * the task. Init makes the resource first, then the root and its controls; Update runs sounds,
 * input and controls under the task lock. The bar's value drives the list, and the wheel goes
 * through the bar, so the two stay in step. A dialog result of 1 sets ending_, which IsEnd
 * reports.
 */
#include "ui/demo/task_ui_demo.h"

#include <string>

#include "app/app.h"
#include "korvo/core.h"
#include "ui/demo/demo_atlas.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

constexpr int kRadioGroup = 1;
constexpr int kRadioCount = 3;
constexpr int kRowCount = 8;
constexpr int kRowHeight = 40;
constexpr int kListHeight = 160;
constexpr int kScrollStep = 10;
constexpr int kDialogFadeMs = 200;
constexpr const char* kHoverSound = "media/sound/se/se_sys_short_over.ogg";
constexpr const char* kClickSound = "media/sound/se/se_sys_short_click.ogg";

}  // namespace

void RegisterUiDemo(CApp* app) { app->RegisterTask(new CTaskUiDemo(app)); }

CTaskUiDemo::CTaskUiDemo(CApp* app) : CTask(app) { SetName(kName); }

CTaskUiDemo::~CTaskUiDemo() { ReleaseUi(); }

int CTaskUiDemo::Init() {
    // Running Init again would otherwise leave the earlier tree and resource behind.
    ReleaseUi();
    ending_ = 0;
    resource_ = new CUiResource();
    resource_->app = GetApp();
    resource_->task = this;
    resource_->RegisterAtlas(kUiDemoAtlas, static_cast<int>(std::size(kUiDemoAtlas)));

    root_ = new CUiParent(nullptr, "", 0, 0);
    root_->SetResource(resource_);
    root_->SetSize(1024, 576);

    // A radio group: the first one starts checked.
    for (int i = 0; i < kRadioCount; ++i) {
        auto* radio = new CUiButton(root_, "radio_off", 80, 100 + i * 50);
        radio->SetRadio(kRadioGroup, i + 1);
        radio->SetSound(kHoverSound, kClickSound);
        radio->SetEvent(this, &CTaskUiDemo::OnRadio, UI_EVENT_CLICK);
    }
    // The radios were numbered i + 1, so 1 is the top one. SetCheck fires no click event, so
    // OnRadio does not run here.
    if (auto* first = dynamic_cast<CUiButton*>(root_->FindChildById(1))) first->SetCheck(1);

    // A clipped list of rows, scrolled by the bar next to it.
    list_ = new CUiList(root_, "", 400, 100);
    list_->SetSize(216, kListHeight);
    list_->SetMask("list_mask");
    list_->SetCursor("list_cursor", 0, 0);
    for (int i = 0; i < kRowCount; ++i) {
        auto* row = new CUiListItem(list_, "row" + std::to_string(i) + "_off", 0, 0);
        row->SetImages("row_on", "row_over");
        row->SetId(i);
        row->SetEvent(this, &CTaskUiDemo::OnListWheel, UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN);
    }

    // The rows can move by 8 * 40 - 160 = 160 pixels, which makes 161 positions counting 0. The
    // thumb gets the visible share of the track: 161 * 160 / 320 = 80 in integer division.
    const int range = kRowCount * kRowHeight - kListHeight;
    // Starts 20 pixels above the list, the height of the up button, so that the track begins level
    // with the rows at 100.
    bar_ = new CUiTrackBar(root_, "sb_track", 620, 80);
    bar_->SetSize(20, kListHeight + 40);
    bar_->SetPartImages(TRACK_PART_TRACK, 0, 20, "sb_track", "sb_track", "sb_track");
    bar_->SetPartImages(TRACK_PART_UP, 0, 0, "sb_up_off", "sb_up_on", "sb_up_over");
    bar_->SetPartImages(TRACK_PART_DOWN, 0, kListHeight + 20, "sb_down_off", "sb_down_on", "sb_down_over");
    bar_->SetPartImages(TRACK_PART_THUMB, 0, 20, "sb_thumb_off", "sb_thumb_on", "sb_thumb_over");
    bar_->SetTrackRect(0, 20, 20, kListHeight);
    bar_->SetCount(range + 1);
    bar_->SetThumbLength((range + 1) * kListHeight / (kRowCount * kRowHeight));
    bar_->SetStep(kScrollStep);
    bar_->SetSound(kHoverSound, kClickSound);
    bar_->SetEvent(this, &CTaskUiDemo::OnScroll, UI_EVENT_VALUE_CHANGED);

    auto* open = new CUiButton(root_, "open_off", 80, 400);
    open->SetSound(kHoverSound, kClickSound);
    open->SetEvent(this, &CTaskUiDemo::OnOpenDialog, UI_EVENT_CLICK);

    root_->Update();
    return 0;
}

void CTaskUiDemo::ReleaseUi() {
    // The tree goes before the resource, because its sprites keep a pointer to it. The other
    // pointers lead into the tree and are cleared with it. The null checks let Term and the
    // destructor both call this.
    if (root_) root_->Release();
    root_ = nullptr;
    list_ = nullptr;
    bar_ = nullptr;
    dialog_ = nullptr;
    if (resource_) {
        resource_->ReleaseTextures();
        resource_->ReleaseSounds();
        delete resource_;
    }
    resource_ = nullptr;
}

void CTaskUiDemo::Term() { ReleaseUi(); }

int CTaskUiDemo::Update() {
    if (!root_) return 0;
    Korvo::CAutoLock lock(GetTaskLock());
    resource_->UpdateSounds();
    // An ending screen takes no more input, but its controls still update, so the dialog's fade
    // can go on.
    if (!ending_) UiRootInput(root_);
    root_->Update();
    return 0;
}

int CTaskUiDemo::Render() {
    if (root_) root_->Render();
    DrawFps();
    return 0;
}

int CTaskUiDemo::OnRadio(CUiControl* sender, int) {
    selectedRadio_ = sender->GetId();
    return 1;
}

int CTaskUiDemo::OnScroll(CUiControl*, int) {
    if (list_ && bar_) list_->SetScroll(bar_->GetValue());
    return 1;
}

int CTaskUiDemo::OnListWheel(CUiControl*, int code) {
    // The wheel over the rows moves the bar, which scrolls the list.
    if (bar_) {
        if (code == UI_EVENT_WHEEL_DOWN) {
            bar_->StepUp();
        } else {
            bar_->StepDown();
        }
    }
    return 1;
}

int CTaskUiDemo::OnOpenDialog(CUiControl*, int) {
    if (dialog_ && dialog_->IsAlive()) return 1;
    dialog_ = new CUiDialog(root_, "dlg_base", 212, 420);
    // The tail begins where the base ends: 529 + 80 gives the width of 609 set below.
    dialog_->AddImage("dlg_tail", 529, 0);
    dialog_->SetSize(609, 120);
    dialog_->SetEvent(this, &CTaskUiDemo::OnDialog, UI_EVENT_CLICK);
    dialog_->FadeIn(kDialogFadeMs, 0);
    return 1;
}

int CTaskUiDemo::OnDialog(CUiControl*, int) {
    if (!dialog_) return 1;
    if (dialog_->GetResult() == 1) ending_ = 1;
    dialog_->FadeOutAndClose(kDialogFadeMs, 0);
    // Forgetting the dialog while it fades lets OnOpenDialog make a new one without waiting for
    // it.
    dialog_ = nullptr;
    return 1;
}

}  // namespace Tavimora
