// Error boxes: always written to stderr, and shown on the desktop when the game has a window.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvo/core.h"
#include "os/os.h"

namespace Os {

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text, bool gameStarted) {
    ShowMessageBoxUtf8(SjisToUtf8(caption), SjisToUtf8(text), gameStarted);
}

void ShowMessageBoxUtf8(const std::string& captionUtf8, const std::string& textUtf8, bool gameStarted) {
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    std::fflush(stderr);
    if (!gameStarted || Korvo::GetEngineOptions().headless || !HasDisplay()) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionUtf8.c_str(), textUtf8.c_str(), nullptr) != 0)
        std::fprintf(stderr, "message box: %s\n", SDL_GetError());
}

}  // namespace Os
