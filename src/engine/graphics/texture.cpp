/*
 * Makes pictures and render targets as SDL textures and keeps the texels the CPU sees in step with
 * the renderer's. A picture is changed by Lock, writes through bits_ and Unlock; a target is drawn
 * on by the renderer and read back into texels_ by Texels when it has changed since the last read.
 * Texels, IsOpaque, Lock and Fill first call Realize, so a deferred batch delivers before its
 * texels are used. Changes to a picture pass through NoteTexelsChanged, which outdates the opacity
 * IsOpaque found and raises the version. After Forget, handle_ is null and Texels, Lock and Fill
 * fail.
 */
#include "graphics/texture.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "graphics/picture_cache.h"

namespace Korvo::Engine {

namespace {

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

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
    if (deferred_) {
        // The texture may hold the last reference to the batch, as with TargetFill, so the local
        // one keeps it alive through Drop.
        const std::shared_ptr<DeferredTexels> batch = std::move(deferred_);
        batch->Drop(this);
    }
    // With the context closed the SDL texture is left alone, as destroying an SDL renderer frees
    // its textures too.
    if (handle_ != nullptr && context_->IsOpen()) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
    // Shared texels went with the SDL texture.
    if (shared_) bits_ = nullptr;
    context_->Unregister(this);
}

// The result has bits_ set only when the renderer's pixels are shared; otherwise the caller
// supplies texels_ and points bits_ at them.
Texture* Texture::MakePicture(const std::shared_ptr<RenderContext>& context, int width, int height) {
    if (!context->IsOpen() || width <= 0 || height <= 0) return nullptr;
    SDL_Renderer* renderer = context->Renderer();
    // The software renderer keeps a streaming texture's pixels in a surface of its own, which its lock gives in
    // place (and its unlock leaves as they are): those pixels are the texels.
    const bool software = IsSoftwareRenderer(renderer);
    // ARGB8888 is one little-endian word 0xAARRGGBB: in memory exactly the B, G, R, A of the texels.
    SDL_Texture* handle =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                          software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle == nullptr) {
        std::fprintf(stderr, "graphics: cannot create a %dx%d texture: %s\n", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    auto* texture = new Texture(context, handle, width, height, false);
    void* pixels = nullptr;
    int pitch = 0;
    if (software && SDL_LockTexture(handle, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(handle);
        // Texels are addressed as rows without gaps, so a picture 3 pixels wide needs a pitch of
        // 12; with another pitch it keeps a CPU copy instead.
        if (pixels != nullptr && pitch == width * 4) {
            texture->bits_ = static_cast<std::uint8_t*>(pixels);
            texture->shared_ = true;
        }
    }
    return texture;
}

Texture* Texture::CreatePicture(const std::shared_ptr<RenderContext>& context, int width, int height,
                                std::vector<std::uint8_t> bgra) {
    // The memcpy and the upload below rely on this size: a 16x8 picture must bring 16 * 8 * 4 =
    // 512 bytes.
    if (bgra.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return nullptr;
    Texture* texture = MakePicture(context, width, height);
    if (texture == nullptr) return nullptr;
    if (texture->shared_) {
        std::memcpy(texture->bits_, bgra.data(), bgra.size());
    } else {
        texture->texels_ = std::move(bgra);
        texture->bits_ = texture->texels_.data();
        SDL_UpdateTexture(texture->handle_, nullptr, texture->bits_, width * 4);
    }
    texture->NoteTexelsChanged();
    return texture;
}

Texture* Texture::CreateBlankPicture(const std::shared_ptr<RenderContext>& context, int width, int height,
                                     TexelPool* pool) {
    Texture* texture = MakePicture(context, width, height);
    if (texture == nullptr || texture->shared_) return texture;
    texture->texels_ = pool != nullptr ? pool->Take(texture->TexelBytes()) : std::vector<std::uint8_t>(texture->TexelBytes());
    texture->bits_ = texture->texels_.data();
    return texture;
}

// The colour a target made by CreateFilledTarget gets with its SDL texture.
class TargetFill final : public DeferredTexels {
public:
    TargetFill(Texture* texture, const Color& colour) : texture_(texture), colour_(colour) {}
    void Fill() override {
        Texture* texture = std::exchange(texture_, nullptr);
        if (texture == nullptr) return;
        // Undeferring comes before the Fill below, whose Realize would otherwise come back here.
        // The batch outlives it through the reference that Realize holds during this call.
        texture->Undefer();
        RenderContext& context = *texture->context_;
        if (!context.IsOpen()) return;
        texture->handle_ = CreateTargetTexture(context.Renderer(), texture->width_, texture->height_);
        texture->Fill(colour_);
    }
    void Drop(Texture* /*texture*/) override { texture_ = nullptr; }

private:
    // A plain pointer, since the texture owns this batch through deferred_; Forget clears it
    // through Drop before the texture goes away.
    Texture* texture_;
    Color colour_;
};

Texture* Texture::CreateFilledTarget(const std::shared_ptr<RenderContext>& context, int width, int height,
                                     const Color& colour) {
    if (!context->IsOpen() || width <= 0 || height <= 0) return nullptr;
    auto* texture = new Texture(context, nullptr, width, height, true);
    texture->Defer(std::make_shared<TargetFill>(texture, colour));
    return texture;
}

Texture* Texture::CreateTarget(const std::shared_ptr<RenderContext>& context, int width, int height, bool clear) {
    if (!context->IsOpen() || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* handle = CreateTargetTexture(context->Renderer(), width, height);
    if (handle == nullptr) return nullptr;
    if (clear) context->DrawInto(handle, [&] {
        SDL_SetRenderDrawColor(context->Renderer(), 0, 0, 0, 0);
        SDL_RenderClear(context->Renderer());
    });
    return new Texture(context, handle, width, height, true);
}

const std::uint8_t* Texture::Texels() {
    Realize();
    if (handle_ == nullptr) return nullptr;
    if (target_ && !readBack_) {
        texels_.resize(TexelBytes());
        bits_ = texels_.data();
        if (!context_->Read(handle_, SDL_Rect{0, 0, width_, height_}, texels_.data())) return nullptr;
        // Set only after a successful read, so a failed one is tried again at the next call.
        readBack_ = true;
    }
    return bits_;
}

bool Texture::IsOpaque() {
    Realize();
    if (target_ || bits_ == nullptr) return false;
    if (opacity_ == Opacity::kUnknown) {
        std::uint8_t all = 255;
        const std::size_t size = TexelBytes();
        // The AND stays 255 only if each alpha byte is 255: 255 & 254 gives 254, so one such texel
        // makes the picture not opaque.
        for (std::size_t i = 3; i < size; i += 4) all &= bits_[i];
        opacity_ = all == 255 ? Opacity::kOpaque : Opacity::kNot;
    }
    return opacity_ == Opacity::kOpaque;
}

int Texture::Lock(int level, int /*flags*/, int /*area*/) {
    Realize();
    if (level != 0 || handle_ == nullptr) return -1;
    if (target_ && Texels() == nullptr) return -1;
    if (shared_) {
        // Drawing queued on the renderer that reads this texture is carried out before the texels change.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(handle_, nullptr, &pixels, &pitch) != 0) return -1;
    }
    locked_ = true;
    // Counted here and again in Unlock, so that something derived from half-written texels between
    // the two is outdated as well.
    NoteTexelsChanged();
    return 0;
}

void Texture::Unlock() {
    if (!locked_) return;
    locked_ = false;
    NoteTexelsChanged();
    if (handle_ == nullptr || bits_ == nullptr) return;
    if (shared_) {
        SDL_UnlockTexture(handle_);
    } else {
        // For a target this makes the renderer match texels_ again, so readBack_ can stay true.
        SDL_UpdateTexture(handle_, nullptr, bits_, width_ * 4);
    }
}

bool Texture::Fill(const Color& colour) {
    Realize();
    if (handle_ == nullptr) return false;
    if (target_) {
        SDL_Renderer* renderer = context_->Renderer();
        // The clear happens on the renderer alone, so the next Texels call has to read the target
        // back.
        MarkChanged();
        return context_->DrawInto(handle_, [&] {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderClear(renderer);
        });
    }
    if (bits_ == nullptr) return false;
    // A caller's own lock is kept open: the fill then uploads an unshared copy at once, while
    // shared pixels wait for that caller's Unlock.
    const bool wasLocked = locked_;
    if (!wasLocked && Lock(0, 0, 0) != 0) return false;
    const std::size_t size = TexelBytes();
    // The bytes go in as B, G, R, A: a colour of r 10, g 20, b 30, a 40 is stored as 30, 20, 10,
    // 40.
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        bits_[i] = colour.b;
        bits_[i + 1] = colour.g;
        bits_[i + 2] = colour.r;
        bits_[i + 3] = colour.a;
    }
    if (!wasLocked) {
        Unlock();
    } else {
        NoteTexelsChanged();
        if (!shared_) return SDL_UpdateTexture(handle_, nullptr, bits_, width_ * 4) == 0;
    }
    return true;
}

}  // namespace Korvo::Engine
