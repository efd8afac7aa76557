// "Sprite": one 2-D picture of the adventure scene on the 1024 x 576 virtual screen: an image file, a colour
// rectangle, a copy of the screen, a mask picture or a movie. It stays invisible after creation until the
// script fades it in (a mask starts opaque); fades, moves, scales and turns (radians) are tweens the script
// may wait for.
#pragma once

#include <cstdint>
#include <string>

#include "app/task.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora::SquirrelBind {

class Sprite : public SqrlObject, public CTaskObject {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 576;
    static constexpr unsigned kSkipFadeMs = 500;

    Sprite(CApp* app, const std::string& name);
    ~Sprite() override;

    static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<Sprite>(name, vm); }

    // Creation (one per object; a second one replaces the first).
    void Create(int x, int y, const char* file);
    void CreateColor(int x, int y, int width, int height, const char* colour);
    void CreateColorRGB(int x, int y, int width, int height, int r, int g, int b);
    void CreateScreen(int x, int y);
    void CreateMask(int x, int y, const char* file);
    void CreateMovie(int x, int y, const char* file);
    void PlayMovie(int mode, int wait, int skippable);
    // Tweens: ms, target, easing, wait (odd: the script waits for the end).
    void Fade(int ms, int alpha, int easing, int wait);
    void Move(int ms, int x, int y, int easing, int wait);
    void AtMove(int ms, int dx, int dy, int easing, int wait);
    void Scale(int ms, int sx, int sy, int easing, int wait);
    void Rotate(int ms, float rx, float ry, float rz, int easing, int wait);
    // Settings.
    void SetMaskSprite(const char* name);
    void SetBlendMode(int mode);
    void SetOriginPoint(float x, float y);
    void SetPositionXY(int x, int y) { SetPosition(float(x), float(y), 0.0f); }
    void SetPriorityValue(int priority) { SetPriority(priority); }
    void SetHidableFlag(int flag) { SetHidable(flag); }
    int GetWidth();
    int GetHeight();

    // Bound-object operations: this sprite's mask (on whichever drawable exists) and its own mask picture.
    virtual void SetMask(Korvo::IMaskSprite* mask);
    virtual Korvo::IMaskSprite* GetMaskSprite() { return mask_; }

    // Task-object part.
    int IsBusy() override;
    int Update() override;
    int Render() override;

    float GetAlpha() const { return *alpha_.GetCurrent(); }
    const Gamelib::CAction<float>& GetAlphaTween() const { return alpha_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetPositionTween() const { return positionTween_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetScaleTween() const { return scaleTween_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetRotationTween() const { return rotationTween_; }
    Korvo::ISprite* GetEngineSprite() const { return sprite_; }
    Korvo::IColorRect* GetColorRect() const { return rect_; }
    Korvo::IMovie* GetMovie() const { return movie_; }
    int IsMovieStopping() const { return movieStopping_; }
    int GetMovieVolume() const { return movieVolume_; }

private:
    // Releases every engine object of an earlier creation.
    void ReleaseDrawables();
    // What every creation ends with: placed at (x, y), drawn once unseen, given its blend mode and the opacity.
    void FinishCreation(int x, int y, float alpha);
    void CreateColorArea(int x, int y, int width, int height);
    void StartTween(Gamelib::CAction<Korvo::Point3D<float>>& tween, int ms, const Korvo::Point3D<float>& to,
                    int easing, int wait);
    // Pushes transform and colour to the drawable.
    void Push();
    Korvo::Matrix4x4 Transform(bool& plain) const;
    void UpdateMovie();
    float BgmVolume() const;
    std::uint32_t FrameCount() const;

    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISprite* sprite_ = nullptr;
    Korvo::IColorRect* rect_ = nullptr;
    Korvo::IMaskSprite* mask_ = nullptr;
    Korvo::IMovie* movie_ = nullptr;
    int movieVolume_ = 0;
    int movieWait_ = 0;
    int movieSkip_ = 0;
    int movieStopping_ = 0;
    // The frame count at PlayMovie: the click that started the movie (turning a page) does not skip it.
    std::uint32_t movieStartFrame_ = 0;
    Gamelib::CAction<float> alpha_;
    Rect<int> area_;
    Color colour_{255, 255, 255, 255};
    int blendMode_ = 1;
};

}  // namespace Tavimora::SquirrelBind
