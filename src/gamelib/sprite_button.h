// A three-state button (off, over, on) drawn from three sprites of one texture plus an optional label, with a
// hover, press and click state machine run once per frame, cross-fades between the state images, hover,
// press and click sounds, and a fade of its own that dims the whole button.
#pragma once

#include <map>
#include <string>

#include "app/object.h"
#include "gamelib/action.h"
#include "gamelib/atlas_row.h"
#include "gamelib/sprite.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora::Gamelib {

class CSound;
class CSpriteMask;

// Keys of the state images; they double as bits of the masks Move, Scale and SetColor take.
enum ButtonImage { kButtonOff = 1, kButtonOver = 2, kButtonOn = 4, kButtonLabel = 8, kButtonImages = 7 };
enum ButtonState { kStateIdle = 0, kStateHover = 1, kStatePressed = 2 };

class CSpriteButton : public CAppObject {
public:
    explicit CSpriteButton(CApp* app);
    ~CSpriteButton() override;

    virtual int Create(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& off,
                       const Rect<float>& over, const Rect<float>& on, int pixelHitTest);
    virtual int SetStateSprite(int key, Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect,
                               int pixelHitTest);
    virtual int SetOffSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect, int pixelHitTest);
    virtual int SetOverSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect, int pixelHitTest);
    virtual int SetOnSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect, int pixelHitTest);
    virtual int SetLabelSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect);
    virtual int Update();
    virtual void Render();
    virtual int HitTest(int firstFrameOnly);
    virtual int IsPushed(int mode);
    virtual int IsClicked() { return clicked_; }
    virtual void SetColor(float r, float g, float b, int mask);
    virtual void SetForceInput(int on);
    // Each state picture takes input as the application gives it (CSprite::DetachFromTask).
    void DetachFromTask();
    virtual void SetOverSound(CSound* sound);
    virtual void SetPushSound(CSound* sound);
    virtual void SetClickSound(CSound* sound);
    virtual void ShowLabel(int show);
    virtual void SetEnable(int enabled) { enabled_ = enabled; }
    virtual void SetMaskSprite(CSpriteMask* mask);
    virtual void SetOrigin(const Korvo::Point2D<float>& origin);
    virtual void SetClipRect(const Rect<int>& rect);
    virtual void Fade(unsigned alpha, unsigned duration, int easing);
    virtual void Move(int x, int y, unsigned duration, int easing, int mask);
    virtual void Scale(float sx, float sy, unsigned duration, int easing, int mask);
    virtual void SetFadeTime(int ms) { fadeTime_ = ms; }
    virtual void SetHideOffOnOver(int on) { hideOffOnOver_ = on; }
    virtual void SetReleaseAnywhere(int on) { releaseAnywhere_ = on; }
    virtual CSprite* GetStateSprite(int key);
    virtual void ResetHover();
    virtual void MoveCursorToCenter(int force);
    virtual void SetAlphaThreshold(int threshold);
    virtual void SetActive(int active);
    virtual void SetPixelHitTest(int on);
    virtual void SetCursorChange(int on);
    virtual int IsFading() { return fade_.IsPlaying(); }
    virtual int IsMoving();
    virtual int IsScaling();

    int GetState() const { return state_; }

private:
    CSprite* Image(int key) { return sprites_[key]; }
    // One step of the state machine in each state.
    void IdleStep();
    void HoverStep();
    void PressedStep();
    int PointerArrived();
    void ReplaceSound(CSound*& held, CSound* sound);
    static void PlaySound(CSound* sound);
    void ShowAtOnce(int key) { Image(key)->Fade(1000, 0, 0, 0, 0); }
    void HideAtOnce(int key) { Image(key)->Fade(0, 0, 0, 0, 0); }
    void FadeIn(int key) { Image(key)->Fade(1000, static_cast<unsigned>(fadeTime_), 0, 0, 0); }
    void FadeOut(int key) { Image(key)->Fade(0, static_cast<unsigned>(fadeTime_), 0, 0, 0); }
    // Alpha 1/1000 at once: practically invisible, but the hit test (which needs alpha above 0) works.
    void Arm(int key) { Image(key)->Fade(1, 0, 0, 0, 0); }

    int state_ = kStateIdle;
    int clicked_ = 0;
    CAction<float> fade_;
    int fadeTime_ = 100;
    std::map<int, CSprite*> sprites_;
    CSprite* label_ = nullptr;
    int labelShown_ = 0;
    int enabled_ = 1;
    int hideOffOnOver_ = 0;
    int releaseAnywhere_ = 0;
    int active_ = 1;
    CSound* overSound_ = nullptr;
    CSound* pushSound_ = nullptr;
    CSound* clickSound_ = nullptr;
};

// Fills `out` (emptied first) with the rows by name, in table order; a name met again keeps its first row.
void BuildAtlasMap(const AtlasRow* rows, unsigned count, std::map<std::string, AtlasRow>& out);

}  // namespace Tavimora::Gamelib
