/*
 * Turns pointer and key events into a button's pictures, sounds and radio choice. The handlers
 * fire their event first and apply the button's own effects on a result of 1, so another result
 * suppresses them. The off picture stays as the sprite's base, with on, over and no laid over it
 * by FadeState. checked_ takes precedence over hover and press: a checked button keeps its on
 * picture until SetCheck clears it.
 */
#include "ui/ui_button.h"

#include "ui/sprite_ex.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace {
constexpr int kButtonFadeMs = 100;
constexpr size_t kStateSuffixLength = 3;  // "off"
}  // namespace

CUiButton::CUiButton(CUiControl* parent, const std::string& image, int x, int y)
    : CUiInputControl(parent, image, x, y) {
    SetFadeTime(kButtonFadeMs);
    if (!image.empty()) {
        // radio_off becomes radio_, which gives radio_over, radio_on and radio_no. A name under
        // three letters is used whole, as substr could not cut it.
        const std::string stem =
            image.size() < kStateSuffixLength ? image : image.substr(0, image.size() - kStateSuffixLength);
        CSpriteEx* base = GetBaseSprite();
        base->SetStateName(SPRITE_STATE_OVER, stem + "over");
        base->SetStateName(SPRITE_STATE_ON, stem + "on");
        base->SetStateName(SPRITE_STATE_NO, stem + "no");
        // Naming a state shows it while the sprite has no texture, so off is chosen last.
        base->SetState(SPRITE_STATE_OFF, 0);
    }
}

int CUiButton::IsEnabled() { return CUiControl::IsEnabled() && !disabled_ ? 1 : 0; }

int CUiButton::OnPress() {
    const int result = FireEvent(UI_EVENT_PRESS);
    if (result == 1) ShowPressed();
    return result;
}

int CUiButton::OnRelease() {
    const int result = FireEvent(UI_EVENT_RELEASE);
    if (result == 1) ShowReleased();
    return result;
}

int CUiButton::OnClick() {
    const int result = CUiControl::OnClick();
    if (result == 1) {
        PlaySlotSound(UI_SOUND_CLICK, 1);
        SelectRadio();
    }
    return result;
}

int CUiButton::OnEnter() {
    SetFocused(this);
    const int result = FireEvent(UI_EVENT_ENTER);
    if (result == 1 && !checked_) {
        PlaySlotSound(UI_SOUND_HOVER, 1);
        GetBaseSprite()->FadeState(SPRITE_STATE_OVER, GetFadeTime());
    }
    return result;
}

int CUiButton::OnLeave() {
    // Another button may have taken the focus already; its claim must survive this leave.
    if (GetFocused() == this) SetFocused(nullptr);
    const int result = FireEvent(UI_EVENT_LEAVE);
    if (result == 1 && !checked_) GetBaseSprite()->SetState(SPRITE_STATE_OFF, 0);
    return result;
}

int CUiButton::OnKeyDown() {
    const int result = CUiInputControl::OnKeyDown();
    if (result == 1 && GetUiInput().enter) ShowPressed();
    return result;
}

int CUiButton::OnKeyUp() {
    const int result = FireEvent(UI_EVENT_KEY_UP);
    UiInput& in = GetUiInput();
    if (result != 1) return result;
    if (in.enter) {
        ShowReleased();
        // Enter acts as a full click, with sound and radio choice.
        OnClick();
    }
    // Marks the key release as used; a result other than 1 leaves it pending.
    in.keyReleased = 0;
    return 1;
}

void CUiButton::SetImages(const std::string& on, const std::string& over) {
    CSpriteEx* base = GetBaseSprite();
    base->SetStateName(SPRITE_STATE_OVER, over);
    base->SetStateName(SPRITE_STATE_ON, on);
    base->SetState(SPRITE_STATE_OFF, 0);
}

int CUiButton::PointerOnBaseSprite() { return GetBaseSprite()->HitTest(0); }

void CUiButton::SetCheck(int checked) {
    if (checked == checked_) return;
    checked_ = checked;
    CSpriteEx* base = GetBaseSprite();
    if (checked) {
        base->FadeState(SPRITE_STATE_ON, 0);
    } else if (disabled_) {
        // Disabled is tested before hover, so an unchecked, disabled button does not light up
        // under the pointer.
        base->FadeState(SPRITE_STATE_NO, 0);
    } else if (PointerOnBaseSprite()) {
        base->FadeState(SPRITE_STATE_OVER, 0);
    } else {
        base->SetState(SPRITE_STATE_OFF, 0);
    }
}

void CUiButton::SetDisable(int disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    GetBaseSprite()->FadeState(disabled ? SPRITE_STATE_NO : SPRITE_STATE_OFF, GetFadeTime());
}

void CUiButton::SelectRadio() {
    if (radioGroup_ == 0) return;
    if (auto* parent = dynamic_cast<CUiParent*>(GetParent())) {
        for (CUiControl* sibling : parent->GetChildren()) {
            auto* button = dynamic_cast<CUiButton*>(sibling);
            // Clears this button too, so SetCheck(1) below sees a change and shows the on picture
            // again. Group 0 means no radio.
            if (button && button->GetGroup() == radioGroup_) button->SetCheck(0);
        }
    }
    SetCheck(1);
}

void CUiButton::ShowPressed() {
    if (!checked_) GetBaseSprite()->FadeState(SPRITE_STATE_ON, 0);
}

void CUiButton::ShowReleased() {
    // A radio keeps its pressed look here, because the click that follows settles the group.
    if (checked_ || radioGroup_ != 0) return;
    CSpriteEx* base = GetBaseSprite();
    if (base->HasImage()) {
        base->FadeState(PointerOnBaseSprite() ? SPRITE_STATE_OVER : SPRITE_STATE_OFF, 0);
    } else {
        // Without an inner sprite the hit test answers 0 and cannot tell where the pointer is, so
        // over is chosen directly.
        base->FadeState(SPRITE_STATE_OVER, 0);
    }
}

}  // namespace Tavimora
