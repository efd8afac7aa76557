// The push button, toggle and radio button: off, on, over and no images on the base sprite, a hover and a
// click sound, a checked and a disabled state, and radio groups among siblings.
#pragma once

#include <string>

#include "ui/ui_input_control.h"

namespace Tavimora {

class CUiButton : public CUiInputControl {
public:
    CUiButton(CUiControl* parent, const std::string& image, int x, int y);

    int IsEnabled() override;
    int OnPress() override;
    int OnRelease() override;
    int OnClick() override;
    int OnEnter() override;
    int OnLeave() override;
    int OnKeyDown() override;
    int OnKeyUp() override;

    void SetImages(const std::string& on, const std::string& over);
    void SetCheck(int checked);
    int GetCheck() const { return checked_; }
    void SetDisable(int disabled);
    int GetDisable() const { return disabled_; }
    void SetRadio(int group, int id) {
        radioGroup_ = group;
        SetId(id);
    }
    void SetGroup(int group) { radioGroup_ = group; }
    int GetGroup() const { return radioGroup_; }
    void SelectRadio();
    void ShowPressed();
    void ShowReleased();

private:
    int PointerOnBaseSprite();

    int checked_ = 0;
    int disabled_ = 0;
};

}  // namespace Tavimora
