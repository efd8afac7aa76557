/*
 * Shows a pulsing icon at a given spot, using one of two pictures cut from a shared sheet.
 * CreateSprites must succeed first; Show then places both pictures and restarts the pulse, Update
 * moves the opacity and Render draws the selected picture.
 */
#include "script/objects/adv_text_icon.h"

#include "app/advsys_atlas.h"
#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sprite.h"

namespace Tavimora::SquirrelBind {

namespace {

// The two cells of the "advsys" sheet, each 33 x 32.
constexpr Rect<float> kIconSource[2] = {{410, 329, 33, 32}, {443, 329, 33, 32}};
constexpr int kShowStep = 25;
constexpr int kOpaque = 1000;

}  // namespace

CAdvTextIcon::CAdvTextIcon(CApp* app) : CAppObject(app) {}

CAdvTextIcon::~CAdvTextIcon() {
    SafeRelease(sprites_[0]);
    SafeRelease(sprites_[1]);
}

// Returns -1 and keeps any existing sprites if the sheet is not found. Old sprites are released
// first, so it can be called again.
int CAdvTextIcon::CreateSprites() {
    CApp* app = GetApp();
    Korvo::ITexture* sheet = app ? app->FindTexture(kAdvsysSheetKey) : nullptr;
    if (!sheet) return -1;
    for (int i = 0; i < 2; ++i) {
        SafeRelease(sprites_[i]);
        sprites_[i] = new Gamelib::CSprite(app, sheet, {0, 0}, kIconSource[i], 0, 0);
        sprites_[i]->Create();
    }
    return 0;
}

void CAdvTextIcon::Show(const Korvo::Point2D<int>& position) {
    Gamelib::CSprite* sprite = Selected();
    // A call while the icon is shown is ignored, position included.
    if (shown_ || !sprite) return;
    shown_ = 1;
    alpha_ = 0;
    step_ = kShowStep;
    position_ = position;
    sprite->Fade(0, 0, 0, 0, 0);
    // Both pictures go to the spot, so a change of the icon type while shown keeps the place.
    for (Gamelib::CSprite* each : sprites_) each->Move(position.x, position.y, 0, 0, 0, 0);
}

void CAdvTextIcon::Update() {
    Gamelib::CSprite* sprite = Selected();
    if (!shown_ || !sprite) return;
    sprite->Fade(static_cast<unsigned>(alpha_), 0, 0, 0, 0);
    alpha_ += step_;
    // Opacity runs from 0 to 1000 in steps of 25. At 1000 the next step gives 1025, which is
    // clamped and reversed, so each end lasts two updates and a full pulse takes 82.
    if (alpha_ > kOpaque || alpha_ < 0) {
        alpha_ = alpha_ > kOpaque ? kOpaque : 0;
        step_ = -step_;
    }
}

void CAdvTextIcon::Render() {
    Gamelib::CSprite* sprite = Selected();
    if (!shown_ || !sprite) return;
    CAppState* state = GetAppState();
    if (state && state->IsSkipMode()) return;
    sprite->Render();
}

}  // namespace Tavimora::SquirrelBind
