// A sprite whose picture is not drawn but becomes the engine's mask object: sprites, glyphs and other masks
// that attach it are clipped by it. It fades, moves and scales like a sprite and takes no input.
#pragma once

#include "gamelib/sprite.h"

namespace Tavimora::Gamelib {

class CSpriteMask : public CSprite {
public:
    CSpriteMask(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source);
    ~CSpriteMask() override;

    int Create() override;
    int Update() override;
    void Render() override;
    void BuildAlphaMask() override {}
    int IsCreated() override { return maskObject_ ? 1 : 0; }
    int HitTest(int) override { return 0; }
    int IsPushed(int) override { return 0; }
    int IsClicked(int) override { return 0; }
    void SetPixelHitTest(int) override {}
    void SetColor(float, float, float) override {}
    void SetOpacity(float) override {}
    void SetMaskSprite(CSpriteMask* mask) override;

    // The mask object other sprites pass to the engine.
    virtual Korvo::IMaskSprite* GetMaskObject() { return maskObject_; }
    virtual void MaskFade(unsigned alpha, unsigned duration, int easing, int wait);
    virtual void MaskMove(int x, int y, unsigned duration, int easing, int wait);
    virtual void MaskScale(float sx, float sy, unsigned duration, int easing, int wait);

private:
    Korvo::IMaskSprite* maskObject_ = nullptr;
    CSpriteMask* heldMask_ = nullptr;
};

}  // namespace Tavimora::Gamelib
