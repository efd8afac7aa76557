// A control that can take the keyboard focus, which in this toolkit means that the mouse pointer is moved
// onto its centre; Tab passes the focus to the next focusable sibling.
#pragma once

#include <string>

#include "ui/ui_control.h"

namespace Tavimora {

class CUiInputControl : public CUiControl {
public:
    CUiInputControl(CUiControl* parent, const std::string& image, int x, int y);

    int Focus(int direction) override;
    int CanFocus() override { return IsEnabled() && IsVisible() ? 1 : 0; }
    int OnKeyDown() override;
};

}  // namespace Tavimora
