// The text of a control: a text with an alpha of its own, multiplied with the control's, and an offset
// inside the control.
#pragma once

#include <string>

#include "gamelib/text.h"

namespace Tavimora {

using Korvo::Point2D;

class CTextEx : public Gamelib::CText {
public:
    CTextEx(CApp* app, const std::string& font, int boxWidth, int boxHeight, int characterInterval, int rowInterval);

    // The own alpha, 0..1000. Named apart from CText::GetAlpha, which answers the fade's current value.
    void SetOwnAlpha(int alpha) { ownAlpha_ = alpha; }
    int GetOwnAlpha() const { return ownAlpha_; }
    void SetOffset(float x, float y) { offset_ = Point2D<float>(x, y); }
    Point2D<float> GetOffset() const { return offset_; }

private:
    int ownAlpha_ = 1000;
    Point2D<float> offset_;
};

}  // namespace Tavimora
