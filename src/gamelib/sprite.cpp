#include "gamelib/sprite.h"

#include <cmath>

#include "app/app.h"

namespace Tavimora::Gamelib {

CSprite::CSprite(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source,
                 int hitEnabled, int pixelHitTest)
    : CAppObject(app),
      texture_(texture),
      position_(position),
      basePosition_(position),
      source_(source),
      hitEnabled_(hitEnabled),
      pixelHitTest_(pixelHitTest) {
    if (texture_) texture_->AddRef();
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
    fade_.SetTo(1.0f);
    const Point2D<float> p(position);
    positionTween_.SetCurrent(p);
    positionTween_.SetFrom(p);
    positionTween_.SetTo(p);
    scaleTween_.SetCurrent({1.0f, 1.0f});
    rotationTween_.SetCurrent({0.0f, 0.0f, 0.0f});
    lastFrame_ = FrameCount();
}

CSprite::~CSprite() {
    SafeRelease(sprite_);
    SafeRelease(texture_);
}

unsigned CSprite::FrameCount() const {
    CApp* app = GetApp();
    return app && app->GetCore() ? app->GetCore()->GetFrameCount() : 0;
}

unsigned CSprite::TweenStartTime(int realClock) const {
    CApp* app = GetApp();
    if (!app || !app->GetCore()) return GetAppTime();
    return realClock ? app->GetCore()->GetRealTime() : app->GetTime();
}

int CSprite::Create() {
    SafeRelease(sprite_);
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    sprite_ = app->GetGraphics()->CreateSprite(texture_, 6, 1, 1, 0, 0);
    if (!sprite_) return -1;
    dirty_ = 1;
    Update();
    return 0;
}

int CSprite::Update() {
    fade_.SetScale(opacity_);
    if (fade_.Update()) dirty_ = 1;
    if (positionTween_.Update()) {
        const Point2D<float>& p = *positionTween_.GetCurrent();
        position_ = Point2D<int>(p);
        dirty_ = 1;
    }
    if (scaleTween_.Update()) dirty_ = 1;
    if (rotationTween_.Update()) dirty_ = 1;
    if (dirty_) ApplyTransform();
    dirty_ = 0;
    lastFrame_ = FrameCount();
    return fade_.IsPlaying() | positionTween_.IsPlaying() | scaleTween_.IsPlaying();
}

void CSprite::ApplyTransform() {
    colour_.a = static_cast<std::uint8_t>(static_cast<int>(fade_.GetScale() * *fade_.GetCurrent() * 255.0f) & 0xFF);
    if (colour_.a == 0 && !dirty_) return;
    if (!sprite_) return;
    const Point2D<float>& pos = *positionTween_.GetCurrent();
    const Point2D<float>& scale = *scaleTween_.GetCurrent();
    const Point3D<float>& rot = *rotationTween_.GetCurrent();
    sprite_->Begin();
    if (scale.x == 1.0f && scale.y == 1.0f && rot.x == 0.0f && rot.y == 0.0f && rot.z == 0.0f) {
        sprite_->SetPosition(Point2D<int>(pos), source_, colour_);
        sprite_->SetFilter(0);
    } else {
        const Korvo::Matrix4x4 scaling = Korvo::Matrix4x4::Scaling(scale.x, scale.y, 1.0f);
        const Korvo::Matrix4x4 rotation = Korvo::Matrix4x4::RotationZXY(rot.x, rot.y, rot.z);
        const Korvo::Matrix4x4 world = scaling * rotation * Korvo::Matrix4x4::Translation(pos.x, pos.y, 0.0f);
        sprite_->SetTransform(world, source_, colour_);
        sprite_->SetFilter(scaling.IsIdentity() && rotation.IsIdentity() ? 0 : 1);
    }
    sprite_->End();
}

void CSprite::Render() {
    if (!visible_ || !(*fade_.GetCurrent() * fade_.GetScale() > 0.0f)) return;
    if (sprite_) {
        sprite_->SetBlendMode(blendMode_);
        sprite_->Render();
    }
}

void CSprite::SetColor(float r, float g, float b) {
    colour_.r = static_cast<std::uint8_t>(static_cast<int>(r * 255.0f));
    colour_.g = static_cast<std::uint8_t>(static_cast<int>(g * 255.0f));
    colour_.b = static_cast<std::uint8_t>(static_cast<int>(b * 255.0f));
    dirty_ = 1;
}

void CSprite::SetOpacity(float opacity) {
    // Computed in double so that 0.501 keeps its third decimal in every build.
    if (std::trunc(double(opacity_) * 1000.0) != std::trunc(double(opacity) * 1000.0)) {
        opacity_ = opacity;
        dirty_ = 1;
    }
}

void CSprite::SetOrigin(const Korvo::Point2D<float>& origin) {
    if (sprite_) sprite_->SetOrigin(origin);
}

void CSprite::Fade(unsigned alpha, unsigned duration, int easing, int wait, int realClock) {
    const float target = static_cast<float>(alpha) / 1000.0f;
    if (duration == 0) {
        fade_.Reset();
        fade_.SetCurrent(target);
        dirty_ = 1;
        Update();
        return;
    }
    fade_.Init(duration, TweenStartTime(realClock), easing, wait);
    const float from = *fade_.GetCurrent();
    fade_.SetFrom(from);
    fade_.SetTo(target);
    if (target != from) fade_.SetPlaying(1);
}

void CSprite::Move(int x, int y, unsigned duration, int easing, int wait, int realClock) {
    const Point2D<float> target{float(x), float(y)};
    if (duration == 0) {
        positionTween_.Reset();
        positionTween_.SetCurrent(target);
        position_ = Point2D<int>(x, y);
        dirty_ = 1;
        Update();
        return;
    }
    positionTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    positionTween_.SetFrom(Point2D<float>(position_));
    positionTween_.SetTo(target);
    positionTween_.SetPlaying(1);
}

void CSprite::Scale(float sx, float sy, unsigned duration, int easing, int wait, int realClock) {
    const Point2D<float> target(sx, sy);
    if (duration == 0) {
        scaleTween_.Reset();
        scaleTween_.SetCurrent(target);
        dirty_ = 1;
        Update();
        return;
    }
    scaleTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    scaleTween_.SetFrom(*scaleTween_.GetCurrent());
    scaleTween_.SetTo(target);
    scaleTween_.SetPlaying(1);
}

void CSprite::Rotate(float rx, float ry, float rz, unsigned duration, int easing, int wait, int realClock) {
    const Point3D<float> target(rx, ry, rz);
    if (duration == 0) {
        rotationTween_.Reset();
        rotationTween_.SetCurrent(target);
        dirty_ = 1;
        Update();
        return;
    }
    rotationTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    rotationTween_.SetFrom(*rotationTween_.GetCurrent());
    rotationTween_.SetTo(target);
    rotationTween_.SetPlaying(1);
}

}  // namespace Tavimora::Gamelib
