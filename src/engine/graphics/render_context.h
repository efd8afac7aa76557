// The renderer state shared by the graphics device and every texture and sprite it made: the canvas the
// frame is drawn into, the copy of the last finished frame, and the textures that must die with the renderer.
#pragma once

#include <SDL.h>

#include <functional>
#include <set>

namespace Korvo::Engine {

class Texture;

class RenderContext {
public:
    RenderContext(SDL_Renderer* renderer, int width, int height);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Creates the canvas and the last-frame texture, both black. False (with a message) on failure.
    bool Open();
    // Frees the SDL textures of every texture still alive; from now on drawing does nothing. The renderer
    // itself belongs to the core.
    void Close();
    bool IsOpen() const { return renderer_ != nullptr; }

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Texture* Canvas() const { return canvas_; }
    SDL_Texture* LastFrame() const { return lastFrame_; }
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
    SDL_Texture* canvas_ = nullptr;
    SDL_Texture* lastFrame_ = nullptr;
    std::set<Texture*> textures_;
};

// A target texture of the size, ARGB8888, alpha blended when drawn; null with a message on failure.
SDL_Texture* CreateTargetTexture(SDL_Renderer* renderer, int width, int height);

}  // namespace Korvo::Engine
