// The input device: mouse and keyboard states per frame, fed by the window's events or by injection.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "input/control_states.h"
#include "input/input_method.h"
#include "input/screen_mapping.h"
#include "korvo/input.h"

namespace Korvo::Engine {

class Input;

class InputMouse final : public IMouse {
public:
    explicit InputMouse(Input& input) : input_(input) {}
    int Release() override;
    void SetPosition(const Point2D<int>& p) override;
    int GetX() override;
    int GetY() override;
    int GetScreenX() override;
    int GetScreenY() override;
    int GetMoveX() override;
    int GetMoveY() override;
    int GetLeftButton() override;
    int GetRightButton() override;
    int GetWheel() override;
    int IsClicked() override;

private:
    Input& input_;
};

class InputKeyboard final : public IKeyboard {
public:
    explicit InputKeyboard(Input& input) : input_(input) {}
    int Release() override;
    int GetKeyState(int key, int mode) override;
    int IsKeyDown(int key) override;
    int IsKeyReleased(int key) override;
    int GetPressedKey() override;

private:
    Input& input_;
};

class InputInjector final : public IInputInjector {
public:
    explicit InputInjector(Input& input) : input_(input) {}
    void MoveMouse(int x, int y) override;
    void SetMouseButton(int button, bool down) override;
    void TurnWheel(int state) override;
    void SetKey(int key, bool down) override;
    void RequestClose() override;
    void TypeText(const char* utf8) override;

private:
    Input& input_;
};

// What a frame's latch hands back to the core for the window procedure.
struct InputFrame {
    std::vector<ControlEdge> keyEdges;  // keys only, in arrival order
    bool closeRequested = false;
};

class Input final : public RefCounted<IInput> {
public:
    Input(int virtualWidth, int virtualHeight);

    // Each adds a reference to the input, which the device's Release gives back.
    IMouse* GetMouse() override;
    IKeyboard* GetKeyboard() override;
    IInputInjector* GetInjector() override { return &injector_; }
    IInputMethod* GetInputMethod() override { return &method_; }
    InputMethod& Method() { return method_; }
    const ScreenMapping& Mapping() const { return mapping_; }

    // The window's place on the desktop (headless: the virtual screen at the origin).
    void SetViewport(const Viewport& viewport);
    // Windowed: moves the system pointer, in window pixels.
    void SetWarp(std::function<void(int, int)> warp) { warp_ = std::move(warp); }

    // Events, effective at the next Latch. Pointer in window pixels; keys are DirectInput codes.
    // A report of the system's pointer: where it is, and how far the mouse moved since the system's previous
    // report as the system measured it, which never holds the jump of a warp. The movement is summed as it comes
    // and the place is the pointer's, however late, often or seldom the system reports a warp.
    void OnPointer(float windowX, float windowY, float moveX, float moveY);
    // An injected place in virtual pixels (input scripts): the way from where the pointer is (a warp's target
    // once the game has warped it) is the movement.
    void OnPointerVirtual(float x, float y);
    void OnControl(int control, bool down) { controls_.Queue(control, down); }
    void OnWheel(int state);
    void OnText(const char* utf8) { pendingText_ += utf8; }
    // The desktop's composition changed (text empty: it ended); start and length in characters.
    void OnEditing(const char* utf8, int start, int length) {
        pendingEditing_ = {true, utf8 ? utf8 : "", start, length};
    }
    void OnClose() { pendingClose_ = true; }
    void OnFocusLost() { controls_.ReleaseAll(); }

    // Begins a frame: the waiting events become this frame's states.
    InputFrame Latch();

    // This frame's states.
    int ControlState(int control) const { return controls_.State(control); }
    int X() const { return x_; }
    int Y() const { return y_; }
    int ScreenX() const;
    int ScreenY() const;
    int MoveX() const { return moveX_; }
    int MoveY() const { return moveY_; }
    int Wheel() const { return wheel_; }
    // Text typed during the last frame, UTF-8.
    const std::string& TypedText() const { return text_; }
    // Runs the input method on this frame's text, composition and keys; its messages go to `post`.
    void StepInputMethod(const InputMethod::Post& post);
    void Warp(const Point2D<int>& p);

private:
    struct Pointer {
        float windowX = 0, windowY = 0;
        float virtualX = 0, virtualY = 0;
    };
    void SetPointer(const Pointer& p) {
        pointer_ = p;
        pointerSeen_ = true;
    }

    InputMouse mouse_{*this};
    InputKeyboard keyboard_{*this};
    InputInjector injector_{*this};

    int virtualWidth_, virtualHeight_;
    ScreenMapping mapping_;
    std::function<void(int, int)> warp_;

    ControlStates controls_;
    Pointer pointer_;             // latest known position
    bool pointerSeen_ = false;
    float pendingMoveX_ = 0, pendingMoveY_ = 0;
    std::deque<int> pendingWheel_;  // the turns not read yet, one a frame, oldest first
    std::string pendingText_;
    TextEditing pendingEditing_, editing_;
    InputMethod method_;
    bool pendingClose_ = false;
    int x_ = 0, y_ = 0, moveX_ = 0, moveY_ = 0;
    int wheel_ = kWheelNone;
    std::string text_;
};

}  // namespace Korvo::Engine
