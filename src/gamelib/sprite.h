// A 2-D sprite: a texture rectangle (or a plain coloured rectangle) placed on the virtual screen that fades,
// moves, scales and rotates along tweens, pushing its state to the engine object whenever something changed,
// with the hover, press and click logic that lets a picture act as a control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora {
class CTask;
}

namespace Tavimora::Gamelib {

using Korvo::Point2D;
using Korvo::Point3D;

class CSpriteMask;


// The alpha bytes of the source rectangle of a four-byte texture, one per pixel, row by row; texels outside
// the texture count as transparent. False, with `mask` untouched, when the texture cannot be read.
bool ReadAlphaMask(Korvo::ITexture* texture, const Rect<float>& source, std::vector<std::uint8_t>& mask);

class CSprite : public CAppObject {
public:
    // The textured sprite.
    CSprite(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source,
            int hitEnabled, int pixelHitTest);
    // The untextured sprite for CreateColor.
    CSprite(CApp* app, const Point2D<int>& position, const Rect<float>& source, int hitEnabled);
    ~CSprite() override;

    virtual void ApplyTransform();
    virtual Korvo::IMouse* GetMouse();
    virtual Korvo::IKeyboard* GetKeyboard();
    virtual Korvo::ITexture* GetTexture() { return texture_; }
    // The rectangle of the texture the sprite shows.
    const Rect<float>& Source() const { return source_; }
    virtual int CreateColor(const Color& colour);
    virtual int Create();
    virtual int Update();
    // Draws the sprite with these values now; its tweens keep running from the values it had.
    virtual void RenderWith(const Korvo::Point2D<float>& position, float alpha, const Korvo::Point2D<float>& scale);
    virtual void RenderAt(int x, int y, float alpha);
    virtual void Render();
    virtual void BuildAlphaMask();
    virtual int IsNull() { return 0; }
    virtual int IsCreated() { return sprite_ || colorRect_ ? 1 : 0; }
    virtual int HitTest(int firstFrameOnly);
    virtual int IsPushed(int mode);
    // Return or keypad Enter let go this frame: the end of a press made with the key.
    int IsEnterReleased();
    virtual int IsClicked(int needInput);
    virtual void SetPixelHitTest(int on);
    virtual void SetVisible(int visible) { visible_ = visible; }
    virtual void SetColor(float r, float g, float b);
    virtual void SetOpacity(float opacity);
    virtual void SetBlendMode(int mode) { blendMode_ = mode; }
    virtual void SetMaskSprite(CSpriteMask* mask);
    virtual void SetOrigin(const Korvo::Point2D<float>& origin);
    virtual void SetCursorChange(int on) { cursorChange_ = on; }
    virtual void SetForceInput(int on) { forceInput_ = on; }
    // Input as the application gives it, not through the task that was on top when the sprite was made.
    void DetachFromTask() { ownerTask_ = nullptr; }
    // Left, top, right, bottom (inclusive).
    virtual void SetClipRect(const Rect<int>& rect) { clipRect_ = rect; }
    // alpha in thousandths (1000 = opaque).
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
    virtual void ResetHover() { hoverFrames_ = 0; }
    // The engine frames the pointer has been over the sprite, as counted by its updates.
    std::uint32_t GetHoverFrames() const { return hoverFrames_; }
    virtual void MoveCursorToCenter(int force);
    virtual int IsMovie() { return 0; }
    virtual void SetAlphaThreshold(int threshold) { alphaThreshold_ = static_cast<std::uint8_t>(threshold & 0xFF); }
    virtual void SetHitEnabled(int on) { hitEnabled_ = on; }
    virtual Point2D<int> GetBasePosition() { return basePosition_; }

protected:
    Korvo::ISprite* EngineSprite() const { return sprite_; }
    const Color& GetColour() const { return colour_; }
    void SetAlphaByte(std::uint8_t a) { colour_.a = a; }
    void MarkDirty() { dirty_ = 1; }
    int IsDirty() const { return dirty_; }
    void ClearDirty() { dirty_ = 0; }
    int IsVisible() const { return visible_; }
    const Point2D<int>& IntPosition() const { return position_; }
    void SetIntPosition(const Point2D<int>& p) { position_ = p; }
    CAction<float>& FadeTween() { return fade_; }
    CAction<Point2D<float>>& PositionTween() { return positionTween_; }
    CAction<Point2D<float>>& ScaleTween() { return scaleTween_; }
    unsigned FrameCount() const;

private:
    void InitTweens(const Point2D<int>& position);
    unsigned TweenStartTime(int realClock) const;
    // Return or keypad Enter in the given test (0 held, 1 pushed this frame).
    int EnterKey(Korvo::IKeyboard* keyboard, int mode) const;
    bool PointerInsideWindow(Korvo::IMouse* mouse) const;

    CTask* ownerTask_ = nullptr;
    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISprite* sprite_ = nullptr;
    Korvo::IColorRect* colorRect_ = nullptr;
    Point2D<int> position_;
    Point2D<int> basePosition_;
    std::vector<std::uint8_t> alphaMask_;
    Rect<float> source_;
    Color colour_{255, 255, 255, 255};
    int blendMode_ = 1;
    int hitEnabled_ = 0;
    int pixelHitTest_ = 0;
    int visible_ = 1;
    int dirty_ = 1;
    int inputSeen_ = 0;
    int cursorChange_ = 1;
    int forceInput_ = 0;
    std::uint32_t hoverFrames_ = 0;
    float opacity_ = 1.0f;
    CAction<float> fade_;
    CAction<Point2D<float>> positionTween_;
    CAction<Point2D<float>> scaleTween_;
    CAction<Point3D<float>> rotationTween_;
    CSpriteMask* maskSprite_ = nullptr;
    Rect<int> clipRect_{0, 0, 1024, 576};
    std::uint8_t alphaThreshold_ = 240;
    unsigned lastFrame_ = 0;
};

}  // namespace Tavimora::Gamelib
