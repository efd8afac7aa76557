// A control with children: it owns them, passes the pointer to them topmost first, updates and draws them,
// moves the keyboard focus among them, fades with them and closes itself after a fade.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_control.h"

namespace Tavimora {

class CUiParent : public CUiControl {
public:
    CUiParent(CUiControl* parent, const std::string& image, int x, int y);
    ~CUiParent() override;

    void SetHover(int hovered) override;
    int Update() override;
    int Render() override;
    void FadeTo(int alpha, int ms, int easing) override;
    int OnMouse(int x, int y) override;
    int Focus(int direction) override;
    int CanFocus() override;
    CUiControl* FindChild(const std::string& name) override;
    void FindNearest(int x, int y, CUiControl** best, int* bestDistance) override;

    virtual void DeleteChildren();
    virtual int AddChild(CUiControl* child);
    virtual void SortChildren();
    virtual int FocusStep(CUiControl* child, int n, int wrap);

    int GetChildCount() const { return static_cast<int>(children_.size()); }
    CUiControl* FindChildById(int id);
    const std::vector<CUiControl*>& GetChildren() const { return children_; }
    void Close() { closed_ = 1; }
    void FadeOutAndClose(int ms, int easing);
    int GetCloseCountdown() const { return closeCountdown_; }

protected:
    std::vector<CUiControl*> children_;
    int closeCountdown_ = -1;
};

}  // namespace Tavimora
