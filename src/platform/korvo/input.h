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

// The keyboard's DirectInput scan codes (set 1; 0x80 marks the E0-prefixed keys): the one table of key
// codes. Every key the game or the engine speaks of is named here.
namespace Key {
constexpr int Escape = 0x01, Digit1 = 0x02, Digit2 = 0x03, Digit3 = 0x04, Digit4 = 0x05, Digit5 = 0x06,
              Digit6 = 0x07, Digit7 = 0x08, Digit8 = 0x09, Digit9 = 0x0A, Digit0 = 0x0B, Minus = 0x0C, Equals = 0x0D,
              Backspace = 0x0E, Tab = 0x0F;
constexpr int Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18, P = 0x19,
              LBracket = 0x1A, RBracket = 0x1B, Return = 0x1C, LControl = 0x1D;
constexpr int A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26,
              Semicolon = 0x27, Apostrophe = 0x28, Grave = 0x29, LShift = 0x2A, Backslash = 0x2B;
constexpr int Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32, Comma = 0x33, Period = 0x34,
              Slash = 0x35, RShift = 0x36, NumpadMultiply = 0x37, LAlt = 0x38, Space = 0x39, CapsLock = 0x3A;
constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43,
              F10 = 0x44, F11 = 0x57, F12 = 0x58, F13 = 0x64, F14 = 0x65, F15 = 0x66;
constexpr int NumLock = 0x45, ScrollLock = 0x46, Numpad7 = 0x47, Numpad8 = 0x48, Numpad9 = 0x49,
              NumpadMinus = 0x4A, Numpad4 = 0x4B, Numpad5 = 0x4C, Numpad6 = 0x4D, NumpadPlus = 0x4E,
              Numpad1 = 0x4F, Numpad2 = 0x50, Numpad3 = 0x51, Numpad0 = 0x52, NumpadPeriod = 0x53,
              NumpadEquals = 0x8D, NumpadEnter = 0x9C, NumpadComma = 0xB3, NumpadDivide = 0xB5;
// The key between left Shift and Z on European keyboards, and the Japanese keyboard's own keys.
constexpr int Oem102 = 0x56, Kana = 0x70, Ro = 0x73, Convert = 0x79, NoConvert = 0x7B, Yen = 0x7D, Kanji = 0x94;
constexpr int RControl = 0x9D, PrintScreen = 0xB7, RAlt = 0xB8, Pause = 0xC5, Home = 0xC7, Up = 0xC8,
              PageUp = 0xC9, Left = 0xCB, Right = 0xCD, End = 0xCF, Down = 0xD0, PageDown = 0xD1, Insert = 0xD2,
              Delete = 0xD3, LWin = 0xDB, RWin = 0xDC, Apps = 0xDD, Power = 0xDE, Sleep = 0xDF;
// Media and browser keys.
constexpr int PrevTrack = 0x90, NextTrack = 0x99, Mute = 0xA0, Calculator = 0xA1, PlayPause = 0xA2,
              MediaStop = 0xA4, VolumeDown = 0xAE, VolumeUp = 0xB0, WebHome = 0xB2, WebSearch = 0xE5,
              WebFavorites = 0xE6, WebRefresh = 0xE7, WebStop = 0xE8, WebForward = 0xE9, WebBack = 0xEA,
              MyComputer = 0xEB, Mail = 0xEC, MediaSelect = 0xED;
}  // namespace Key

}  // namespace Korvo
