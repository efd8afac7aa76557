/*
 * Gathers pointer, wheel, key, text and close events between frames and turns them at Latch into
 * the values a frame works with. The mouse and keyboard objects hold no input of their own and
 * read everything from the Input they belong to. The injector feeds its events into the same
 * pending state, so they too wait for a Latch. StepInputMethod works on the latched text and key
 * states and so belongs after Latch.
 */
#include "input/input.h"

#include <cmath>
#include <cstdio>

#include "common/faults.h"

namespace Korvo::Engine {

namespace {

// A plain cast rounds towards zero and would put -0.5 on pixel 0; floor gives -1, still off the
// screen.
int Floor(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

// --- the device ---------------------------------------------------------------------------------

Input::Input(int virtualWidth, int virtualHeight)
    : virtualWidth_(virtualWidth), virtualHeight_(virtualHeight),
      mapping_(virtualWidth, virtualHeight, Viewport{0, 0, virtualWidth, virtualHeight}) {
    // Until the pointer is seen it is nowhere on the screen, so nothing is hovered.
    pointer_ = {-1, -1, -1, -1};
    x_ = y_ = -1;
}

// The mouse is a member of Input and shares its reference count: each successful call needs one
// Release on the returned object. A failed call adds no reference.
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

// Affects later conversions only: pointer_ keeps the coordinates it has until it is next set.
void Input::SetViewport(const Viewport& viewport) {
    mapping_ = ScreenMapping(virtualWidth_, virtualHeight_, viewport);
}

void Input::OnPointer(float windowX, float windowY, float moveX, float moveY) {
    if (pointerSeen_) {
        pendingMoveX_ += moveX;
        pendingMoveY_ += moveY;
    }
    SetPointer({windowX, windowY, mapping_.ToVirtualX(windowX), mapping_.ToVirtualY(windowY)});
}

// The movement is the difference from the old position, so it must be summed before SetPointer.
// Without the pointerSeen_ test, a first position of 100 would count as a move of 101 from the
// initial -1.
void Input::OnPointerVirtual(float x, float y) {
    if (pointerSeen_) {
        pendingMoveX_ += x - pointer_.virtualX;
        pendingMoveY_ += y - pointer_.virtualY;
    }
    SetPointer({mapping_.ToWindowX(x), mapping_.ToWindowY(y), x, y});
}

void Input::OnWheel(int state) {
    if (state == kWheelUp || state == kWheelDown) pendingWheel_.push_back(state);
    else std::fprintf(stderr, "input: wheel state %d is neither %d (down) nor %d (up); ignored\n", state,
                      int(kWheelDown), int(kWheelUp));
}

// Sets x_ and y_ at once, without waiting for Latch, and adds nothing to the pending movement.
void Input::Warp(const Point2D<int>& p) {
    SetPointer({mapping_.ToWindowX(float(p.x)), mapping_.ToWindowY(float(p.y)), float(p.x), float(p.y)});
    x_ = p.x;
    y_ = p.y;
    if (warp_) warp_(Floor(pointer_.windowX), Floor(pointer_.windowY));
}

InputFrame Input::Latch() {
    InputFrame frame;
    // This also advances the mouse buttons; their edges are left out of keyEdges and show only
    // through ControlState.
    for (const ControlEdge& edge : controls_.Latch()) {
        if (edge.control < kKeyCount) frame.keyEdges.push_back(edge);
    }
    frame.closeRequested = pendingClose_;
    pendingClose_ = false;

    x_ = Floor(pointer_.virtualX);
    y_ = Floor(pointer_.virtualY);
    // Rounds the sum, not each event: two moves of 0.4 give 1, not 0.
    moveX_ = static_cast<int>(std::lround(pendingMoveX_));
    moveY_ = static_cast<int>(std::lround(pendingMoveY_));
    pendingMoveX_ = pendingMoveY_ = 0;
    // One turn a frame, as the button edges: turns that came together are read in the frames after.
    wheel_ = kWheelNone;
    if (!pendingWheel_.empty()) {
        wheel_ = pendingWheel_.front();
        pendingWheel_.pop_front();
    }
    text_ = std::move(pendingText_);
    // A move does not promise to leave its source empty; without this, old text could return next
    // frame.
    pendingText_.clear();
    editing_ = std::move(pendingEditing_);
    pendingEditing_ = {};
    return frame;
}

void Input::StepInputMethod(const InputMethod::Post& post) {
    method_.Step(text_, editing_, [this](int key) { return controls_.State(key) == kButtonPushed; }, post);
}

// Uses pointer_ as it stands, so the result can change between two Latch calls, unlike x_.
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
// A click counts in the frame the left button is released, not when it is pushed.
int InputMouse::IsClicked() { return input_.ControlState(kLeftButtonControl) == kButtonReleased; }

// --- keyboard -------------------------------------------------------------------------------------

int InputKeyboard::Release() { return input_.Release(); }

// The range check keeps out the mouse buttons, which are numbered from kKeyCount up. The held test
// includes the frame of the push, and an unknown mode gives 0.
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

// With several keys pushed in one frame, the lowest code wins. The search starts at 1 because 0
// means no key.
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

// Code 0 is refused here, as GetPressedKey could not tell it from no key.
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
