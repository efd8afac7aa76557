// A button that lives in a scrolling list: taking the focus scrolls it into view, Up and Down move to the
// previous or next row, Tab leaves the list.
#pragma once

#include <string>

#include "ui/ui_button.h"

namespace Tavimora {

class CUiList;

class CUiListItem : public CUiButton {
public:
    CUiListItem(CUiControl* parent, const std::string& image, int x, int y);

    int Focus(int direction) override;
    int OnWheelUp() override;
    int OnWheelDown() override;
    int OnKeyDown() override;

private:
    CUiList* GetList() const;
};

}  // namespace Tavimora
