/*
 * Keeps a fixed-size canvas and the last finished frame, exchanging the two at the end of each
 * frame. With a surface given, both pictures are pixel buffers in memory that the CPU can fill and
 * compare; without one they are render target textures, and direct access to the canvas pixels is
 * refused. Open comes before drawing, FinishFrame ends a frame, and Close gives up everything
 * held. In surface mode ClearLater only notes a clear, which CanvasPixels or FinishFrame carries
 * out, or which is dropped when the whole canvas is about to be overwritten.
 */
#include "graphics/render_context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/pixel_blend.h"
#include "graphics/texture.h"

namespace Korvo::Engine {

SDL_Texture* CreateTargetTexture(SDL_Renderer* renderer, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        std::fprintf(stderr, "graphics: cannot create a %dx%d render target: %s\n", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

RenderContext::RenderContext(SDL_Renderer* renderer, int width, int height, SDL_Surface* surface)
    : renderer_(renderer), width_(width), height_(height), surface_(surface) {}

RenderContext::~RenderContext() { Close(); }

bool RenderContext::Open() {
    if (renderer_ == nullptr) {
        std::fprintf(stderr, "graphics: no renderer\n");
        return false;
    }
    if (surface_ != nullptr) {
        if (surface_->w != width_ || surface_->h != height_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
            std::fprintf(stderr, "graphics: the canvas surface is not %dx%d ARGB8888\n", width_, height_);
            return false;
        }
        // FinishFrame exchanges the pixel pointers of the two surfaces, so size, format and pitch
        // must all agree.
        lastFrameSurface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (lastFrameSurface_ == nullptr || lastFrameSurface_->pitch != surface_->pitch) {
            std::fprintf(stderr, "graphics: cannot create the last-frame surface: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        const Uint32 black = SDL_MapRGBA(surface_->format, 0, 0, 0, 255);
        SDL_FillRect(surface_, nullptr, black);
        SDL_FillRect(lastFrameSurface_, nullptr, black);
        return true;
    }
    canvas_ = CreateTargetTexture(renderer_, width_, height_);
    lastFrame_ = CreateTargetTexture(renderer_, width_, height_);
    // A texture that did get created stays in its member, and Close destroys it.
    if (canvas_ == nullptr || lastFrame_ == nullptr) return false;
    // The canvas comes last so that it is still the render target when Open returns.
    for (SDL_Texture* t : {lastFrame_, canvas_}) {
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    return true;
}

// Each pointer is nulled once released, so the destructor may run this again after an explicit
// call. The given surface is only let go of, not freed.
void RenderContext::Close() {
    // Copy first: Forget unregisters the texture from the set being walked.
    const std::vector<Texture*> alive(textures_.begin(), textures_.end());
    for (Texture* t : alive) t->Forget();
    textures_.clear();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (lastFrame_ != nullptr) SDL_DestroyTexture(lastFrame_);
    canvas_ = lastFrame_ = nullptr;
    // After an odd number of frames this frees the buffer the given surface started with, which is
    // why both must be allocated alike.
    if (lastFrameSurface_ != nullptr) SDL_FreeSurface(lastFrameSurface_);
    lastFrameSurface_ = nullptr;
    surface_ = nullptr;
    if (renderer_ != nullptr) SDL_SetRenderTarget(renderer_, nullptr);
    renderer_ = nullptr;
}

// Afterwards the target is the canvas, not whatever was set before, so calls must not be nested.
// In surface mode canvas_ is null, which selects the renderer's own target. True only says that
// `draw` ran; callers carry its result out themselves.
bool RenderContext::DrawInto(SDL_Texture* target, const std::function<void()>& draw) {
    if (renderer_ == nullptr || target == nullptr) return false;
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        std::fprintf(stderr, "graphics: cannot draw into a texture: %s\n", SDL_GetError());
        SDL_SetRenderTarget(renderer_, canvas_);
        return false;
    }
    draw();
    SDL_SetRenderTarget(renderer_, canvas_);
    return true;
}

bool RenderContext::Copy(SDL_Texture* source, SDL_Texture* target) {
    if (source == nullptr || target == nullptr || source == target) return false;
    SDL_BlendMode saved;
    SDL_GetTextureBlendMode(source, &saved);
    // Without blending, the source's alpha is written to the target instead of being mixed with
    // what is there.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    int result = 0;
    const bool drawn = DrawInto(target, [&] { result = SDL_RenderCopy(renderer_, source, nullptr, nullptr); });
    SDL_SetTextureBlendMode(source, saved);
    return drawn && result == 0;
}

void RenderContext::FinishFrame() {
    if (renderer_ == nullptr) return;
    frameFinished_ = true;
    // A clear still pending here means nothing has touched the canvas, and the finished frame must
    // show the cleared picture. Queued drawing has to land before the swap, or it would go into
    // the older frame's buffer.
    if (surface_ != nullptr) {
        // Both surfaces were made alike (size, format, pitch, allocation), so their pixels can change places.
        if (clearPending_) CarryOutClear();
        SDL_RenderFlush(renderer_);
        std::swap(surface_->pixels, lastFrameSurface_->pixels);
        return;
    }
    std::swap(canvas_, lastFrame_);
    SDL_SetRenderTarget(renderer_, canvas_);
}

// Narrows the range from both ends to [first, end). If only rows 50 and 60 differ, it gives 50 and
// 61, with the equal rows between included; for identical frames both equal the height.
bool RenderContext::ChangedRows(int& first, int& end) const {
    if (renderer_ == nullptr || surface_ == nullptr) return false;
    // The canvas still holds the frame before (it is cleared when the next frame first draws).
    const auto* now = static_cast<const std::uint8_t*>(lastFrameSurface_->pixels);
    const auto* before = static_cast<const std::uint8_t*>(surface_->pixels);
    const std::size_t pitch = static_cast<std::size_t>(surface_->pitch), bytes = static_cast<std::size_t>(width_) * 4;
    const auto same = [&](int y) { return std::memcmp(now + y * pitch, before + y * pitch, bytes) == 0; };
    first = 0, end = height_;
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    return true;
}

bool RenderContext::CopyLastFrame(SDL_Texture* target) {
    if (renderer_ == nullptr || target == nullptr) return false;
    if (surface_ == nullptr) return Copy(lastFrame_, target);
    // A target of the frame's size takes the frame's pixels as they are; another size has them scaled.
    int w = 0, h = 0;
    // The raw bytes are handed over unconverted, so the target has to be ARGB8888 too.
    if (SDL_QueryTexture(target, nullptr, nullptr, &w, &h) == 0 && w == width_ && h == height_)
        return SDL_UpdateTexture(target, nullptr, lastFrameSurface_->pixels, lastFrameSurface_->pitch) == 0;
    SDL_Texture* frame = SDL_CreateTextureFromSurface(renderer_, lastFrameSurface_);
    if (frame == nullptr) {
        std::fprintf(stderr, "graphics: cannot copy the last frame: %s\n", SDL_GetError());
        return false;
    }
    const bool copied = Copy(frame, target);
    SDL_DestroyTexture(frame);
    return copied;
}

// `pixels` must hold area.w * area.h * 4 bytes, as rows are packed without padding.
bool RenderContext::ReadLastFrame(const SDL_Rect& area, void* pixels) {
    if (renderer_ == nullptr) return false;
    if (surface_ == nullptr) return Read(lastFrame_, area, pixels);
    SDL_Rect clipped;
    const SDL_Rect whole{0, 0, width_, height_};
    // An area that clipping would alter is refused whole: in a frame 320 wide, x 300 with w 40
    // clips to w 20 and fails. Empty areas fail too.
    if (!SDL_IntersectRect(&area, &whole, &clipped) || clipped.x != area.x || clipped.y != area.y ||
        clipped.w != area.w || clipped.h != area.h) {
        std::fprintf(stderr, "graphics: cannot read pixels back: the area is outside the frame\n");
        return false;
    }
    const auto* from = static_cast<const std::uint8_t*>(lastFrameSurface_->pixels);
    auto* to = static_cast<std::uint8_t*>(pixels);
    for (int y = 0; y < area.h; ++y) {
        std::memcpy(to + static_cast<std::size_t>(y) * area.w * 4,
                    from + static_cast<std::size_t>(area.y + y) * lastFrameSurface_->pitch + area.x * 4,
                    static_cast<std::size_t>(area.w) * 4);
    }
    return true;
}

// With `overwriteAll` the caller must write every pixel, since a pending clear is then dropped.
// The pointer is good until FinishFrame, after which that buffer holds the last frame.
bool RenderContext::CanvasPixels(Pixels& out, bool overwriteAll) {
    if (renderer_ == nullptr || surface_ == nullptr || SDL_GetRenderTarget(renderer_) != nullptr) return false;
    if (clearPending_ && overwriteAll) clearPending_ = false;
    if (clearPending_) CarryOutClear();
    // Drawing queued earlier must reach the surface before the caller's writes, or it would later
    // cover them.
    SDL_RenderFlush(renderer_);
    out.data = static_cast<std::uint32_t*>(surface_->pixels);
    out.stride = surface_->pitch / 4;
    out.width = width_;
    out.height = height_;
    return true;
}

bool RenderContext::FillOnCpu(const SDL_FRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              std::uint8_t a, bool additive) {
    if (renderer_ == nullptr || surface_ == nullptr) return false;
    // The renderer's own rounding: each field truncated, at least one pixel wide and high.
    const SDL_Rect wanted{int(rect.x), int(rect.y), std::max(int(rect.w), 1), std::max(int(rect.h), 1)};
    const SDL_Rect whole{0, 0, width_, height_};
    SDL_Rect area;
    // Wholly outside the canvas there is nothing to fill, which counts as done. With another
    // render target set the answer is false, because the clipping used the canvas's size.
    if (!SDL_IntersectRect(&wanted, &whole, &area)) return SDL_GetRenderTarget(renderer_) == nullptr;
    // An opaque colour blended over the whole canvas does not depend on what was there.
    const bool overwriteAll = a == 255 && !additive && SDL_RectEquals(&area, &whole);
    Pixels canvas;
    if (!CanvasPixels(canvas, overwriteAll)) return false;
    const std::uint32_t colour = (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
    for (int y = area.y; y < area.y + area.h; ++y) FillRow(canvas.Row(y) + area.x, area.w, colour, additive);
    return true;
}

// Repeated calls keep only the latest colour.
bool RenderContext::ClearLater(std::uint32_t argb) {
    if (renderer_ == nullptr || surface_ == nullptr) return false;
    clearPending_ = true;
    clearColour_ = argb;
    return true;
}

void RenderContext::CarryOutClear() {
    clearPending_ = false;
    // Whatever the renderer queued was queued before the frame began (everything since asked for the renderer
    // or the pixels, which carries the clear out first).
    SDL_RenderFlush(renderer_);
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    // Without row padding the picture is one run, so 320 x 240 is a single store of 76800 pixels.
    if (surface_->pitch == width_ * 4) {
        SetPixels(reinterpret_cast<std::uint32_t*>(pixels),
                  static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), clearColour_);
        return;
    }
    for (int y = 0; y < height_; ++y)
        SetPixels(reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * surface_->pitch),
                  static_cast<std::size_t>(width_), clearColour_);
}

// SDL reads back from the current render target, so the source is made the target for the read.
bool RenderContext::Read(SDL_Texture* source, const SDL_Rect& area, void* pixels) {
    int result = -1;
    const bool drawn = DrawInto(source, [&] {
        result = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels, area.w * 4);
    });
    if (!drawn || result != 0) {
        std::fprintf(stderr, "graphics: cannot read pixels back: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace Korvo::Engine
