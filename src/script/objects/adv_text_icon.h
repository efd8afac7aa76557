// The blinking mark behind the last character of a finished story line: two pictures of the "advsys" sheet,
// one chosen by the text window's font, blinking as a triangle wave of alpha while shown.
#pragma once

#include "app/object.h"
#include "korvo/korvo.h"

namespace Tavimora::Gamelib {
class CSprite;
}

namespace Tavimora::SquirrelBind {

class CAdvTextIcon : public CAppObject {
public:
    explicit CAdvTextIcon(CApp* app);
    ~CAdvTextIcon() override;

    // Makes the two icon sprites from the "advsys" sheet: 0, or -1 without the sheet.
    int CreateSprites();
    // 0 picks the first picture (pink fonts), anything else the second.
    void SetIconType(int type) { type_ = type ? 1 : 0; }
    int GetIconType() const { return type_; }
    // Starts the blink at `position` from the hidden state; a shown icon stays where it is.
    void Show(const Korvo::Point2D<int>& position);
    void Hide() { shown_ = 0; }
    void Update();
    void Render();

    int IsShown() const { return shown_; }
    int GetAlpha() const { return alpha_; }
    Korvo::Point2D<int> GetIconPosition() const { return position_; }
    Gamelib::CSprite* GetSprite(int type) const { return sprites_[type ? 1 : 0]; }

private:
    Gamelib::CSprite* Selected() const { return sprites_[type_]; }

    Gamelib::CSprite* sprites_[2] = {nullptr, nullptr};
    int shown_ = 0;
    int alpha_ = 0;
    int step_ = 1;
    Korvo::Point2D<int> position_;
    int type_ = 1;
};

}  // namespace Tavimora::SquirrelBind
