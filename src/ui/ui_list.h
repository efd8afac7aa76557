// A parent that stacks its children as rows under a scroll offset, clips them to its height (optionally
// with a mask image) and shows a cursor image on one row.
#pragma once

#include <string>

#include "ui/ui_parent.h"

namespace Tavimora {

class CUiList : public CUiParent {
public:
    CUiList(CUiControl* parent, const std::string& image, int x, int y);
    ~CUiList() override;

    int HitTest(int x, int y) override { return InRect(x, y); }
    int Update() override;
    int Render() override;
    void DeleteChildren() override;

    void SetScroll(int pixels) { scroll_ = pixels; }
    int GetScroll() const { return scroll_; }
    void SetCursor(const std::string& image, int x, int y);
    void SetCursorIndex(int row) { cursorIndex_ = row; }
    int GetCursorIndex() const { return cursorIndex_; }
    CUiControl* GetCursorControl() const { return cursor_; }
    int SetMask(const std::string& image);
    Gamelib::CSpriteMask* GetMask() const { return mask_; }
    int ScrollIntoView(CUiControl* item);
    int FireValueChanged();

private:
    int scroll_ = 0;
    std::string cursorImage_;
    Point2D<int> cursorOffset_;
    int cursorIndex_ = 0;
    Gamelib::CSpriteMask* mask_ = nullptr;
    CUiControl* cursor_ = nullptr;
};

}  // namespace Tavimora
