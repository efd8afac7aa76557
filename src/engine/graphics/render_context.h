// The renderer state shared by the graphics device and every texture and sprite it made: the canvas the
// frame is drawn into, the last finished frame, and the textures that must die with the renderer.
//
// Two kinds of canvas. On a software renderer made over a surface of the virtual size (headless, and a window
// without a hardware rasterizer) the canvas is that surface, the renderer's own target: its pixels can be
// drawn on the CPU between SDL calls, and the last finished frame is a second surface whose pixels change
// places with the canvas's at the end of each frame. On an accelerated renderer both are target textures
// that change places the same way.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

namespace Korvo::Engine {

class Texture;

class RenderContext {
public:
    // `surface`: the software renderer's own target, of the virtual size (null: an accelerated renderer).
    RenderContext(SDL_Renderer* renderer, int width, int height, SDL_Surface* surface = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Creates the canvas and the last-frame texture, both black. False (with a message) on failure.
    bool Open();
    // Frees the SDL textures of every texture still alive; from now on drawing does nothing. The renderer
    // itself belongs to the core.
    void Close();
    bool IsOpen() const { return renderer_ != nullptr; }

    // The renderer, for drawing with it: a clear left pending is carried out first.
    SDL_Renderer* Renderer() {
        if (clearPending_) CarryOutClear();
        return renderer_;
    }
    // The canvas as a render target (null on a surface canvas: the renderer's own target).
    SDL_Texture* Canvas() const { return canvas_; }
    // The frame just drawn becomes the last finished frame; the old one is the next frame's canvas.
    void FinishFrame();
    // No frame has been finished since Open: the last finished frame is the black one Open made.
    bool LastFrameIsBlank() const { return !frameFinished_; }
    // The last finished frame, for presenting it: a surface on a surface canvas, a texture otherwise.
    SDL_Surface* LastFrameSurface() const { return lastFrameSurface_; }
    SDL_Texture* LastFrameTexture() const { return lastFrame_; }
    // On a surface canvas, right after FinishFrame (before the next frame draws): the rows [first, end) outside
    // which the last finished frame is the frame before it, pixel for pixel (first == end: the same frame).
    // False on a texture canvas.
    bool ChangedRows(int& first, int& end) const;
    // The last finished frame over the whole of a target texture, scaled to its size, without blending.
    bool CopyLastFrame(SDL_Texture* target);
    // Reads `area` of the last finished frame as 32-bit ARGB rows of area.w * 4 bytes.
    bool ReadLastFrame(const SDL_Rect& area, void* pixels);

    // The canvas's pixels for drawing on the CPU, when the canvas is a surface and it is the current target;
    // every drawing queued on the renderer has been carried out.
    struct Pixels {
        std::uint32_t* data = nullptr;
        int stride = 0;  // in pixels
        int width = 0, height = 0;
        std::uint32_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
    };
    // `overwriteAll`: the caller sets every pixel of the canvas without reading it, so a pending clear is moot.
    bool CanvasPixels(Pixels& out, bool overwriteAll = false);
    // Fills a rectangle of the canvas with a colour, blended (or added when `additive`), on the CPU exactly as
    // the renderer would; false when the canvas is not drawable on the CPU and the renderer must fill it.
    bool FillOnCpu(const SDL_FRect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                   bool additive);
    // Clears the canvas to `argb` as the renderer's clear would (the clip rectangle ignored), on a surface
    // canvas only when something first needs its pixels: a frame that begins with an opaque picture over the
    // whole canvas is never cleared. The clear uses the processor's string stores (the renderer's own streams
    // past the caches, so the frame drawn next reads its target back from memory). False when the canvas is not
    // a surface and the renderer must clear it.
    bool ClearLater(std::uint32_t argb);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Runs `draw` with `target` as the render target, then makes the canvas the target again, so that
    // everything drawn between copies still lands in the frame.
    bool DrawInto(SDL_Texture* target, const std::function<void()>& draw);
    // Copies `source` over the whole of `target`, scaled to its size, without blending.
    bool Copy(SDL_Texture* source, SDL_Texture* target);
    // Reads `area` of `source` as 32-bit ARGB rows of area.w * 4 bytes.
    bool Read(SDL_Texture* source, const SDL_Rect& area, void* pixels);

    void Register(Texture* texture) { textures_.insert(texture); }
    void Unregister(Texture* texture) { textures_.erase(texture); }

private:
    SDL_Renderer* renderer_;
    int width_;
    int height_;
    SDL_Surface* surface_;
    SDL_Surface* lastFrameSurface_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    SDL_Texture* lastFrame_ = nullptr;
    std::set<Texture*> textures_;
    bool clearPending_ = false;
    bool frameFinished_ = false;
    std::uint32_t clearColour_ = 0;

    void CarryOutClear();
};

// A target texture of the size, ARGB8888, alpha blended when drawn; null with a message on failure.
SDL_Texture* CreateTargetTexture(SDL_Renderer* renderer, int width, int height);

}  // namespace Korvo::Engine
