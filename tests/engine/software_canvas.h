// A surface of ARGB pixels with SDL's software renderer drawing into it, for tests that set the renderer's
// pixels beside the engine's own. Both go with it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace graphics_test {

struct SoftwareCanvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    SoftwareCanvas() = default;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
    ~SoftwareCanvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // False when either cannot be made.
    bool Make(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        return renderer != nullptr;
    }
    // The first byte of row y of the surface.
    void* Row(int y) const { return static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch; }
};

}  // namespace graphics_test
