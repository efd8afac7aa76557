/*
 * Stacks child rows from the top, shifted up by the scroll offset, and updates and draws those
 * that overlap the list's height. Update sets the row positions and drops closed children; Render
 * relies on those positions, so a scroll shows only after the next Update. The cursor is itself a
 * child, and the layout and ScrollIntoView skip it when they add up row heights.
 */
#include "ui/ui_list.h"

#include "gamelib/sprite_mask.h"
#include "ui/sprite_ex.h"
#include "ui/ui_resource.h"

namespace Tavimora {

CUiList::CUiList(CUiControl* parent, const std::string& image, int x, int y) : CUiParent(parent, image, x, y) {}

CUiList::~CUiList() {
    // The rows' glyphs point at the mask's engine object without holding it: they go first.
    CUiParent::DeleteChildren();
    SafeRelease(mask_);
}

void CUiList::DeleteChildren() {
    // This deletes the cursor along with the rows, so the pointer is cleared and the next Update
    // makes a new one.
    CUiParent::DeleteChildren();
    cursor_ = nullptr;
    scroll_ = 0;
}

void CUiList::SetCursor(const std::string& image, int x, int y) {
    cursorImage_ = image;
    cursorOffset_ = Point2D<int>(x, y);
}

int CUiList::SetMask(const std::string& image) {
    SafeRelease(mask_);
    CUiResource* resource = GetResource();
    if (!resource) return -1;
    Rect<float> rect;
    Korvo::ITexture* texture = resource->FindTexture(image, &rect);
    const Point2D<float> s = GetScreenPosition();
    mask_ = new Gamelib::CSpriteMask(GetApp(), texture, Point2D<int>(static_cast<int>(s.x), static_cast<int>(s.y)),
                                     rect);
    return mask_->Create();
}

int CUiList::Update() {
    CUiControl::Update();
    // With a scroll of 50 and rows 40 high, rows start at -50, -10 and 30; the first ends at -10
    // and is skipped, the second still shows.
    int y = -scroll_;
    int row = 0;
    const Point2D<float> s = GetScreenPosition();
    if (mask_) mask_->MaskMove(static_cast<int>(s.x), static_cast<int>(s.y), 0, 0, 0);
    if (!cursor_) {
        cursor_ = new CUiControl(this, cursorImage_, 0, 0);
        if (mask_) cursor_->GetBaseSprite()->SetMaskSprite(mask_);
    }
    cursor_->SetVisible(0);
    int cursorY = -100;
    const int height = GetSize().y;
    for (size_t i = 0; i < children_.size();) {
        CUiControl* child = children_[i];
        if (!child->IsAlive()) {
            // The index stays put after an erase, since the next child has moved into this place.
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            if (child == cursor_) cursor_ = nullptr;
            child->Release();
            continue;
        }
        ++i;
        // The cursor is not a row; rows added after it (after the first update) are laid out like the others.
        if (child == cursor_) continue;
        child->SetPositionF(0.0f, static_cast<float>(y));
        const int childHeight = child->GetSize().y;
        if (childHeight + y > 0 && y < height) {
            child->Update();
            if (mask_) child->SetMask(mask_);
        }
        if (row == cursorIndex_) {
            cursorY = y;
            cursor_->SetVisible(1);
        }
        y += childHeight;
        ++row;
    }
    if (cursor_) {
        cursor_->SetPositionF(static_cast<float>(cursorOffset_.x), static_cast<float>(cursorY + cursorOffset_.y));
        cursor_->Update();
    }
    return 1;
}

int CUiList::Render() {
    if (!IsVisible()) return 1;
    CUiControl::Render();
    if (mask_) mask_->Render();
    const int height = GetSize().y;
    for (size_t i = 0; i < children_.size(); ++i) {
        CUiControl* child = children_[i];
        const float y = child->GetPosition().y;
        if (static_cast<float>(child->GetSize().y) + y > 0.0f && y < static_cast<float>(height)) child->Render();
    }
    // Counts Render calls made while the list is visible: a value of 3 closes it on the third.
    if (closeCountdown_ > 0) {
        --closeCountdown_;
        if (closeCountdown_ == 0) Close();
    }
    return 1;
}

int CUiList::ScrollIntoView(CUiControl* item) {
    const int old = scroll_;
    float y = static_cast<float>(-scroll_);
    const float height = static_cast<float>(GetSize().y);
    for (CUiControl* child : children_) {
        if (child == cursor_) continue;
        const float childHeight = static_cast<float>(child->GetSize().y);
        if (child == item) {
            // Scrolls just far enough. In a list 100 high, a row 40 high at y 80 adds 80 + 40 -
            // 100 = 20 to the scroll, while a row at y -50 takes 50 off.
            if (y < 0.0f) scroll_ = static_cast<int>(static_cast<float>(scroll_) + y);
            if (y + childHeight > height) scroll_ = static_cast<int>(y + childHeight - height + static_cast<float>(scroll_));
            break;
        }
        y += childHeight;
    }
    const int changed = scroll_ != old ? 1 : 0;
    if (changed) FireValueChanged();
    return changed;
}

int CUiList::FireValueChanged() { return IsEnabled() ? FireEvent(UI_EVENT_VALUE_CHANGED) : 1; }

}  // namespace Tavimora
