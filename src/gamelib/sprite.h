// A 2-D sprite: a texture rectangle placed on the virtual screen that fades, moves, scales and rotates
// along tweens, pushing its state to the engine sprite whenever something changed.
#pragma once

#include <string>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora::Gamelib {

using Korvo::Point2D;
using Korvo::Point3D;

class CSprite : public CAppObject {
public:
    // The textured sprite.
    CSprite(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source,
            int hitEnabled, int pixelHitTest);
    ~CSprite() override;

    virtual void ApplyTransform();
    virtual Korvo::ITexture* GetTexture() { return texture_; }
    virtual int Create();
    virtual int Update();
    virtual void Render();
    virtual int IsNull() { return 0; }
    virtual int IsCreated() { return sprite_ ? 1 : 0; }
    virtual void SetVisible(int visible) { visible_ = visible; }
    virtual void SetColor(float r, float g, float b);
    virtual void SetOpacity(float opacity);
    virtual void SetBlendMode(int mode) { blendMode_ = mode; }
    virtual void SetOrigin(const Korvo::Point2D<float>& origin);
    virtual void Fade(unsigned alpha, unsigned duration, int easing, int wait, int realClock);
    virtual void Move(int x, int y, unsigned duration, int easing, int wait, int realClock);
    virtual void Scale(float sx, float sy, unsigned duration, int easing, int wait, int realClock);
    virtual void Rotate(float rx, float ry, float rz, unsigned duration, int easing, int wait, int realClock);
    virtual float GetAlpha() { return *fade_.GetCurrent(); }
    virtual const Point2D<float>* GetPosition() { return positionTween_.GetCurrent(); }
    virtual const Point2D<float>* GetScale() { return scaleTween_.GetCurrent(); }
    virtual const Point3D<float>* GetRotation() { return rotationTween_.GetCurrent(); }
    virtual int IsFading() { return fade_.IsPlaying(); }
    virtual int IsMoving() { return positionTween_.IsPlaying(); }
    virtual int IsScaling() { return scaleTween_.IsPlaying(); }
    virtual int IsRotating() { return rotationTween_.IsPlaying(); }
    virtual int FinishFade() { return fade_.Finish(); }
    virtual int FinishMove() { return positionTween_.Finish(); }
    virtual int FinishScale() { return scaleTween_.Finish(); }
    virtual int FinishRotate() { return rotationTween_.Finish(); }
    virtual Point2D<int> GetBasePosition() { return basePosition_; }

private:
    unsigned TweenStartTime(int realClock) const;
    unsigned FrameCount() const;

    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISprite* sprite_ = nullptr;
    Point2D<int> position_;
    Point2D<int> basePosition_;
    Rect<float> source_;
    Color colour_{255, 255, 255, 255};
    int blendMode_ = 1;
    int hitEnabled_ = 0;
    int pixelHitTest_ = 0;
    int visible_ = 1;
    int dirty_ = 1;
    float opacity_ = 1.0f;
    CAction<float> fade_;
    CAction<Point2D<float>> positionTween_;
    CAction<Point2D<float>> scaleTween_;
    CAction<Point3D<float>> rotationTween_;
    unsigned lastFrame_ = 0;
};

}  // namespace Tavimora::Gamelib
