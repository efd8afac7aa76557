// IColorRect: a solid rectangle on the virtual screen. Begin, SetRect and End (or Draw) commit it; Render draws
// the committed state at once, in call order, like a sprite.
#pragma once

#include <memory>

#include "common/ref_counted.h"
#include "graphics/mask_sprite.h"
#include "graphics/render_context.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class ColorRect final : public RefCounted<IColorRect> {
public:
    explicit ColorRect(const std::shared_ptr<RenderContext>& context) : context_(context) {}

    void Begin() override;
    void SetRect(const Rect<int>& rect, const Color& colour) override;
    void SetBlendMode(int mode) override { blendMode_ = mode; }
    void SetMask(IMaskSprite* mask) override { ReplaceMask(mask_, mask); }
    void End() override;
    void Draw() override { End(); }
    void Render(int flags) override;

private:
    struct State {
        bool placed = false;
        Rect<int> rect;
        Color colour;
    };
    ~ColorRect() override;

    std::shared_ptr<RenderContext> context_;
    State state_;
    State pending_;
    bool open_ = false;
    int blendMode_ = 1;
    MaskSprite* mask_ = nullptr;
};

}  // namespace Korvo::Engine
