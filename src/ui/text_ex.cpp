/*
 * Builds a control's text on CText, passing the box width and height as one size.
 */
#include "ui/text_ex.h"

namespace Tavimora {

CTextEx::CTextEx(CApp* app, const std::string& font, int boxWidth, int boxHeight, int characterInterval,
                 int rowInterval)
    : CText(app, font, Point2D<int>(boxWidth, boxHeight), characterInterval, rowInterval) {}

}  // namespace Tavimora
