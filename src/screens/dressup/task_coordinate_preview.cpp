// The heroine in 3-D on the dress-up screen: turning her with the control pad and the arrow keys, zooming
// between the far view and the close view of the chosen category, panning with the keypad, and switching the
// preview on and off.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/app.h"
#include "heroine/app_model.h"
#include "korvo/korvo.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_control.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"
#include "ui/ui_track_bar.h"

namespace Tavimora {

namespace {

using Korvo::Vector3D;

// She stands at the origin, drawn at 0.01. The far eye (zoom 0) shows all of her; the default eye (at start and
// after Home and End) her figure from the thighs up; each category's close eye the part of her it dresses, at
// the height of that part: the head for a headdress or a hairstyle, the waist for the bottoms, the feet for
// shoes.
constexpr float kPreviewScale = 0.01f;
const Vector3D kFarEye(-5.2f, 8.2f, -48.8f);
const Vector3D kDefaultEye(-3.2f, 11.4f, -26.4f);

// Close eyes by the row of the category menu; the rows without a category stay at the origin.
struct Preset {
    int row;
    Vector3D eye;
};
const Preset kPresets[] = {
    {1, {-1.6f, 11.4f, -19.0f}},  {2, {-1.6f, 11.4f, -19.0f}},  {3, {-1.6f, 8.4f, -15.8f}},
    {4, {-2.8f, 5.4f, -27.8f}},   {5, {-1.2f, 2.4f, -15.0f}},   {6, {-3.2f, 11.4f, -26.0f}},
    {8, {-1.2f, 14.2f, -13.4f}},  {9, {-1.2f, 13.6f, -13.4f}},  {10, {-1.2f, 12.6f, -13.4f}},
    {11, {-1.2f, 8.8f, -13.4f}},  {12, {-2.4f, 9.8f, -25.8f}},  {14, {-3.2f, 11.4f, -26.0f}},
    {18, {-1.2f, 14.2f, -13.4f}}, {19, {-1.6f, 11.4f, -19.0f}},
};

// The keypad's pan per held frame at the close view (twice as much at the far view), up and down, and toward her.
constexpr float kPanStep = 0.2f;
constexpr float kPanDepthStep = 0.4f;

constexpr int kZoomValues = 101;
constexpr int kZoomMs = 500;
constexpr int kTurnMs = 500;
constexpr float kTurnStepLimit = 40.0f;
constexpr int kDragLimit = 30;
constexpr int kPanMs = 200;
constexpr int kWheelStep = 15;
constexpr int kKeyStep = 10;
constexpr int kFadeMs = 200;
constexpr int kLayerOrder = 4;
constexpr int kLayerOrderOverPanels = 100;

}  // namespace

PreviewState& GetPreviewState() {
    static PreviewState state;
    return state;
}

void CTaskCoordinate::CreatePreviewPanel() {
    PreviewState& p = GetPreviewState();
    const int fromConfig = IsFromConfig();
    // The task's camera: field of view 20 degrees, clip planes 1 and 500.
    if (!fromConfig) ResetCamera();
    p.farEye = kFarEye;
    p.defaultEye = kDefaultEye;
    for (Vector3D& eye : p.presets) eye = Vector3D(0, 0, 0);
    for (const Preset& preset : kPresets) p.presets[preset.row] = preset.eye;
    p.yaw.Reset();
    p.yaw.SetCurrent(0.0f);
    p.eye.Reset();
    p.eye.SetCurrent(p.defaultEye);
    p.pan.Reset();
    p.pan.SetCurrent(Vector3D(0, 0, 0));
    p.targetEye = p.defaultEye;

    preview_ = new CUiControl(root_, "", 0, 0);
    preview_->SetOrder(kLayerOrder);
    preview_->SetEvent(this, &CTaskCoordinate::OnPreviewRender, UI_EVENT_RENDER);
    p.layer = preview_;

    previewPanel_ = new CUiParent(root_, "", 0, 0);
    previewPanel_->SetName("preview");
    previewPanel_->SetSize(1024, 576);
    previewPanel_->SetOrder(100);
    previewPanel_->SetEnable(0);

    auto* bar = new CUiTrackBar(previewPanel_, "バーoff", 990, 162);
    bar->SetSize(20, 232);
    bar->SetPartImages(TRACK_PART_TRACK, 15, 19, "バーoff", "バーon", "バーoff");
    bar->SetPartImages(TRACK_PART_UP, 11, 0, "bt_プラスoff", "bt_プラスon", "bt_プラスover");
    bar->SetPartImages(TRACK_PART_DOWN, 11, 212, "bt_マイナスoff", "bt_マイナスon", "bt_マイナスover");
    bar->SetPartImages(TRACK_PART_THUMB, 10, 52, "ハンドルoff", "ハンドルon", "ハンドルover");
    bar->SetTrackRect(15, 16, 16, 200);
    // 0 to 100 inclusive, so that the close view is a value of the bar.
    bar->SetCount(kZoomValues);
    bar->SetReverse(1);
    bar->SetValue(0);
    bar->SetEvent(this, &CTaskCoordinate::OnZoomBar, UI_EVENT_DRAG | UI_EVENT_CLICK | UI_EVENT_VALUE_CHANGED);
    const char* const kBarSounds[] = {"over", "click", "bar"};
    for (int slot = 0; slot < 3; ++slot)
        bar->SetSoundHandle(slot, screenResource_.LoadSound(SePath(kBarSounds[slot]), 10, 2));
    p.zoomBar = bar;

    auto* pad = new CUiButton(previewPanel_, "コントロール_プレビュー", 854, 20);
    pad->SetFadeTime(100);
    // The pad's pictures are not an off/on/over set: under the pointer (pressed or not) it explains itself.
    pad->SetImages("コントロール_説明", "コントロール_説明");
    pad->SetEvent(this, &CTaskCoordinate::OnPreviewControl,
                  UI_EVENT_PRESS | UI_EVENT_RELEASE | UI_EVENT_ENTER | UI_EVENT_LEAVE | UI_EVENT_DRAG |
                      UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN | UI_EVENT_KEY_UP | UI_EVENT_KEY_HOLD);
    if (fromConfig) {
        bar->SetVisible(0);
        pad->SetVisible(0);
    }

    p.zoom = PreviewState::kForceZoom;
    SetZoom(100);
    UpdatePreview();
}

int CTaskCoordinate::IsPreviewOn() const { return previewPanel_ && previewPanel_->IsEnabled() ? 1 : 0; }

void CTaskCoordinate::SetPreview(int on) {
    if (!previewPanel_) return;
    if (on) {
        UpdatePreviewLamps(currentTake_);
        if (dressPanel_ && previewLamp_) previewLamp_->SetImage("プレビューランプon", 0);
    } else {
        UpdatePreviewLamps(4);
        if (dressPanel_ && previewLamp_) previewLamp_->SetImage("プレビューランプoff", 0);
    }
    if (currentTake_ == modelTake_ && (on ? 1 : 0) == IsPreviewOn()) return;
    const int takePanelOn = takePanel_ && takePanel_->IsEnabled();
    if (on) {
        previewPanel_->SetEnable(1);
        SelectTake(currentTake_);
        previewPanel_->FadeTo(0, 0, 0);
        previewPanel_->FadeTo(1000, kFadeMs, 1);
        if (takePanelOn) CloseWornList(1);
        if (dirty_ && outfitMark_) outfitMark_->SetVisible(1);
    } else {
        previewPanel_->SetEnable(0);
        previewPanel_->FadeTo(0, kFadeMs, 2);
        if (takePanelOn) BuildWornList(root_);
    }
}

void CTaskCoordinate::UpdatePreview() {
    if (!IsPreviewOn()) return;
    PreviewState& p = GetPreviewState();
    p.yaw.Update();
    const float yaw = *p.yaw.GetCurrent();
    const Korvo::Matrix4x4 world = Korvo::Matrix4x4::Scaling(kPreviewScale, kPreviewScale, kPreviewScale) *
                                   Korvo::Matrix4x4::RotationY(yaw) * Korvo::Matrix4x4::Translation(0, 0, 0);
    if (IsFromConfig()) return;
    CAppModel* model = GetApp() ? GetApp()->GetModel() : nullptr;
    if (model) model->Update(world);
    p.pan.Update();
    p.eye.Update();
    SetCameraEye(*p.eye.GetCurrent() + *p.pan.GetCurrent());
}

void CTaskCoordinate::SelectCameraPreset(int row) {
    if (row < 0 || row >= PreviewState::kPresetCount) return;
    PreviewState& p = GetPreviewState();
    p.targetEye = p.presets[row];
    SetZoom(PreviewState::kForceZoom);
}

void CTaskCoordinate::SetZoom(int zoom) {
    PreviewState& p = GetPreviewState();
    if (zoom == p.zoom) return;
    if (zoom != PreviewState::kForceZoom) p.zoom = zoom;
    p.zoom = std::clamp(p.zoom, 0, 100);
    p.eye.Update();
    const float near = static_cast<float>(p.zoom) / 100.0f;
    const float far = static_cast<float>(100 - p.zoom) / 100.0f;
    const Vector3D target(p.targetEye.x * near + p.farEye.x * far, p.targetEye.y * near + p.farEye.y * far,
                          p.targetEye.z * near + p.farEye.z * far);
    p.eye.Start(*p.eye.GetCurrent(), target, kZoomMs, 0, Gamelib::EASE_LINEAR);
    p.eye.Update();
    if (p.zoomBar) p.zoomBar->SetValue(p.zoom);
}

void CTaskCoordinate::RotateModel(float degrees) {
    Gamelib::CAction<float>& yaw = GetPreviewState().yaw;
    const float current = *yaw.GetCurrent();
    const float span = *yaw.GetTo() - *yaw.GetFrom();
    if (std::fabs(degrees) > kTurnStepLimit) {
        // A long turn keeps the pace of one full step per 500 ms.
        const auto ms = static_cast<unsigned>(std::fabs(degrees) / kTurnStepLimit * kTurnMs);
        yaw.Start(current, current + degrees, ms, 0, Gamelib::EASE_LINEAR);
        return;
    }
    float step = degrees;
    if (yaw.IsPlaying()) {
        // Still turning: the new step carries on from the running one, so that she coasts out or reverses.
        if (degrees == 0.0f) {
            step = span / 5.0f;
        } else if (degrees * span < 0.0f) {
            step = 1.1f * degrees + span / 2.0f;
        } else {
            step = 1.1f * degrees + (span - degrees);
        }
        step = std::clamp(step, -kTurnStepLimit, kTurnStepLimit);
    }
    yaw.Start(current, current + step, kTurnMs, 0, Gamelib::EASE_LINEAR);
}

int CTaskCoordinate::OnPreviewRender(CUiControl*, int) {
    if (!IsPreviewOn() || !applied_) return 1;
    // Another task may have moved the camera since the last update.
    if (!IsFromConfig()) {
        const PreviewState& p = GetPreviewState();
        SetCameraEye(*p.eye.GetCurrent() + *p.pan.GetCurrent());
    }
    RenderObjects();
    if (!IsFromConfig()) EndScene();
    return 1;
}

int CTaskCoordinate::OnZoomBar(CUiControl* sender, int) {
    if (auto* bar = dynamic_cast<CUiTrackBar*>(sender)) SetZoom(bar->GetValue());
    return 1;
}

int CTaskCoordinate::OnPreviewControl(CUiControl* sender, int code) {
    PreviewState& p = GetPreviewState();
    if (code == UI_EVENT_ENTER || code == UI_EVENT_LEAVE) {
        const int enter = code == UI_EVENT_ENTER;
        if (sender) sender->SetImage(enter ? "コントロール_説明" : "コントロール_プレビュー");
        if (p.layer) p.layer->SetOrder(enter ? kLayerOrderOverPanels : kLayerOrder);
        return 1;
    }
    p.pan.Update();
    p.eye.Update();
    p.yaw.Update();
    Vector3D pan = *p.pan.GetCurrent();
    UiInput& in = GetUiInput();
    switch (code) {
        case UI_EVENT_PRESS:
            p.pressX = in.pointerX;
            p.pressY = in.pointerY;
            return 1;
        case UI_EVENT_DRAG:
            RotateModel(static_cast<float>(std::clamp((p.pressX - in.pointerX) / 2, -kDragLimit, kDragLimit)));
            return 1;
        case UI_EVENT_RELEASE:
            RotateModel(0);
            return 1;
        case UI_EVENT_WHEEL_DOWN: SetZoom(p.zoom - kWheelStep); break;
        case UI_EVENT_WHEEL_UP: SetZoom(p.zoom + kWheelStep); break;
        default: break;
    }
    if (in.keyReleased == Korvo::Key::Left || in.keyReleased == Korvo::Key::Right) RotateModel(0);

    const float k = static_cast<float>(200 - p.zoom) / 100.0f;
    switch (in.keyHeld) {
        case Korvo::Key::Numpad8: pan.y -= kPanStep * k; break;
        case Korvo::Key::Numpad2: pan.y += kPanStep * k; break;
        case Korvo::Key::Numpad4: pan.x += kPanStep * k; break;
        case Korvo::Key::Numpad6: pan.x -= kPanStep * k; break;
        case Korvo::Key::NumpadMinus: pan.z -= kPanDepthStep * k; break;
        case Korvo::Key::NumpadPlus: pan.z += kPanDepthStep * k; break;
        case Korvo::Key::Home:
            p.targetEye = p.defaultEye;
            pan = Vector3D(0, 0, 0);
            SetZoom(0);
            break;
        case Korvo::Key::End: {
            p.targetEye = p.defaultEye;
            SetZoom(100);
            // Back toward the front by the shorter way, ending at 345 degrees.
            int a = static_cast<int>(*p.yaw.GetCurrent());
            while (a < 0) a += 3600;
            a %= 360;
            if (a >= 31 && a <= 180) {
                RotateModel(static_cast<float>(-(a + 15)));
            } else if (a >= 181 && a <= 329) {
                RotateModel(static_cast<float>(345 - a));
            }
            break;
        }
        case Korvo::Key::Up: SetZoom(p.zoom + kKeyStep); break;
        case Korvo::Key::Down: SetZoom(p.zoom - kKeyStep); break;
        case Korvo::Key::Left: RotateModel(20); break;
        case Korvo::Key::Right: RotateModel(-20); break;
        default: break;
    }
    if (!(pan == *p.pan.GetCurrent())) p.pan.Start(*p.pan.GetCurrent(), pan, kPanMs, 0, Gamelib::EASE_LINEAR);
    in.keyPressed = 0;
    return 1;
}

}  // namespace Tavimora
