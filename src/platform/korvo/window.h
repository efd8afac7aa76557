// The game window as the window procedure and the OS layer see it, with the Windows messages the engine
// synthesizes from its events.
#pragma once

#include <cstdint>

#include "../value_types.h"

namespace Korvo {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

class IWindow;
using WindowProc = LRESULT (*)(IWindow* window, unsigned message, WPARAM wparam, LPARAM lparam);

constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_IME_STARTCOMPOSITION = 0x010D;
constexpr unsigned WM_IME_ENDCOMPOSITION = 0x010E;
constexpr unsigned WM_IME_COMPOSITION = 0x010F;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_IME_SETCONTEXT = 0x0281;
constexpr unsigned WM_IME_NOTIFY = 0x0282;
constexpr unsigned WM_IME_CHAR = 0x0286;

// Virtual-key codes carried by WM_KEYDOWN.
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_T = 0x54;

// Cursor shapes.
enum CursorShape { kCursorArrow = 1, kCursorHand = 2 };

class IWindow {
public:
    // Queued; delivered to the window procedure by the next ProcessMessages.
    virtual void PostMessage(unsigned message, WPARAM wparam, LPARAM lparam) = 0;
    // ProcessMessages answers 0 from now on.
    virtual void PostQuitMessage(int code) = 0;
    virtual LRESULT DefWindowProc(unsigned message, WPARAM wparam, LPARAM lparam) = 0;
    // Display counter as the Windows call keeps it: the cursor shows while it is >= 0.
    virtual int ShowCursor(int show) = 0;
    virtual void SetCursor(int shape) = 0;
    // Nonzero while this window has the input focus.
    virtual int IsActive() = 0;
    // Outer window rectangle in desktop pixels.
    virtual Tavimora::Rect<int> GetWindowRect() = 0;
    // Brings the window to the front.
    virtual void Raise() = 0;

protected:
    virtual ~IWindow() = default;
};

}  // namespace Korvo
