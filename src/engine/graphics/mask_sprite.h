// IMaskSprite and the masked drawing every 2-D object shares. A mask is never drawn; an object that attached
// one is rasterised on the CPU into a small picture of its screen box, each pixel weighted by the mask's
// coverage at the pixel centre (texel alpha x colour alpha x the coverage of the mask's own mask), and that
// picture is drawn in the object's place. Sampling is nearest-texel, so the result is exact and the same on
// every renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/ref_counted.h"
#include "graphics/render_context.h"
#include "graphics/texture.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

// A quad of size w x h placed on the screen: local point L maps to (L - O) x A + T + O, with A the 2 x 2
// part of a row-vector matrix (a b / c d), T = (tx, ty) and O the pivot in local units.
struct QuadPlacement {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float ox = 0, oy = 0;
    float w = 0, h = 0;

    // From a world matrix, a source size and an origin given as a fraction of the size.
    static QuadPlacement FromMatrix(const Matrix4x4& world, float w, float h, const Point2D<float>& origin);
    // The quad drawn 1:1 with its top-left at p.
    static QuadPlacement At(const Point2D<int>& p, float w, float h);
    // The local point under a screen point; false when the placement cannot be inverted.
    bool ToLocal(float x, float y, float& u, float& v) const;
    // Screen bounding box of the quad: left, top, right, bottom.
    void Bounds(float& left, float& top, float& right, float& bottom) const;
};

// Texels read by the masked drawing: a CPU copy of a texture (null bits: every texel opaque white).
struct TexelSource {
    const std::uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    float srcX = 0, srcY = 0;
    // B, G, R, A of the source texel under local point (u, v); coordinates are clamped into the texture,
    // so nothing outside it is ever read.
    void Sample(float u, float v, std::uint8_t out[4]) const;
};

// A texture's texels for reading during one draw (render targets are read back when they changed).
class TexelLock {
public:
    TexelLock(Texture* texture, const Rect<float>& src);
    ~TexelLock();
    TexelLock(const TexelLock&) = delete;
    TexelLock& operator=(const TexelLock&) = delete;
    bool Ok() const { return ok_; }
    const TexelSource& Source() const { return source_; }

private:
    Texture* texture_;
    bool ok_ = false;
    TexelSource source_;
};

class MaskSprite final : public RefCounted<IMaskSprite> {
public:
    MaskSprite(const std::shared_ptr<RenderContext>& context, Texture* texture);

    void Begin() override;
    void SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) override;
    void SetTransformColor(const Matrix4x4& world, const Color& colour) override;
    void SetOrigin(const Point2D<float>& origin) override;
    void SetMask(IMaskSprite* mask) override;
    void End() override;
    void Draw() override;
    void Render() override {}

    // Coverage 0..1 at a screen point, for the time between BeginSampling and EndSampling.
    float Coverage(float x, float y) const;
    // Coverage(x0 + i + 0.5, y) for i in [0, count), into `out`: the same values, a row at a time.
    void CoverageRow(int x0, float y, int count, float* out);
    // For a mask without a mask of its own, whose coverage is CoverageOf()[alpha]: the alpha of its texel under
    // each pixel centre (x0 + i + 0.5, y), 0 outside it.
    bool HasOwnMask() const { return mask_ != nullptr; }
    const float* CoverageOf() const { return coverage_; }
    void AlphaRow(int x0, float y, int count, std::uint8_t* out);
    // Locks the texels of this mask and of the masks it depends on; false when nothing can cover.
    // A mask that would (through its own masks) clip itself is refused by SetMask.
    bool BeginSampling();
    void EndSampling();
    // Screen box outside which the coverage is 0: left, top, right, bottom; false before the first placement.
    bool Bounds(float& left, float& top, float& right, float& bottom) const;

private:
    struct State {
        bool placed = false;
        Matrix4x4 world;
        Rect<float> src;
        Color colour{255, 255, 255, 255};
    };
    ~MaskSprite() override;
    State& Editing() { return open_ ? pending_ : state_; }

    std::shared_ptr<RenderContext> context_;
    Texture* texture_;
    State state_;
    State pending_;
    bool open_ = false;
    Point2D<float> origin_{0.5f, 0.5f};
    MaskSprite* mask_ = nullptr;
    // While sampling.
    std::unique_ptr<TexelLock> lock_;
    QuadPlacement placement_;
    int sampling_ = 0;
    // While sampling: the coverage of each texel alpha, texel alpha / 255 x colour alpha / 255.
    float coverage_[256] = {};
    // While sampling, for a placement without a turn: the alpha's byte in a texel row under each pixel of the
    // columns from columnsX0_ (-1 outside the mask), made for the first row asked for and kept for the rest.
    std::vector<std::int32_t> columns_;
    int columnsX0_ = 0;
    int columnsCount_ = -1;
    // A row's texel alphas and the coverage of the next mask (each mask its own, as the rows recurse).
    std::vector<std::uint8_t> alphas_;
    std::vector<float> next_;
};

MaskSprite* AsMaskSprite(IMaskSprite* mask);

// Holds one reference on a mask for a sprite or a colour rectangle (null: no mask).
void ReplaceMask(MaskSprite*& held, IMaskSprite* next);

// Draws the quad (texels, tint, blend mode 1 or 2) into the current render target, clipped by the mask.
void DrawMasked(RenderContext& context, const QuadPlacement& quad, const TexelSource& texels, const Color& tint,
                int blendMode, MaskSprite& mask);

}  // namespace Korvo::Engine
