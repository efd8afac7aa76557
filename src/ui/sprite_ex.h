// The picture of a control: a sprite with four named state images (off, on, over, no) that switches between
// them at once or cross-fades through a second sprite drawn over it (the overlay), with a position inside its
// control, a sort priority, an alpha of its own, an integer hit test and a scale that keeps its corner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/sprite.h"
#include "value_types.h"

namespace Tavimora {

class CUiResource;

using Korvo::Point2D;

enum SpriteState { SPRITE_STATE_OFF = 0, SPRITE_STATE_ON = 1, SPRITE_STATE_OVER = 2, SPRITE_STATE_NO = 3 };

class CSpriteEx : public Gamelib::CSprite {
public:
    explicit CSpriteEx(CUiResource* resource);
    ~CSpriteEx() override;

    int Update() override;
    void Render() override;
    void SetMaskSprite(Gamelib::CSpriteMask* mask) override;
    // The shown image decides hover and hits.
    int HitTest(int firstFrameOnly) override;
    Korvo::ITexture* GetTexture() override { return texture_; }
    int IsCreated() override { return HasImage(); }

    void SetStateName(int index, const std::string& name);
    const std::string& GetStateName(int index) const { return states_[index & 3]; }
    void SetState(int index, int ms);
    void FadeState(int index, int ms);
    void ChangeImage(const std::string& name);
    void SetWholeTexture(Korvo::ITexture* texture);
    void SetTexture(Korvo::ITexture* texture, const Rect<int>& source);
    void MakeOverlay(Korvo::ITexture* texture, const Rect<int>& source);
    void FadeAll(int alpha, int ms, int easing, int wait);
    void Place(const Point2D<float>& position, int keep);
    void SetScale(float sx, float sy);
    void SetOffset(int x, int y) { offset_ = Point2D<int>(x, y); }
    void SetLocalPosition(float x, float y) { local_ = Point2D<float>(x, y); }
    Point2D<float> GetLocalPosition() const { return local_; }
    void SetPriority(int priority) { priority_ = priority; }
    int GetPriority() const { return priority_; }
    void SetAlpha(int alpha) { ownAlpha_ = alpha; }
    int GetOwnAlpha() const { return ownAlpha_; }
    int GetAlpha1000() { return static_cast<int>(GetAlpha() * 1000.0f); }
    Rect<float> GetSourceRect() const { return source_; }
    int HasImage() const;
    void SetPixelHit(int on);
    int IsHit(int x, int y) const;
    CSpriteEx* GetOverlay() const { return overlay_; }
    int GetChangeMode() const { return changeMode_; }

private:
    void BuildMask();
    void SyncImage();

    CUiResource* resource_;
    CSpriteEx* overlay_ = nullptr;
    int dimmed_ = 0;
    Point2D<int> offset_;
    int ownAlpha_ = 1000;
    int changeMode_ = 1;
    int fadeTime_ = 0;
    Point2D<float> scale_{1.0f, 1.0f};
    int scaled_ = 0;
    int priority_ = 0;
    Point2D<float> local_;
    std::string states_[4];

    // The image itself is drawn by an inner sprite made for each texture, because a sprite's texture is fixed
    // when it is made; this sprite's own tweens (place, alpha, scale) are handed to it.
    Gamelib::CSprite* image_ = nullptr;
    Korvo::ITexture* texture_ = nullptr;  // the inner sprite's texture, held by it
    Rect<float> source_;
    std::vector<std::uint8_t> alphaMask_;
    int pixelHit_ = 0;
    int hitEnabled_ = 1;
    Gamelib::CSpriteMask* mask_ = nullptr;  // held by the inner sprite
};

}  // namespace Tavimora
