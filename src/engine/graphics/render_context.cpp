#include "graphics/render_context.h"

#include <cstdio>
#include <vector>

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

RenderContext::RenderContext(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

RenderContext::~RenderContext() { Close(); }

bool RenderContext::Open() {
    if (renderer_ == nullptr) {
        std::fprintf(stderr, "graphics: no renderer\n");
        return false;
    }
    canvas_ = CreateTargetTexture(renderer_, width_, height_);
    lastFrame_ = CreateTargetTexture(renderer_, width_, height_);
    if (canvas_ == nullptr || lastFrame_ == nullptr) return false;
    for (SDL_Texture* t : {lastFrame_, canvas_}) {
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    return true;
}

void RenderContext::Close() {
    // Copy first: Forget unregisters the texture from the set being walked.
    const std::vector<Texture*> alive(textures_.begin(), textures_.end());
    for (Texture* t : alive) t->Forget();
    textures_.clear();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (lastFrame_ != nullptr) SDL_DestroyTexture(lastFrame_);
    canvas_ = lastFrame_ = nullptr;
    if (renderer_ != nullptr) SDL_SetRenderTarget(renderer_, nullptr);
    renderer_ = nullptr;
}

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
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    int result = 0;
    const bool drawn = DrawInto(target, [&] { result = SDL_RenderCopy(renderer_, source, nullptr, nullptr); });
    SDL_SetTextureBlendMode(source, saved);
    return drawn && result == 0;
}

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
