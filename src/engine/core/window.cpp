#include "core/window.h"

#include <cstdio>

#include "common/faults.h"

namespace Korvo::Engine {

void Window::Detach() {
    ReleasePointer();
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    arrow_ = hand_ = nullptr;
    window_ = nullptr;
}

void Window::PostMessage(unsigned message, WPARAM wparam, LPARAM lparam) {
    queue_.push_back({message, wparam, lparam});
}

void Window::PostQuitMessage(int) { quitPosted_ = true; }

LRESULT Window::DefWindowProc(unsigned, WPARAM, LPARAM) { return 0; }

int Window::ShowCursor(int show) {
    cursorCount_ += show ? 1 : -1;
    if (cursorCount_ >= 0) ReleasePointer();
    if (window_) SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount_;
}

void Window::WarpPointer(int x, int y, bool capture) {
    if (!window_) return;
    if (capture && !pointerHeld_ && !holdRefused_ && cursorCount_ < 0 && SDL_GetKeyboardFocus() == window_)
        HoldPointer();
    // Without the hold, the movement is read from the desktop's pointer: the mouse's moves reported before the
    // warp are taken in first, or the warp would put the pointer back over them as if they never happened.
    if (!pointerHeld_) SDL_PumpEvents();
    SDL_WarpMouseInWindow(window_, x, y);
}

void Window::HoldPointer() {
    if (ShouldFail("RelativeMouseMode") || SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
        holdRefused_ = true;
        std::fprintf(stderr, "window: the pointer cannot be held in relative mode (%s); mouse look reads the "
                             "desktop's pointer between the game's warps, and the pointer is not kept in the "
                             "window: outside it the mouse turns nothing\n", SDL_GetError());
        return;
    }
    pointerHeld_ = true;
    // Confined to the window, the desktop's pointer cannot reach another window or leave a bare X screen's
    // window behind (a relative-mode warp places only the hidden pointer, never the desktop's).
    SDL_SetWindowMouseGrab(window_, SDL_TRUE);
}

void Window::ReleasePointer() {
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    SDL_SetWindowMouseGrab(window_, SDL_FALSE);
    // SDL puts the desktop's pointer where the held one was, the place the game knows.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

void Window::SetCursor(int shape) {
    if (!window_) return;
    SDL_Cursor** cursor = shape == kCursorHand ? &hand_ : shape == kCursorArrow ? &arrow_ : nullptr;
    if (!cursor) {
        std::fprintf(stderr, "window: cursor shape %d unknown; cursor unchanged\n", shape);
        return;
    }
    if (!*cursor)
        *cursor = SDL_CreateSystemCursor(shape == kCursorHand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (*cursor) SDL_SetCursor(*cursor);
}

int Window::IsActive() {
    if (!window_) return 1;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

Tavimora::Rect<int> Window::GetWindowRect() {
    if (!window_) return headlessRect_;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return {x - left, y - top, w + left + right, h + top + bottom};
}

void Window::Raise() {
    if (window_) SDL_RaiseWindow(window_);
}

std::vector<WindowMessage> Window::TakeMessages() {
    std::vector<WindowMessage> messages;
    messages.swap(queue_);
    return messages;
}

}  // namespace Korvo::Engine
