#include "graphics/screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Korvo::Engine {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int width, int height) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}
}  // namespace

std::string ToSystemPath(const char* path) {
    std::string out = path != nullptr ? path : "";
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

int SaveScreenshot(RenderContext& context, const std::string& path, const Point2D<int>& size,
                   const Rect<int>* area) {
    if (path.empty() || !context.IsOpen()) return -1;
    SDL_Rect rect{0, 0, context.Width(), context.Height()};
    int width = size.x > 0 ? size.x : rect.w;
    int height = size.y > 0 ? size.y : rect.h;
    // With an area, `size` is the screen the area is measured in (the virtual screen), and the file keeps
    // that screen's scale: the area (232, 78, 560, 420) of a 1024 x 576 screen is a 560 x 420 picture.
    const double sx = double(rect.w) / double(width), sy = double(rect.h) / double(height);
    if (area != nullptr) {
        const SDL_Rect wanted{int(area->x * sx), int(area->y * sy), int(area->w * sx), int(area->h * sy)};
        const SDL_Rect frame = rect;
        if (!SDL_IntersectRect(&wanted, &frame, &rect)) {
            std::fprintf(stderr, "graphics: screenshot %s: the area (%d, %d, %d, %d) is outside the screen\n",
                         path.c_str(), area->x, area->y, area->w, area->h);
            return -1;
        }
    }
    SurfacePtr frame = NewSurface(rect.w, rect.h);
    if (!frame || !context.ReadLastFrame(rect, frame->pixels)) return -1;
    if (area != nullptr) {
        width = int(double(rect.w) / sx + 0.5);
        height = int(double(rect.h) / sy + 0.5);
    }
    if (width != rect.w || height != rect.h) {
        SurfacePtr scaled = NewSurface(width, height);
        if (!scaled || SDL_SoftStretchLinear(frame.get(), nullptr, scaled.get(), nullptr) != 0) {
            std::fprintf(stderr, "graphics: screenshot %s: cannot scale: %s\n", path.c_str(), SDL_GetError());
            return -1;
        }
        frame = std::move(scaled);
    }
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_BGR24, 0));
    if (!rgb || SDL_SaveBMP(rgb.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "graphics: cannot write the screenshot %s: %s\n", path.c_str(), SDL_GetError());
        return -1;
    }
    return 0;
}

}  // namespace Korvo::Engine
