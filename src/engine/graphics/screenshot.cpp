#include "graphics/screenshot.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "os/os.h"
#include "os/whole_file.h"

namespace Korvo::Engine {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int width, int height) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The surface as the bytes of a BMP file; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodeBmp(SDL_Surface* surface) {
    // Headers (the largest BMP header SDL writes, and a palette's worth) and rows padded to four bytes.
    constexpr std::size_t kHeaderRoom = 14 + 124 + 1024;
    const std::size_t rowBytes = (std::size_t(surface->w) * surface->format->BytesPerPixel + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> bytes(kHeaderRoom + rowBytes * std::size_t(surface->h));
    SDL_RWops* memory = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    if (!memory || SDL_SaveBMP_RW(surface, memory, 1) != 0) return {};
    // The file header's size field says how much was written.
    const std::uint32_t size = std::uint32_t(bytes[2]) | std::uint32_t(bytes[3]) << 8 | std::uint32_t(bytes[4]) << 16 |
                               std::uint32_t(bytes[5]) << 24;
    if (size < 54 || size > bytes.size()) return {};
    bytes.resize(size);
    return bytes;
}

// The picture is there whole, or not at all.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    Os::WholeFileWriter writer;
    const Os::WholeFileResult result = writer.Write(path, bytes.data(), bytes.size());
    if (result != Os::WholeFileResult::kWritten) {
        const char* kept = result == Os::WholeFileResult::kFailed ? "; nothing is kept" : "";
        std::fprintf(stderr, "graphics: cannot write the screenshot %s: %s%s\n", Os::ConsoleText(path).c_str(),
                     std::strerror(writer.GetError()), kept);
    }
    return result == Os::WholeFileResult::kWritten;
}
}  // namespace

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
                         Os::ConsoleText(path).c_str(), area->x, area->y, area->w, area->h);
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
            std::fprintf(stderr, "graphics: screenshot %s: cannot scale: %s\n", Os::ConsoleText(path).c_str(),
                         SDL_GetError());
            return -1;
        }
        frame = std::move(scaled);
    }
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_BGR24, 0));
    const std::vector<std::uint8_t> bytes = rgb ? EncodeBmp(rgb.get()) : std::vector<std::uint8_t>();
    if (bytes.empty()) {
        std::fprintf(stderr, "graphics: cannot encode the screenshot %s: %s\n", Os::ConsoleText(path).c_str(),
                     SDL_GetError());
        return -1;
    }
    return WriteWhole(path, bytes) ? 0 : -1;
}

}  // namespace Korvo::Engine
