/*
 * Keeps an engine mask object in step with the tweens inherited from the sprite. Create makes the
 * object from the texture, and Update writes position, scale and alpha into it when the dirty flag
 * is set. Others clip themselves through the pointer GetMaskObject returns, which is null until
 * Create has succeeded.
 */
#include "gamelib/sprite_mask.h"

#include "app/app.h"

namespace Tavimora::Gamelib {

CSpriteMask::CSpriteMask(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source)
    : CSprite(app, texture, position, source, 0, 0) {}

CSpriteMask::~CSpriteMask() {
    SafeRelease(maskObject_);
    SafeRelease(heldMask_);
}

// May be called again, since the old object is released first. Setting the dirty flag makes the
// Update call below write the initial placement, provided alpha is above 0.
int CSpriteMask::Create() {
    SafeRelease(maskObject_);
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    maskObject_ = app->GetGraphics()->CreateMaskSprite(GetTexture(), 6);
    if (!maskObject_) return -1;
    MarkDirty();
    Update();
    return 0;
}

int CSpriteMask::Update() {
    if (FadeTween().Update()) {
        // The product is truncated, so a fade value of 0.5 gives 127.
        SetAlphaByte(static_cast<std::uint8_t>(static_cast<int>(*FadeTween().GetCurrent() * 255.0f) & 0xFF));
        MarkDirty();
    }
    if (PositionTween().Update()) {
        SetIntPosition(Point2D<int>(*PositionTween().GetCurrent()));
        MarkDirty();
    }
    if (ScaleTween().Update()) MarkDirty();
    // A mask at alpha 0 keeps its last placement on the mask object.
    if (IsDirty() && GetColour().a != 0 && maskObject_) {
        const Point2D<float>& scale = *ScaleTween().GetCurrent();
        const Point2D<float>& pos = *PositionTween().GetCurrent();
        const Korvo::Matrix4x4 world =
            Korvo::Matrix4x4::Scaling(scale.x, scale.y, 1.0f) * Korvo::Matrix4x4::Translation(pos.x, pos.y, 0.0f);
        maskObject_->Begin();
        maskObject_->SetTransform(world, Source(), GetColour());
        maskObject_->End();
    }
    // Cleared even when nothing was written: a fade back in sets the flag again, and that write
    // takes the current position and scale.
    ClearDirty();
    // A running fade is not reported.
    return PositionTween().IsPlaying() | ScaleTween().IsPlaying();
}

void CSpriteMask::Render() {
    if (IsVisible() && maskObject_) maskObject_->Render();
}

void CSpriteMask::SetMaskSprite(CSpriteMask* mask) {
    SafeRelease(heldMask_);
    if (mask) {
        mask->AddRef();
        heldMask_ = mask;
    }
    if (maskObject_) maskObject_->SetMask(mask ? mask->GetMaskObject() : nullptr);
    MarkDirty();
}

void CSpriteMask::MaskFade(unsigned alpha, unsigned duration, int easing, int wait) {
    CSprite::Fade(alpha, duration, easing, wait, 0);
}

void CSpriteMask::MaskMove(int x, int y, unsigned duration, int easing, int wait) {
    CSprite::Move(x, y, duration, easing, wait, 0);
}

void CSpriteMask::MaskScale(float sx, float sy, unsigned duration, int easing, int wait) {
    CSprite::Scale(sx, sy, duration, easing, wait, 0);
}

}  // namespace Tavimora::Gamelib
