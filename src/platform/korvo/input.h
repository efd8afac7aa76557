// Mouse and keyboard. Buttons: 0 none, 1 released this frame, 2 pushed this frame, 3 held.
// Wheel: 4 none, 5 turned down (towards the player), 6 turned up. Keys are DirectInput scan codes.
#pragma once

#include "input_method.h"
#include "interface.h"
#include "math.h"

namespace Korvo {

enum MouseButtonState { kButtonNone = 0, kButtonReleased = 1, kButtonPushed = 2, kButtonHeld = 3 };
enum MouseWheelState { kWheelNone = 4, kWheelDown = 5, kWheelUp = 6 };
enum KeyMode { kKeyHeld = 0, kKeyPushed = 1 };

// The game implements this itself as a null device, so every operation is virtual.
class IMouse {
public:
    virtual int Release() = 0;
    // Warps the pointer; virtual-screen pixels.
    virtual void SetPosition(const Point2D<int>& p) = 0;
    // Pointer in virtual-screen pixels (1024 x 576).
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    // Pointer in desktop pixels.
    virtual int GetScreenX() = 0;
    virtual int GetScreenY() = 0;
    // Relative movement this frame; warps add none.
    virtual int GetMoveX() = 0;
    virtual int GetMoveY() = 0;
    virtual int GetLeftButton() = 0;
    virtual int GetRightButton() = 0;
    virtual int GetWheel() = 0;
    // Nonzero when the left button was released this frame.
    virtual int IsClicked() = 0;
    virtual ~IMouse() = default;
};

class IKeyboard {
public:
    virtual int Release() = 0;
    // mode 0: held; mode 1: pushed this frame.
    virtual int GetKeyState(int key, int mode) = 0;
    // Held.
    virtual int IsKeyDown(int key) = 0;
    // Released this frame.
    virtual int IsKeyReleased(int key) = 0;
    // The lowest code pushed this frame, else 0.
    virtual int GetPressedKey() = 0;
    virtual ~IKeyboard() = default;
};

// Feeds input to the engine as if it came from the devices. Changes take effect at the next
// ICore::ProcessMessages, which turns them into this frame's states. Used by tests and by
// headless runs with an input script.
class IInputInjector {
public:
    virtual void MoveMouse(int x, int y) = 0;  // virtual-screen pixels
    virtual void SetMouseButton(int button, bool down) = 0;  // 0 left, 1 right
    virtual void TurnWheel(int state) = 0;  // 5 or 6
    virtual void SetKey(int key, bool down) = 0;
    // Closes the window (the same message as the close button).
    virtual void RequestClose() = 0;
    // Text typed in this frame (UTF-8), for text input.
    virtual void TypeText(const char* utf8) = 0;
    virtual ~IInputInjector() = default;
};

// GetMouse and GetKeyboard add a reference to the input device, given back by the device's Release; the
// injector is the device's own.
class IInput : public IInterface {
public:
    virtual IMouse* GetMouse() = 0;
    virtual IKeyboard* GetKeyboard() = 0;
    virtual IInputInjector* GetInjector() = 0;
    // The window's input method (the input's own; no reference is added).
    virtual IInputMethod* GetInputMethod() = 0;
};

// DirectInput scan codes the game names.
namespace Key {
constexpr int Escape = 1, Backspace = 14, Tab = 15, Return = 28, LControl = 29, Space = 57, B = 48, C = 46, P = 25, T = 20;
constexpr int W = 17, A = 30, S = 31, D = 32, X = 45, V = 47, Y = 21, U = 22, LShift = 42, RShift = 54, F4 = 62;
constexpr int NumpadEnter = 156, RControl = 157, Home = 199, Up = 200, PageUp = 201, Left = 203, Right = 205;
constexpr int End = 207, Down = 208, PageDown = 209;
}  // namespace Key

}  // namespace Korvo
