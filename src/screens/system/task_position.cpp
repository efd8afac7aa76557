/*
 * Shows a position chart with a matching picture, a pin and a pulsing marker at the current point,
 * until the close button or the right mouse button ends it. Init loads the shared sheet and the
 * picture, places the sprites and hides the message window. Update advances the sprites and
 * restarts the marker and ripple fades from their current alpha, so no separate timer is kept.
 * Term undoes all of it and can run again from the destructor.
 */
#include "screens/system/task_position.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/focus_keys.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds and fades alike.
namespace PositionScreen {

constexpr const char* kHoverSound = "media/sound/se/se_sys_title_menu_over.ogg";
constexpr int kAdditive = 2;

}  // namespace PositionScreen

constexpr const char* kSheetPath = "media/cg/sys/posi/posi_00.png";  // the sheet the dress-up screen shares
constexpr int kEaseIn4 = 3;

}  // namespace

CTaskPosition::CTaskPosition(CApp* app) : CTask(app) {
    SetName("POSITION");
    SetUpdateAll(1);
}

CTaskPosition::~CTaskPosition() { Term(); }

int CTaskPosition::Init() {
    CopyAdvCamera();
    if (LoadTexture(kTextureKey, kSheetPath) < 0) return -1;
    CApp* app = GetApp();
    chart_ = CreateSpriteByKey(kTextureKey, {303, 80}, Rect<int>(0, 0, 685, 414));

    const std::string path = kPictureFolder + app->GetGameState()->GetLumiraPositionName();
    // Loaded straight from the graphics object, not under a key, so this class holds the texture
    // and Term must release it itself.
    pictureTexture_ = app->GetGraphics()->LoadTexture(path.c_str(), 1, 0);
    if (!pictureTexture_) {
        std::fprintf(stderr, "tavimora: the position chart cannot load its picture %s\n",
                     Os::ConsoleText(path).c_str());
        return -1;
    }
    picture_ = CreateSprite(pictureTexture_, {723, 323}, Rect<int>(-1, -1, -1, -1));

    close_ = CreateButton(kTextureKey, {618, 379}, Rect<int>(895, 242, 105, 105), Rect<int>(790, 347, 105, 105),
                          Rect<int>(685, 274, 105, 105), 1);
    pin_ = CreateSpriteByKey(kTextureKey, {303, 80}, Rect<int>(949, 0, 38, 44));
    marker_ = CreateSpriteByKey(kTextureKey, {303, 80}, Rect<int>(987, 0, 35, 35));
    ripple_ = CreateSpriteByKey(kTextureKey, {303, 80}, Rect<int>(987, 0, 35, 35));
    if (!chart_ || !picture_ || !close_ || !pin_ || !marker_ || !ripple_) return -1;
    close_->SetAlphaThreshold(64);
    hoverSound_ = CreateSound(app->AllocSoundId(), PositionScreen::kHoverSound, 10);
    if (hoverSound_) hoverSound_->SetType(Gamelib::kSoundEffect);
    close_->SetOverSound(hoverSound_);

    const Korvo::Vector2D p = app->GetAppState()->CalcPositionPoint(Korvo::Vector2D(343, 120));
    // The pin is 38 by 44, so these offsets put the middle of its bottom edge on the point: for
    // (500, 300) it starts at (481, 256). The 35-pixel marker is centred there instead, with half
    // its size rounded up to 18.
    pin_->Move(static_cast<int>(p.x) - 19, static_cast<int>(p.y) - 44, 0, 0, 0, 0);
    marker_->Move(static_cast<int>(p.x) - 18, static_cast<int>(p.y) - 18, 0, 0, 0, 0);
    marker_->Fade(0, 0, 0, 0, 0);
    const Point2D<float> at = *marker_->GetPosition();
    // Takes the marker's position so that both share one centre.
    ripple_->Move(static_cast<int>(at.x), static_cast<int>(at.y), 0, 0, 0, 0);
    ripple_->Fade(0, 0, 0, 0, 0);
    ripple_->SetBlendMode(PositionScreen::kAdditive);

    app->GetAppState()->SetMessageWindowHidden(1);
    // Set only once everything has succeeded, so Term after a failed Init leaves the message
    // window flag alone.
    opened_ = 1;
    end_ = 0;
    return 0;
}

void CTaskPosition::Term() {
    SafeRelease(chart_);
    SafeRelease(close_);
    SafeRelease(pin_);
    SafeRelease(marker_);
    SafeRelease(ripple_);
    SafeRelease(picture_);
    // The sprite using this texture is released first, and the pointer is cleared so a second Term
    // does not release it twice.
    if (pictureTexture_) {
        pictureTexture_->Release();
        pictureTexture_ = nullptr;
    }
    CApp* app = GetApp();
    if (app && app->FindTexture(kTextureKey)) ReleaseTexture(kTextureKey);
    SafeRelease(hoverSound_);
    if (opened_ && app) app->GetAppState()->SetMessageWindowHidden(0);
    opened_ = 0;
}

int CTaskPosition::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (!close_) return 0;
    close_->Update();
    for (Gamelib::CSprite* sprite : {chart_, picture_, pin_, marker_, ripple_}) sprite->Update();

    // Fade targets are in thousandths, so 750 is alpha 0.75. The marker rises for 750 ms and falls
    // for 1000 ms, and each finished fade starts the opposite one. Init leaves it at 0, which
    // starts the first pulse.
    if (!marker_->IsFading()) {
        const float a = marker_->GetAlpha();
        if (a >= 0.75f) {
            marker_->Fade(0, 1000, 0, 0, 0);
        } else {
            marker_->Fade(750, 750, 0, 0, 0);
        }
        if (a == 0.0f) {
            ripple_->Fade(800, 500, kEaseIn4, 0, 0);
            // The last pulse left the ripple at 2.5 times its size, so it is set to zero at once
            // before growing again.
            ripple_->Scale(0.0f, 0.0f, 0, 0, 0, 0);
            ripple_->Scale(2.5f, 2.5f, 1000, kEaseIn4, 0, 0);
        }
    }
    // Second half of the ripple: up to 0.8 in 500 ms, then out in 500 ms, finished before the
    // marker's next pulse at about 1750 ms.
    if (ripple_->GetAlpha() >= 0.8f) ripple_->Fade(0, 500, 0, 0, 0);

    if (close_->IsClicked() || GetMouse(0)->GetRightButton() == Korvo::kButtonPushed) {
        GetApp()->PlaySystemSe("se_sys_order_click");
        end_ = 1;
    } else {
        bool moved = false;
        for (int key : kFocusKeys) moved = moved || IsKeyTriggered(key, 1, 0);
        const int wheel = GetMouse(0)->GetWheel();
        // There is only one control, so each focus key or wheel turn simply brings the cursor to
        // it.
        if (moved || wheel == Korvo::kWheelDown || wheel == Korvo::kWheelUp) close_->MoveCursorToCenter(0);
    }
    return 0;
}

int CTaskPosition::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (CTask* adv = GetApp()->FindTask("ADV"); adv && adv != this) adv->Render();
    // Init fails unless all the sprites exist, so this one pointer stands for the set. Draw order
    // matters: the chart covers the close button, and the pin stays on top of the marker and
    // ripple.
    if (close_) {
        close_->Render();
        chart_->Render();
        picture_->Render();
        marker_->Render();
        ripple_->Render();
        pin_->Render();
    }
    DrawFps();
    return 0;
}

}  // namespace Tavimora
