/*
 * Keeps a list of owned children sorted by order and passes calls down through it. Drawing runs
 * from the front of the list to the back and the pointer runs the other way, so the child drawn
 * last is asked first. Update takes out children that are no longer alive and releases them.
 * Closing with a fade is split between FadeOutAndClose, which starts a countdown, and Render,
 * which runs it down and closes the parent.
 */
#include "ui/ui_parent.h"

#include <algorithm>

namespace Tavimora {

CUiParent::CUiParent(CUiControl* parent, const std::string& image, int x, int y) : CUiControl(parent, image, x, y) {}

// During destruction a virtual call stops at this class, so an override of DeleteChildren in a
// derived class is not reached from here.
CUiParent::~CUiParent() { CUiParent::DeleteChildren(); }

void CUiParent::DeleteChildren() {
    // The list is emptied first so that nothing reaches a child while it is being destroyed.
    std::vector<CUiControl*> children;
    children.swap(children_);
    for (CUiControl* child : children) child->Release();
}

int CUiParent::AddChild(CUiControl* child) {
    children_.push_back(child);
    // The order is the new count: after three children the fourth gets 4, and a sibling whose
    // order was raised to 10 still sorts after it.
    child->SetOrder(static_cast<int>(children_.size()));
    SortChildren();
    return static_cast<int>(children_.size());
}

void CUiParent::SortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
                     [](CUiControl* a, CUiControl* b) { return a->GetOrder() < b->GetOrder(); });
}

void CUiParent::SetHover(int hovered) {
    if (hovered == 0 && IsHovered()) {
        for (CUiControl* child : children_) child->SetHover(0);
    }
    CUiControl::SetHover(hovered);
}

int CUiParent::Update() {
    CUiControl::Update();
    // Indices, not iterators: a child's update may add children (a list's cursor) or close others.
    for (size_t i = 0; i < children_.size();) {
        CUiControl* child = children_[i];
        if (child->IsAlive()) {
            child->Update();
            ++i;
        } else {
            // The next child moves into slot i, so the index stays where it is.
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            child->Release();
        }
    }
    return 1;
}

int CUiParent::Render() {
    // -1 means that no close is pending. The countdown drops by one per Render call, and alpha 0
    // ends the wait earlier.
    if (closeCountdown_ > 0) --closeCountdown_;
    // Alpha 0 closes the parent only while it is closing: a panel that fades in from 0 stays open.
    if (closeCountdown_ == 0 || (closeCountdown_ > 0 && GetAlpha() == 0)) Close();
    if (!IsVisible() || !IsAlive()) return 1;
    CUiControl::Render();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Render();
    return 1;
}

void CUiParent::FadeTo(int alpha, int ms, int easing) {
    // Once a close is pending, further fades are ignored, so a late fade-in cannot undo it.
    if (closeCountdown_ != -1 || !IsAlive()) return;
    CUiControl::FadeTo(alpha, ms, easing);
    for (CUiControl* child : children_) child->FadeTo(alpha, ms, easing);
}

int CUiParent::OnMouse(int x, int y) {
    if (!IsEnabled()) return 0;
    if (!InRect(x, y)) {
        SetHover(0);
        return 0;
    }
    for (size_t i = children_.size(); i-- > 0;) {
        // A child's handler may shrink the list: if the last of five children cuts it to two,
        // indices 3 and 2 are skipped.
        if (i >= children_.size()) continue;
        CUiControl* child = children_[i];
        if (child->IsVisible() && child->IsEnabled()) {
            const Point2D<float> p = child->GetPosition();
            child->OnMouse(static_cast<int>(static_cast<float>(x) - p.x), static_cast<int>(static_cast<float>(y) - p.y));
        }
    }
    return CUiControl::OnMouse(x, y);
}

int CUiParent::Focus(int direction) {
    if (children_.empty()) return 0;
    CUiControl* target = nullptr;
    // Direction 0 counts as backwards. The child gets the same direction, so a nested parent also
    // starts from its own last child.
    if (direction <= 0) {
        for (auto it = children_.rbegin(); it != children_.rend() && !target; ++it) {
            if ((*it)->CanFocus()) target = *it;
        }
    } else {
        for (auto it = children_.begin(); it != children_.end() && !target; ++it) {
            if ((*it)->CanFocus()) target = *it;
        }
    }
    return target ? target->Focus(direction) : 0;
}

int CUiParent::CanFocus() {
    for (CUiControl* child : children_) {
        if (child->CanFocus()) return 1;
    }
    return 0;
}

CUiControl* CUiParent::FindChild(const std::string& name) {
    for (CUiControl* child : children_) {
        if (child->GetName() == name) return child;
    }
    return nullptr;
}

CUiControl* CUiParent::FindChildById(int id) {
    for (CUiControl* child : children_) {
        if (child->GetId() == id) return child;
    }
    return nullptr;
}

void CUiParent::FindNearest(int x, int y, CUiControl** best, int* bestDistance) {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->FindNearest(x, y, best, bestDistance);
}

int CUiParent::FocusStep(CUiControl* child, int n, int wrap) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return 0;
    if (n == 0) return child->Focus(0);
    const std::ptrdiff_t index = found - children_.begin();
    if (n > 0) {
        int steps = 0;
        for (std::ptrdiff_t i = index + 1; i < static_cast<std::ptrdiff_t>(children_.size()); ++i) {
            if (children_[static_cast<size_t>(i)]->CanFocus() && ++steps == n) {
                children_[static_cast<size_t>(i)]->Focus(n);
                return 1;
            }
        }
    } else {
        // steps counts down to match a negative n: for -2 it is -1 at the first focusable child
        // and stops at the second.
        int steps = 0;
        for (std::ptrdiff_t i = index - 1; i >= 0; --i) {
            if (children_[static_cast<size_t>(i)]->CanFocus() && --steps == n) {
                children_[static_cast<size_t>(i)]->Focus(n);
                return 1;
            }
        }
    }
    // With wrap the step goes on from this parent among its siblings; without a CUiParent above,
    // it starts over at this parent's own first or last child.
    if (!wrap) return 0;
    if (auto* grandParent = dynamic_cast<CUiParent*>(GetParent())) {
        grandParent->FocusStep(this, n, 1);
    } else {
        Focus(n);
    }
    return 0;
}

void CUiParent::FadeOutAndClose(int ms, int easing) {
    // FadeTo comes first because it does nothing once the countdown is set.
    FadeTo(0, ms, easing);
    closeCountdown_ = ms;
}

}  // namespace Tavimora
