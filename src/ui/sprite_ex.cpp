/*
 * Shows one picture through an inner sprite and changes it either by replacing that sprite or by
 * laying a second CSpriteEx, the overlay, on top. State names become textures in ChangeImage, and
 * SetTexture then follows changeMode_ and fadeTime_, which must be set before it runs. In mode 1
 * the overlay is the old picture fading out; in mode 2 it is the new picture fading in while the
 * old one stays beneath. Update passes position, scale and alpha on to the inner sprite and keeps
 * the overlay in place.
 */
#include "ui/sprite_ex.h"

#include "app/app.h"
#include "gamelib/sprite_mask.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace {
constexpr std::uint8_t kPixelHitThreshold = 80;
constexpr int kOpaque = 1000;

CApp* ResourceApp(CUiResource* resource) { return resource ? resource->app : nullptr; }
}  // namespace

CSpriteEx::CSpriteEx(CUiResource* resource)
    : CSprite(ResourceApp(resource), nullptr, Point2D<int>(0, 0), Rect<float>(), 1, 0), resource_(resource) {
    SetCursorChange(0);
}

CSpriteEx::~CSpriteEx() {
    SafeRelease(overlay_);
    SafeRelease(image_);
}

int CSpriteEx::HasImage() const { return image_ && image_->IsCreated() ? 1 : 0; }

void CSpriteEx::SetStateName(int index, const std::string& name) {
    if (index < 0 || index > 3) return;
    states_[index] = name;
    // While there is no texture, the state just named is shown at once, whichever it is. A caller
    // that names several should choose the wanted one afterwards.
    if (!texture_) SetState(index, 0);
}

void CSpriteEx::SetState(int index, int ms) {
    changeMode_ = 1;
    fadeTime_ = ms;
    // The mask keeps the index within the four names: 5 selects state 1.
    ChangeImage(states_[index & 3]);
}

// Leaves the base picture in place even with ms 0, so going back to its state later just drops the
// overlay. An unnamed state gives an overlay without a picture, and the base stays visible.
void CSpriteEx::FadeState(int index, int ms) {
    changeMode_ = 2;
    fadeTime_ = ms;
    ChangeImage(states_[index & 3]);
}

void CSpriteEx::ChangeImage(const std::string& name) {
    Rect<float> rect;
    // An unnamed state has no picture; there is no file to look for.
    Korvo::ITexture* texture = resource_ && !name.empty() ? resource_->FindTexture(name, &rect) : nullptr;
    SetTexture(texture, Rect<int>(rect));
}

void CSpriteEx::SetWholeTexture(Korvo::ITexture* texture) {
    const Point2D<int> size = texture ? texture->GetSize() : Point2D<int>(0, 0);
    SetTexture(texture, Rect<int>(0, 0, size.x, size.y));
}

void CSpriteEx::SetTexture(Korvo::ITexture* texture, const Rect<int>& source) {
    const Rect<int> shown(source_);
    // Compares with the base picture, not with the overlay's.
    if (texture == texture_ && shown.x == source.x && shown.y == source.y && shown.w == source.w &&
        shown.h == source.h) {
        // Back to the image this sprite shows: every cross-fade ends at once.
        SafeRelease(overlay_);
        return;
    }
    if (changeMode_ == 2) {
        MakeOverlay(texture, source);
        overlay_->FadeAll(0, 0, 0, 0);
        overlay_->FadeAll(kOpaque, fadeTime_, 0, 0);
        dimmed_ = 0;
        return;
    }
    if (fadeTime_ != 0) {
        // Comes before the release below: the old inner sprite holds the texture that the overlay
        // is about to use.
        MakeOverlay(texture_, shown);
        overlay_->FadeAll(0, fadeTime_, 0, 0);
    }
    SafeRelease(image_);
    texture_ = texture;
    source_ = Rect<float>(source);
    alphaMask_.clear();
    if (!texture_) return;
    const Point2D<int> at = IntPosition();
    image_ = new Gamelib::CSprite(GetApp(), texture_, at, source_, hitEnabled_, 0);
    image_->SetCursorChange(0);
    if (image_->Create() < 0) {
        // No engine sprite: nothing is drawn and nothing is hit.
        SafeRelease(image_);
        return;
    }
    if (mask_) image_->SetMaskSprite(mask_);
    // The alpha mask belongs to one texture and rectangle, so a new picture needs a new one.
    if (pixelHit_) BuildMask();
    SyncImage();
}

void CSpriteEx::MakeOverlay(Korvo::ITexture* texture, const Rect<int>& source) {
    SafeRelease(overlay_);
    overlay_ = new CSpriteEx(resource_);
    // Set before SetTexture, which makes the overlay's inner sprite with this value; the pointer
    // must be tested against the base alone. Scale and mask are also handed over first.
    overlay_->hitEnabled_ = 0;
    overlay_->SetHitEnabled(0);
    if (scaled_) overlay_->SetScale(scale_.x, scale_.y);
    if (mask_) overlay_->SetMaskSprite(mask_);
    overlay_->SetTexture(texture, source);
}

void CSpriteEx::FadeAll(int alpha, int ms, int easing, int wait) {
    Fade(static_cast<unsigned>(alpha < 0 ? 0 : alpha), static_cast<unsigned>(ms), easing, wait, 0);
    // The overlay joins a timed fade to 0; for other targets Update adjusts it in mode 2.
    if (overlay_ && alpha == 0 && ms != 0) {
        overlay_->Fade(0, static_cast<unsigned>(ms), easing, wait, 0);
    }
}

void CSpriteEx::Place(const Point2D<float>& position, int keep) {
    Point2D<float> p = position;
    // Shifts by half the growth so that the top left corner stays put: 100 pixels at scale 1.5
    // move by (150 - 100) / 2 = 25. With keep set, the position is taken as it is.
    if (scaled_ && keep == 0) {
        p.x += (source_.w * scale_.x - source_.w) / 2.0f;
        p.y += (source_.h * scale_.y - source_.h) / 2.0f;
    }
    PositionTween().Reset();
    PositionTween().SetCurrent(p);
    if (scaled_) {
        ScaleTween().Reset();
        ScaleTween().SetCurrent(scale_);
    }
    MarkDirty();
    SetIntPosition(Point2D<int>(static_cast<int>(p.x), static_cast<int>(p.y)));
    if (overlay_) overlay_->Place(p, 0);
}

void CSpriteEx::SetScale(float sx, float sy) {
    // Just stored here; Place puts it into the scale tween.
    scale_ = Point2D<float>(sx, sy);
    scaled_ = 1;
    if (overlay_) overlay_->SetScale(sx, sy);
}

void CSpriteEx::SyncImage() {
    if (!image_) return;
    const Point2D<int> at = IntPosition();
    const Point2D<float>* scale = GetScale();
    image_->Scale(scale->x, scale->y, 0, 0, 0, 0);
    // The added 0.5 rounds to the nearest step: 0.2996 becomes 300, where GetAlpha1000 cuts it to
    // 299.
    image_->Fade(static_cast<unsigned>(GetAlpha() * 1000.0f + 0.5f), 0, 0, 0, 0);
    image_->Move(at.x, at.y, 0, 0, 0, 0);
}

int CSpriteEx::Update() {
    CSprite::Update();
    SyncImage();
    if (!overlay_) return 1;
    overlay_->Update();
    const Point2D<int> at = IntPosition();
    // The position already contains the scale shift, so keep is 1 to avoid adding it again.
    overlay_->Place(Point2D<float>(static_cast<float>(at.x + offset_.x), static_cast<float>(at.y + offset_.y)), 1);
    if (changeMode_ == 1) {
        if (overlay_->GetAlpha1000() == 0) {
            SafeRelease(overlay_);
            changeMode_ = 0;
        }
    } else if (changeMode_ == 2) {
        const int a = GetAlpha1000();
        if (a >= kOpaque) {
            if (dimmed_) {
                overlay_->FadeAll(kOpaque, 0, 0, 0);
                dimmed_ = 0;
            }
        } else {
            // Two translucent layers would show too strongly together, so the overlay gets about
            // three quarters: 500 / 4 * 3 = 375. dimmed_ records this, so that full alpha is
            // restored once.
            overlay_->FadeAll(a / 4 * 3, 0, 0, 0);
            dimmed_ = 1;
        }
    }
    return 1;
}

void CSpriteEx::Render() {
    if (GetAlpha1000() == 0) return;
    if (image_) image_->Render();
    if (overlay_) overlay_->Render();
}

void CSpriteEx::SetMaskSprite(Gamelib::CSpriteMask* mask) {
    mask_ = mask;
    if (image_) image_->SetMaskSprite(mask);
    if (overlay_) overlay_->SetMaskSprite(mask);
}

int CSpriteEx::HitTest(int firstFrameOnly) { return image_ ? image_->HitTest(firstFrameOnly) : 0; }

void CSpriteEx::BuildMask() {
    alphaMask_.clear();
    Gamelib::ReadAlphaMask(texture_, source_, alphaMask_);
}

void CSpriteEx::SetPixelHit(int on) {
    if (on) {
        if (alphaMask_.empty()) BuildMask();
        hitEnabled_ = 1;
        pixelHit_ = 1;
    } else {
        // Switching pixel hits off also switches off hit testing as a whole, not just the alpha
        // check.
        alphaMask_.clear();
        hitEnabled_ = 0;
        pixelHit_ = 0;
    }
    SetHitEnabled(hitEnabled_);
    if (image_) image_->SetHitEnabled(hitEnabled_);
}

int CSpriteEx::IsHit(int x, int y) const {
    const int w = static_cast<int>(source_.w);
    if (x < 0 || y < 0 || static_cast<float>(x) >= source_.w || static_cast<float>(y) >= source_.h) return 0;
    if (!pixelHit_) return 1;
    // Coordinates count from the picture's corner, row by row: x 5, y 2 in a width of 117 is entry
    // 239. An entry beyond the mask counts as a miss.
    const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    return index < alphaMask_.size() && alphaMask_[index] > kPixelHitThreshold ? 1 : 0;
}

}  // namespace Tavimora
