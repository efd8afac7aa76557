// The sprite that stands in wherever a sprite is looked up and missing: commands sent to it are ignored.
#pragma once

#include "gamelib/sprite.h"

namespace Tavimora::Gamelib {

class CSpriteNull : public CSprite {
public:
    CSpriteNull() : CSprite(nullptr, nullptr, Point2D<int>(0, 0), Rect<float>(0, 0, 0, 0), 0, 0) {}

    Korvo::IMouse* GetMouse() override { return nullptr; }
    Korvo::IKeyboard* GetKeyboard() override { return nullptr; }
    int CreateColor(const Color&) override { return 0; }
    int Create() override { return 0; }
    int Update() override { return 0; }
    void Render() override {}
    void BuildAlphaMask() override {}
    int IsNull() override { return 1; }
    int IsCreated() override { return 0; }
    int HitTest(int) override { return 0; }
    int IsPushed(int) override { return 0; }
    int IsClicked(int) override { return 0; }
    void SetPixelHitTest(int) override {}
    void SetVisible(int) override {}
    void SetColor(float, float, float) override {}
    void MoveCursorToCenter(int) override {}
    // Only the at-once forms act (on the tween values); a timed tween would need the application's clock.
    void Fade(unsigned alpha, unsigned duration, int easing, int wait, int realClock) override {
        if (duration == 0) CSprite::Fade(alpha, 0, easing, wait, realClock);
    }
    void Move(int x, int y, unsigned duration, int easing, int wait, int realClock) override {
        if (duration == 0) CSprite::Move(x, y, 0, easing, wait, realClock);
    }
    void Scale(float sx, float sy, unsigned duration, int easing, int wait, int realClock) override {
        if (duration == 0) CSprite::Scale(sx, sy, 0, easing, wait, realClock);
    }
    void Rotate(float rx, float ry, float rz, unsigned duration, int easing, int wait, int realClock) override {
        if (duration == 0) CSprite::Rotate(rx, ry, rz, 0, easing, wait, realClock);
    }
};

}  // namespace Tavimora::Gamelib
