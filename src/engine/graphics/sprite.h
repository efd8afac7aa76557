// ISprite: a textured (or plain white) quad on the virtual screen. Begin, the setters and End (or Draw) commit
// its placement; Render draws the committed state into the current frame at once, so drawing order is the
// order of the Render calls.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "common/ref_counted.h"
#include "graphics/mask_sprite.h"
#include "graphics/render_context.h"
#include "graphics/texture.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class Sprite final : public RefCounted<ISprite> {
public:
    // Holds a reference to the texture; a null texture draws a quad of the tint colour.
    Sprite(const std::shared_ptr<RenderContext>& context, Texture* texture);

    void Begin() override;
    void SetPosition(const Point2D<int>& p, const Rect<float>& src, const Color& colour) override;
    void SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) override;
    void SetTransformColor(const Matrix4x4& world, const Color& colour) override;
    void SetFilter(int filter) override;
    void SetBlendMode(int mode) override;
    void SetOrigin(const Point2D<float>& origin) override;
    void SetMask(IMaskSprite* mask) override;
    void End() override;
    void Draw() override;
    Rect<float> GetBounds() override;
    void Render() override;
    ITexture* GetTexture() override { return texture_; }

private:
    // The 2-D part of a row-vector matrix: x' = x*a + y*c + tx, y' = x*b + y*d + ty.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    enum class Placement { kNone, kPosition, kTransform };
    struct State {
        Placement placement = Placement::kNone;
        Point2D<int> position;
        Affine world;
        Rect<float> src;
        Color colour{255, 255, 255, 255};
        int filter = 0;
    };
    using Quad = std::array<SDL_FPoint, 4>;

    ~Sprite() override;
    // Setters write the open bracket's state, or the committed one when no bracket is open.
    State& Editing() { return open_ ? pending_ : state_; }
    void Commit();
    // Corners of the committed quad on the virtual screen: top-left, top-right, bottom-right, bottom-left
    // of the source rectangle.
    Quad Corners() const;
    bool IsAxisAligned() const;
    void DrawCopy(const Quad& corners);
    // The copy drawn on the CPU into a surface canvas, exactly as the renderer would draw it (unscaled, or
    // scaled with point sampling and wholly on the screen); false when the renderer must draw it.
    bool CopyOnCpu(const SDL_Rect& src, const SDL_FRect& dst);
    void DrawGeometry(const Quad& corners);
    void DrawWithMask();

    std::shared_ptr<RenderContext> context_;
    Texture* texture_;
    State state_;
    State pending_;
    bool open_ = false;
    int blendMode_ = 1;
    Point2D<float> origin_{0.5f, 0.5f};
    // One reference; a masked sprite is drawn through DrawMasked.
    MaskSprite* mask_ = nullptr;
    // The last two linearly filtered stretches of the picture, kept while the texels, the source rectangle and
    // the size stay the same: a sprite scaled once is stretched once, even when moving makes its truncated
    // size alternate between two.
    struct Stretched {
        std::uint64_t version = 0;
        SDL_Rect src{};
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
    };
    std::array<Stretched, 2> stretched_;
    int lastStretched_ = 0;
    // Where the source rectangle's rows hold anything but fully transparent texels, kept while the texels and
    // the rectangle stay the same, so that an unscaled copy blends only those runs: a frame or a base of the
    // whole screen is mostly see-through. Made at the second copy of the same picture.
    struct VisibleRuns {
        bool made = false;
        int copies = 0;
        std::uint64_t version = 0;
        SDL_Rect src{};
        std::vector<std::uint32_t> rowStart;  // per row, its first run in `runs` (and one past the last row)
        struct Run {
            int begin, end;  // [begin, end) columns from the rectangle's left edge
            bool opaque;     // every texel of the run has alpha 255
        };
        std::vector<Run> runs;
    };
    // The runs for `src`, or null while they are not worth making.
    const VisibleRuns* RunsFor(const SDL_Rect& src);
    VisibleRuns visible_;
};

}  // namespace Korvo::Engine
