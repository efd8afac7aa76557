#include "core/icon.h"

namespace Korvo::Engine {

namespace {

constexpr int kSize = 32;

struct Shape {
    float cx, cy, radius;
    Uint32 argb;
};

// A camera lens on a rounded plum square: the photographer's game at a glance. Later shapes paint over.
constexpr Shape kShapes[] = {
    {16.0f, 16.0f, 11.0f, 0xFFE8E0F0},  // lens ring
    {16.0f, 16.0f, 8.0f, 0xFF2A2238},   // glass
    {13.0f, 13.0f, 2.5f, 0xFFFFFFFF},   // glint
};

}  // namespace

SDL_Surface* CreateWindowIcon() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kSize; ++x) {
            // Rounded corners: outside a 4-px radius at each corner stays transparent.
            const int dx = x < 4 ? 4 - x : (x > kSize - 5 ? x - (kSize - 5) : 0);
            const int dy = y < 4 ? 4 - y : (y > kSize - 5 ? y - (kSize - 5) : 0);
            Uint32 colour = dx * dx + dy * dy > 16 ? 0x00000000u : 0xFF7A3E6Eu;
            for (const Shape& s : kShapes) {
                const float fx = float(x) + 0.5f - s.cx, fy = float(y) + 0.5f - s.cy;
                if (fx * fx + fy * fy <= s.radius * s.radius) colour = s.argb;
            }
            row[x] = colour;
        }
    }
    return surface;
}

}  // namespace Korvo::Engine
