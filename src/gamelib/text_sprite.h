// One glyph of a text: the glyph's texture rectangle, its place relative to the text's origin, how far its
// reveal has climbed, and the engine sprite that draws it.
#pragma once

#include "app/object.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora::Gamelib {

using Korvo::Point2D;

class CTextSprite : public CAppObject {
public:
    // The fully revealed glyph of a code, without texture or sprite yet.
    explicit CTextSprite(unsigned code) : code_(code) {}
    ~CTextSprite() override;

    // Takes over one reference to `texture` and makes the engine sprite; false when the sprite cannot be
    // made (the texture is then still released with the glyph).
    bool Create(Korvo::IGraphics* graphics, Korvo::ITexture* texture, const Rect<float>& source);
    // Places the glyph's quad at the text's position, scaled, in the colour with alpha `alpha`.
    void Apply(const Point2D<int>& offset, float scale, const Color& colour, int alpha);
    void Render();
    void SetMask(Korvo::IMaskSprite* mask);

    unsigned GetCode() const { return code_; }
    const Rect<float>& GetSource() const { return source_; }
    const Point2D<int>& GetPosition() const { return position_; }
    void SetPosition(const Point2D<int>& p) { position_ = p; }
    int GetReveal() const { return reveal_; }
    void SetReveal(int value) { reveal_ = value; }
    Korvo::ISprite* GetSprite() const { return sprite_; }

private:
    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISprite* sprite_ = nullptr;
    Rect<float> source_;
    Point2D<int> position_;
    int reveal_ = 255;
    unsigned code_ = 0;
};

}  // namespace Tavimora::Gamelib
