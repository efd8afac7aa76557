#include "input/input.h"

#include <cmath>
#include <cstdio>

#include "common/faults.h"

namespace Korvo::Engine {

namespace {

int Floor(float v) { return static_cast<int>(std::floor(v)); }

// Frames in which the system's reports may still come from before a warp: half a second at 60 frames a second.
constexpr int kWarpSettleFrames = 30;
// The places kept at most: the latest report's and those of the last warps.
constexpr std::size_t kMostAnchors = 4;

}  // namespace

// --- the device ---------------------------------------------------------------------------------

Input::Input(int virtualWidth, int virtualHeight)
    : virtualWidth_(virtualWidth), virtualHeight_(virtualHeight),
      mapping_(virtualWidth, virtualHeight, Viewport{0, 0, virtualWidth, virtualHeight}) {
    // Until the pointer is seen it is nowhere on the screen, so nothing is hovered.
    pointer_ = {-1, -1, -1, -1};
    x_ = y_ = -1;
}

IMouse* Input::GetMouse() {
    if (ShouldFail("GetMouse")) return nullptr;
    AddRef();
    return &mouse_;
}

IKeyboard* Input::GetKeyboard() {
    if (ShouldFail("GetKeyboard")) return nullptr;
    AddRef();
    return &keyboard_;
}

void Input::SetViewport(const Viewport& viewport) {
    mapping_ = ScreenMapping(virtualWidth_, virtualHeight_, viewport);
}

void Input::OnPointer(float windowX, float windowY) {
    if (anchors_.empty()) {
        if (pointerSeen_) {
            pendingMoveX_ += windowX - pointer_.windowX;
            pendingMoveY_ += windowY - pointer_.windowY;
        }
        anchors_.push_back({windowX, windowY});
        reportedAnchor_ = 0;
        SetPointer({windowX, windowY, mapping_.ToVirtualX(windowX), mapping_.ToVirtualY(windowY)});
        return;
    }
    std::size_t nearest = 0;
    float best = 0;
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
        const float d = std::hypot(windowX - anchors_[i].x, windowY - anchors_[i].y);
        if (i == 0 || d < best) nearest = i, best = d;
    }
    const float dx = windowX - anchors_[nearest].x, dy = windowY - anchors_[nearest].y;
    anchors_[nearest] = {windowX, windowY};
    reportedAnchor_ = nearest;
    pendingMoveX_ += dx;
    pendingMoveY_ += dy;
    // While a warp is recent the pointer is where the warp put it, moved by what the player did since; with one
    // place left it is where the system says.
    const float x = anchors_.size() == 1 ? windowX : pointer_.windowX + dx;
    const float y = anchors_.size() == 1 ? windowY : pointer_.windowY + dy;
    SetPointer({x, y, mapping_.ToVirtualX(x), mapping_.ToVirtualY(y)});
}

void Input::OnPointerVirtual(float x, float y) {
    if (pointerSeen_) {
        pendingMoveX_ += x - pointer_.virtualX;
        pendingMoveY_ += y - pointer_.virtualY;
    }
    SetPointer({mapping_.ToWindowX(x), mapping_.ToWindowY(y), x, y});
}

void Input::OnWheel(int state) {
    if (state == kWheelUp) ++pendingWheel_;
    else if (state == kWheelDown) --pendingWheel_;
    else std::fprintf(stderr, "input: wheel state %d is neither %d (down) nor %d (up); ignored\n", state,
                      int(kWheelDown), int(kWheelUp));
}

void Input::Warp(const Point2D<int>& p) {
    SetPointer({mapping_.ToWindowX(float(p.x)), mapping_.ToWindowY(float(p.y)), float(p.x), float(p.y)});
    x_ = p.x;
    y_ = p.y;
    if (warp_) {
        const int targetX = Floor(pointer_.windowX), targetY = Floor(pointer_.windowY);
        // Before the system's first report the warp's target is where the pointer is.
        const Anchor target{float(targetX), float(targetY)};
        bool known = false;
        for (const Anchor& a : anchors_) known = known || (a.x == target.x && a.y == target.y);
        if (!known) anchors_.push_back(target);
        // Of warps in quick succession the oldest targets are let go (never the place of the latest report).
        for (std::size_t i = 0; anchors_.size() > kMostAnchors && i < anchors_.size();) {
            if (i == reportedAnchor_ || i == anchors_.size() - 1) {
                ++i;
                continue;
            }
            anchors_.erase(anchors_.begin() + long(i));
            if (reportedAnchor_ > i) --reportedAnchor_;
        }
        if (anchors_.size() == 1) reportedAnchor_ = 0;
        warpFrames_ = kWarpSettleFrames;
        warp_(targetX, targetY);
    }
}

InputFrame Input::Latch() {
    InputFrame frame;
    for (const ControlEdge& edge : controls_.Latch()) {
        if (edge.control < kKeyCount) frame.keyEdges.push_back(edge);
    }
    frame.closeRequested = pendingClose_;
    pendingClose_ = false;

    if (warpFrames_ > 0 && --warpFrames_ == 0 && anchors_.size() > 1) {
        // The warp is settled: the place of the latest report is where the system has the pointer.
        const Anchor kept = anchors_[reportedAnchor_];
        anchors_.assign(1, kept);
        reportedAnchor_ = 0;
        SetPointer({kept.x, kept.y, mapping_.ToVirtualX(kept.x), mapping_.ToVirtualY(kept.y)});
    }
    x_ = Floor(pointer_.virtualX);
    y_ = Floor(pointer_.virtualY);
    moveX_ = static_cast<int>(std::lround(pendingMoveX_));
    moveY_ = static_cast<int>(std::lround(pendingMoveY_));
    pendingMoveX_ = pendingMoveY_ = 0;
    wheel_ = pendingWheel_ > 0 ? kWheelUp : pendingWheel_ < 0 ? kWheelDown : kWheelNone;
    pendingWheel_ = 0;
    text_ = std::move(pendingText_);
    pendingText_.clear();
    editing_ = std::move(pendingEditing_);
    pendingEditing_ = {};
    return frame;
}

void Input::StepInputMethod(const InputMethod::Post& post) {
    method_.Step(text_, editing_, [this](int key) { return controls_.State(key) == kButtonPushed; }, post);
}

int Input::ScreenX() const { return mapping_.GetViewport().x + Floor(pointer_.windowX); }
int Input::ScreenY() const { return mapping_.GetViewport().y + Floor(pointer_.windowY); }

// --- mouse ----------------------------------------------------------------------------------------

int InputMouse::Release() { return input_.Release(); }
void InputMouse::SetPosition(const Point2D<int>& p) { input_.Warp(p); }
int InputMouse::GetX() { return input_.X(); }
int InputMouse::GetY() { return input_.Y(); }
int InputMouse::GetScreenX() { return input_.ScreenX(); }
int InputMouse::GetScreenY() { return input_.ScreenY(); }
int InputMouse::GetMoveX() { return input_.MoveX(); }
int InputMouse::GetMoveY() { return input_.MoveY(); }
int InputMouse::GetLeftButton() { return input_.ControlState(kLeftButtonControl); }
int InputMouse::GetRightButton() { return input_.ControlState(kRightButtonControl); }
int InputMouse::GetWheel() { return input_.Wheel(); }
int InputMouse::IsClicked() { return input_.ControlState(kLeftButtonControl) == kButtonReleased; }

// --- keyboard -------------------------------------------------------------------------------------

int InputKeyboard::Release() { return input_.Release(); }

int InputKeyboard::GetKeyState(int key, int mode) {
    if (key < 0 || key >= kKeyCount) return 0;
    const int state = input_.ControlState(key);
    if (mode == kKeyHeld) return state >= kButtonPushed;
    if (mode == kKeyPushed) return state == kButtonPushed;
    return 0;
}

int InputKeyboard::IsKeyDown(int key) { return GetKeyState(key, kKeyHeld); }

int InputKeyboard::IsKeyReleased(int key) {
    return key >= 0 && key < kKeyCount && input_.ControlState(key) == kButtonReleased;
}

int InputKeyboard::GetPressedKey() {
    for (int key = 1; key < kKeyCount; ++key) {
        if (input_.ControlState(key) == kButtonPushed) return key;
    }
    return 0;
}

// --- injection ------------------------------------------------------------------------------------

void InputInjector::MoveMouse(int x, int y) { input_.OnPointerVirtual(float(x), float(y)); }

void InputInjector::SetMouseButton(int button, bool down) {
    if (button != 0 && button != 1) {
        std::fprintf(stderr, "input: mouse button %d is neither 0 (left) nor 1 (right); ignored\n", button);
        return;
    }
    input_.OnControl(button == 0 ? kLeftButtonControl : kRightButtonControl, down);
}

void InputInjector::TurnWheel(int state) { input_.OnWheel(state); }

void InputInjector::SetKey(int key, bool down) {
    if (key <= 0 || key >= kKeyCount) {
        std::fprintf(stderr, "input: key code %d is outside 1..255; ignored\n", key);
        return;
    }
    input_.OnControl(key, down);
}

void InputInjector::RequestClose() { input_.OnClose(); }

void InputInjector::TypeText(const char* utf8) {
    if (utf8) input_.OnText(utf8);
}

}  // namespace Korvo::Engine
