// The game window as the window procedure sees it: a message queue, the quit request, the cursor and the
// window's place on the desktop. Headless there is no SDL window and the window is the virtual screen.
#pragma once

#include <SDL.h>

#include <vector>

#include "korvo/window.h"

namespace Korvo::Engine {

struct WindowMessage {
    unsigned message;
    WPARAM wparam;
    LPARAM lparam;
};

class Window final : public IWindow {
public:
    Window() = default;
    ~Window() override { Detach(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PostMessage(unsigned message, WPARAM wparam, LPARAM lparam) override;
    void PostQuitMessage(int code) override;
    LRESULT DefWindowProc(unsigned message, WPARAM wparam, LPARAM lparam) override;
    int ShowCursor(int show) override;
    void SetCursor(int shape) override;
    int IsActive() override;
    Tavimora::Rect<int> GetWindowRect() override;
    void Raise() override;

    // The core's side.
    void Attach(SDL_Window* window) { window_ = window; }
    // Lets go of the SDL window and frees the cursors (before SDL shuts down).
    void Detach();
    // Headless, the window is the virtual screen at the desktop's origin.
    void SetScreenSize(int width, int height) { headlessRect_ = {0, 0, width, height}; }
    SDL_Window* Get() const { return window_; }
    // Moves the system pointer to (x, y), window pixels. While the cursor is hidden and the window has the
    // focus, the game steers by the mouse (the shooting mode keeps re-centring a hidden pointer): with `capture`
    // the pointer is first held in SDL's relative mode, where every motion is measured from the mouse itself and
    // a warp only places the hidden pointer, so no report of the system holds a warp's jump, whatever order the
    // desktop would deliver it in. Without `capture` (a run an input script drives) it only warps.
    void WarpPointer(int x, int y, bool capture);
    // Whether the pointer is held: every motion of the mouse is then the game's, wherever the desktop has it.
    bool IsPointerHeld() const { return pointerHeld_; }
    // Gives a held pointer back to the desktop, at the place where the game had it; the cursor showing again and
    // the lost focus do it too.
    void ReleasePointer();
    // The queued messages in posting order; the queue is empty afterwards.
    std::vector<WindowMessage> TakeMessages();
    bool IsQuitPosted() const { return quitPosted_; }

private:
    void HoldPointer();

    SDL_Window* window_ = nullptr;
    Tavimora::Rect<int> headlessRect_{0, 0, 1024, 576};
    std::vector<WindowMessage> queue_;
    bool quitPosted_ = false;
    int cursorCount_ = 0;
    bool pointerHeld_ = false;
    bool holdRefused_ = false;  // said once on stderr; later warps only warp
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
};

}  // namespace Korvo::Engine
