#include "core/event_pump.h"

#include "input/key_table.h"

namespace Korvo::Engine {

namespace {

void OnWindowEvent(const SDL_WindowEvent& event, Window& window, Input& input) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // Only a message: the game decides whether the window really closes.
            window.PostMessage(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.OnFocusLost();
            window.ReleasePointer();
            window.PostMessage(WM_KILLFOCUS, 0, 0);
            break;
        default: break;
    }
}

void OnButton(const SDL_MouseButtonEvent& event, Input& input) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button == SDL_BUTTON_LEFT) input.OnControl(kLeftButtonControl, down);
    else if (event.button == SDL_BUTTON_RIGHT) input.OnControl(kRightButtonControl, down);
}

void OnWheel(const SDL_MouseWheelEvent& event, Input& input) {
    const int steps = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    for (int i = 0; i < steps; ++i) input.OnWheel(kWheelUp);
    for (int i = 0; i > steps; --i) input.OnWheel(kWheelDown);
}

}  // namespace

void PumpWindowEvents(Window& window, Input& input, bool systemPointer) {
    SDL_Window* sdl = window.Get();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // Only a signal (Ctrl+C, a session ending) gets here: the window's own close is WM_CLOSE.
                window.PostQuitMessage(0);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID == SDL_GetWindowID(sdl)) OnWindowEvent(event.window, window, input);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (const int key = DirectInputKeyFromScancode(event.key.keysym.scancode))
                    input.OnControl(key, event.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: OnButton(event.button, input); break;
            case SDL_MOUSEWHEEL: OnWheel(event.wheel, input); break;
            case SDL_TEXTINPUT: input.OnText(event.text.text); break;
            case SDL_TEXTEDITING: input.OnEditing(event.edit.text, event.edit.start, event.edit.length); break;
            case SDL_TEXTEDITING_EXT:
                input.OnEditing(event.editExt.text, event.editExt.start, event.editExt.length);
                SDL_free(event.editExt.text);
                break;
            default: break;
        }
    }

    Viewport viewport;
    SDL_GetWindowPosition(sdl, &viewport.x, &viewport.y);
    SDL_GetWindowSize(sdl, &viewport.width, &viewport.height);
    input.SetViewport(viewport);
    // The pointer from SDL's own state, in window pixels: event coordinates may already be rescaled by a
    // renderer's logical size, the state never is. The movement is SDL's sum of the motions since the last
    // frame, read (and so cleared) every frame; while the window holds the pointer it is the mouse's own.
    int moveX = 0, moveY = 0;
    SDL_GetRelativeMouseState(&moveX, &moveY);
    // A held pointer is the game's wherever the desktop has it, in or out of the mouse focus.
    if (systemPointer && (SDL_GetMouseFocus() == sdl || window.IsPointerHeld())) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        input.OnPointer(float(x), float(y), float(moveX), float(moveY));
    }
}

}  // namespace Korvo::Engine
