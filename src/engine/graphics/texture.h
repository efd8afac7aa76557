// A texture of the graphics device: an SDL texture plus, for pictures, the texels (B, G, R, A) that per-pixel
// hit tests and the CPU drawing paths read. On a software renderer a picture's texels are the renderer's own
// copy of the texture (a streaming texture, whose lock gives its pixels in place), so a picture is held once;
// on an accelerated renderer they are a CPU copy beside the GPU's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/ref_counted.h"
#include "graphics/render_context.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class TexelPool;
class Texture;

// Texels that textures receive when one of them is first used, all of the batch at once (areas of one picture
// file decoded in a single pass).
class DeferredTexels {
public:
    virtual ~DeferredTexels() = default;
    // Writes the texels of every texture still waiting in the batch.
    virtual void Fill() = 0;
    // The texture goes away before the batch is filled.
    virtual void Drop(Texture* texture) = 0;
};

class Texture final : public RefCounted<ITexture> {
public:
    // A picture from decoded B, G, R, A texels (width * height * 4 bytes); null with a message on failure.
    static Texture* CreatePicture(const std::shared_ptr<RenderContext>& context, int width, int height,
                                  std::vector<std::uint8_t> bgra);
    // A picture whose texels the caller writes (rows of width * 4 bytes, one after another) between Lock and
    // Unlock, which hands them to the renderer; its texels start transparent black on a software renderer and
    // unspecified otherwise. An accelerated renderer's CPU copy is taken from `pool` when it has a buffer of
    // a close size. Null with a message on failure.
    static Texture* CreateBlankPicture(const std::shared_ptr<RenderContext>& context, int width, int height,
                                       TexelPool* pool = nullptr);
    // A render target, cleared to transparent black unless the caller fills every texel at once (`clear` false).
    static Texture* CreateTarget(const std::shared_ptr<RenderContext>& context, int width, int height,
                                 bool clear = true);
    // A render target of one colour whose SDL texture is made when it is first used, so that a target made
    // ahead (at start-up) and never drawn costs no memory.
    static Texture* CreateFilledTarget(const std::shared_ptr<RenderContext>& context, int width, int height,
                                       const Color& colour);

    Point2D<int> GetSize() override { return {width_, height_}; }
    int GetFormat() override { return 1; }
    // A render target's texels are read back from the renderer at each Lock.
    int Lock(int level, int flags, int area) override;
    std::uint8_t* GetBits() override {
        Realize();
        return bits_;
    }
    int GetPitch() override { return width_ * 4; }
    // Writes the (possibly changed) texels back to the renderer.
    void Unlock() override;

    SDL_Texture* Handle() const {
        Realize();
        return handle_;
    }
    bool IsTarget() const { return target_; }
    // Between Lock and Unlock the CPU copy may differ from what the renderer holds.
    bool IsLocked() const { return locked_; }
    // The texels for reading (B, G, R, A rows of width * 4 bytes), null on failure. A render target is read
    // back only when it may have changed since the last read: after MarkChanged.
    const std::uint8_t* Texels();
    // Something drew into this render target on the renderer.
    void MarkChanged() { readBack_ = false; }
    RenderContext* Context() const { return context_.get(); }
    // Fills every texel with the colour (alpha included).
    bool Fill(const Color& colour);
    // A picture whose every texel has alpha 255 (looked at once after each change of the texels).
    bool IsOpaque();
    // Counts the changes of a picture's texels (made, locked, filled), so that what is made from them can be
    // kept until they change.
    std::uint64_t TexelsVersion() const {
        Realize();
        return texelsVersion_;
    }
    // A picture whose texels come from `batch` at its first use (whatever asks for its texels or its SDL
    // texture), together with the rest of the batch.
    void Defer(std::shared_ptr<DeferredTexels> batch) { deferred_ = std::move(batch); }
    // The batch is writing the texels now (or gave up): the texture no longer waits for it.
    void Undefer() { deferred_.reset(); }
    // The texels are the renderer's own (software renderer): nothing is copied on Unlock.
    bool SharesTexels() const { return shared_; }
    // A picture's texels go back to `pool` when the texture goes away.
    void ReturnTexelsTo(std::shared_ptr<TexelPool> pool) { pool_ = std::move(pool); }
    // The renderer is going away: the SDL texture is freed and the object draws nothing from now on.
    void Forget();

private:
    friend class TargetFill;
    Texture(const std::shared_ptr<RenderContext>& context, SDL_Texture* handle, int width, int height, bool target);
    static Texture* MakePicture(const std::shared_ptr<RenderContext>& context, int width, int height);
    // Fills the texels from the deferred batch, if any, before they are used.
    void Realize() const {
        if (deferred_) std::shared_ptr<DeferredTexels>(deferred_)->Fill();
    }
    std::size_t TexelBytes() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }
    ~Texture() override;
    void NoteTexelsChanged() {
        opacity_ = Opacity::kUnknown;
        ++texelsVersion_;
    }

    std::shared_ptr<RenderContext> context_;
    SDL_Texture* handle_;
    int width_;
    int height_;
    bool target_;
    bool locked_ = false;
    // A render target's texels_ hold what the renderer holds.
    bool readBack_ = false;
    enum class Opacity { kUnknown, kOpaque, kNot } opacity_ = Opacity::kUnknown;
    std::uint64_t texelsVersion_ = 0;
    // The texels: texels_'s, or the SDL texture's own pixels when shared_; null when there are none.
    std::uint8_t* bits_ = nullptr;
    bool shared_ = false;
    std::vector<std::uint8_t> texels_;
    std::shared_ptr<TexelPool> pool_;
    mutable std::shared_ptr<DeferredTexels> deferred_;
};

// The engine's own texture behind an interface pointer; null for null or a foreign object.
Texture* AsTexture(ITexture* texture);

}  // namespace Korvo::Engine
