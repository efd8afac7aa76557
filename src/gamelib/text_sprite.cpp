/*
 * Draws one textured quad through an engine sprite. A successful Create has to come first: until
 * then Apply, Render and SetMask return without effect. Apply hands place, scale and colour to the
 * sprite, so a position set afterwards reaches the sprite only with another Apply.
 */
#include "gamelib/text_sprite.h"

namespace Tavimora::Gamelib {

// The engine's fixed sprite arguments for plain 2-D quads.
constexpr int kSpriteArgs[5] = {6, 1, 1, 0, 0};
constexpr int kBlendAlpha = 1;

CTextSprite::~CTextSprite() {
    if (sprite_) sprite_->Release();
    if (texture_) texture_->Release();
}

bool CTextSprite::Create(Korvo::IGraphics* graphics, Korvo::ITexture* texture, const Rect<float>& source) {
    texture_ = texture;
    source_ = source;
    sprite_ = graphics ? graphics->CreateSprite(texture, kSpriteArgs[0], kSpriteArgs[1], kSpriteArgs[2],
                                                kSpriteArgs[3], kSpriteArgs[4])
                       : nullptr;
    if (!sprite_) return false;
    sprite_->SetBlendMode(kBlendAlpha);
    return true;
}

void CTextSprite::Apply(const Point2D<int>& offset, float scale, const Color& colour, int alpha) {
    if (!sprite_) return;
    const Korvo::Matrix4x4 world =
        Korvo::Matrix4x4::Scaling(scale, scale, scale) *
        Korvo::Matrix4x4::Translation(float(position_.x + offset.x), float(position_.y + offset.y), 0.0f);
    sprite_->Begin();
    // A negative alpha becomes 0, so -20 gives 0; there is no upper bound here, and 300 is passed
    // on as it is.
    sprite_->SetTransform(world, source_, Color(colour.r, colour.g, colour.b, alpha < 0 ? 0 : alpha));
    sprite_->End();
}

void CTextSprite::Render() {
    if (sprite_) sprite_->Render();
}

void CTextSprite::SetMask(Korvo::IMaskSprite* mask) {
    if (sprite_) sprite_->SetMask(mask);
}

}  // namespace Tavimora::Gamelib
