#include "graphics/texture.h"

#include <cstdio>
#include <utility>

#include "graphics/picture_cache.h"

namespace Korvo::Engine {

Texture* AsTexture(ITexture* texture) { return dynamic_cast<Texture*>(texture); }

Texture::Texture(const std::shared_ptr<RenderContext>& context, SDL_Texture* handle, int width, int height,
                 bool target)
    : context_(context), handle_(handle), width_(width), height_(height), target_(target) {
    context_->Register(this);
}

Texture::~Texture() {
    Forget();
    if (pool_ && !target_) pool_->Give(std::move(texels_));
}

void Texture::Forget() {
    if (handle_ != nullptr && context_->IsOpen()) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
    context_->Unregister(this);
}

Texture* Texture::CreatePicture(const std::shared_ptr<RenderContext>& context, int width, int height,
                                std::vector<std::uint8_t> bgra) {
    if (!context->IsOpen() || width <= 0 || height <= 0 ||
        bgra.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    // ARGB8888 is one little-endian word 0xAARRGGBB: in memory exactly the B, G, R, A of the CPU copy.
    SDL_Texture* handle =
        SDL_CreateTexture(context->Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle == nullptr) {
        std::fprintf(stderr, "graphics: cannot create a %dx%d texture: %s\n", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(handle, nullptr, bgra.data(), width * 4);
    auto* texture = new Texture(context, handle, width, height, false);
    texture->texels_ = std::move(bgra);
    texture->NoteTexelsChanged();
    return texture;
}

Texture* Texture::CreateTarget(const std::shared_ptr<RenderContext>& context, int width, int height) {
    if (!context->IsOpen() || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* handle = CreateTargetTexture(context->Renderer(), width, height);
    if (handle == nullptr) return nullptr;
    context->DrawInto(handle, [&] {
        SDL_SetRenderDrawColor(context->Renderer(), 0, 0, 0, 0);
        SDL_RenderClear(context->Renderer());
    });
    return new Texture(context, handle, width, height, true);
}

const std::uint8_t* Texture::Texels() {
    if (handle_ == nullptr) return nullptr;
    if (target_ && !readBack_) {
        texels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        if (!context_->Read(handle_, SDL_Rect{0, 0, width_, height_}, texels_.data())) return nullptr;
        readBack_ = true;
    }
    return texels_.empty() ? nullptr : texels_.data();
}

bool Texture::IsOpaque() {
    if (target_ || texels_.empty()) return false;
    if (opacity_ == Opacity::kUnknown) {
        std::uint8_t all = 255;
        for (std::size_t i = 3; i < texels_.size(); i += 4) all &= texels_[i];
        opacity_ = all == 255 ? Opacity::kOpaque : Opacity::kNot;
    }
    return opacity_ == Opacity::kOpaque;
}

int Texture::Lock(int level, int /*flags*/, int /*area*/) {
    if (level != 0 || handle_ == nullptr) return -1;
    if (target_ && Texels() == nullptr) return -1;
    locked_ = true;
    NoteTexelsChanged();
    return 0;
}

void Texture::Unlock() {
    if (!locked_) return;
    locked_ = false;
    NoteTexelsChanged();
    if (handle_ != nullptr && !texels_.empty()) SDL_UpdateTexture(handle_, nullptr, texels_.data(), width_ * 4);
}

bool Texture::Fill(const Color& colour) {
    if (handle_ == nullptr) return false;
    if (target_) {
        SDL_Renderer* renderer = context_->Renderer();
        MarkChanged();
        return context_->DrawInto(handle_, [&] {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderClear(renderer);
        });
    }
    for (std::size_t i = 0; i + 3 < texels_.size(); i += 4) {
        texels_[i] = colour.b;
        texels_[i + 1] = colour.g;
        texels_[i + 2] = colour.r;
        texels_[i + 3] = colour.a;
    }
    NoteTexelsChanged();
    return SDL_UpdateTexture(handle_, nullptr, texels_.data(), width_ * 4) == 0;
}

}  // namespace Korvo::Engine
