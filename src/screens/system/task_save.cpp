/*
 * Runs a two-button prompt as a small state machine over one moving mask. Init loads the sheet and
 * builds the sprites, Update takes phase_ from wipe-in through choosing to wipe-out, and WipeOut
 * starts the closing move for either button. saveChosen_ carries the choice across that move, and
 * end_ is set once the mask is at rest again. The strip, the question and the buttons share mask_,
 * so moving it alone reveals or hides them together.
 */
#include "screens/system/task_save.h"

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"
#include "screens/focus_keys.h"
#include "screens/system/order_sheet.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds and strips alike.
namespace SaveScreen {

constexpr const char* kHoverSound = "media/sound/se/se_sys_order_over.ogg";
constexpr int kStripY = 216;

}  // namespace SaveScreen

constexpr unsigned kWipeInMs = 250, kWipeOutMs = 200;
constexpr int kEaseIn2 = 1;

}  // namespace

CTaskSave::CTaskSave(CApp* app) : CTask(app) {
    SetName("SAVE");
    SetUpdateAll(1);
}

CTaskSave::~CTaskSave() { Term(); }

int CTaskSave::Init() {
    CopyAdvCamera();
    if (LoadTexture(kTextureKey, kOrderSheetPath) < 0) return -1;
    CApp* app = GetApp();
    hoverSound_ = CreateSound(app->AllocSoundId(), SaveScreen::kHoverSound, 10);
    if (!hoverSound_) return -1;
    hoverSound_->SetType(Gamelib::kSoundEffect);

    // The mask starts one strip width to the right, at x 1024; Update moves it to 0 and WipeOut on
    // to -1024.
    mask_ = CreateMaskSprite(kTextureKey, {1024, SaveScreen::kStripY}, Rect<int>(0, 145, 1024, 145));
    strip_ = CreateSpriteByKey(kTextureKey, {0, SaveScreen::kStripY}, Rect<int>(0, 0, 1024, 145));
    question_ = CreateSpriteByKey(kTextureKey, {313, 268}, Rect<int>(500, 290, 398, 35));
    saveButton_ = CreateButton(kTextureKey, {404, 306}, Rect<int>(604, 325, 104, 33), Rect<int>(897, 356, 104, 33),
                               Rect<int>(708, 325, 104, 33), 1);
    cancelButton_ = CreateButton(kTextureKey, {517, 306}, Rect<int>(898, 290, 104, 33),
                                 Rect<int>(500, 325, 104, 33), Rect<int>(898, 323, 104, 33), 1);
    if (!mask_ || !strip_ || !question_ || !saveButton_ || !cancelButton_) return -1;
    for (Gamelib::CSpriteButton* button : {saveButton_, cancelButton_}) {
        button->SetOverSound(hoverSound_);
        button->SetMaskSprite(mask_);
    }
    strip_->SetMaskSprite(mask_);
    question_->SetMaskSprite(mask_);
    question_->Update();
    // Update leaves the buttons alone until the mask has come to rest, so they get their first
    // update here.
    saveButton_->Update();
    cancelButton_->Update();
    saveChosen_ = 0;
    phase_ = kWipeIn;
    end_ = 0;
    return 0;
}

// Also runs from the destructor, perhaps a second time or after an Init that stopped halfway, so
// the texture is released only if it is still found under its key.
void CTaskSave::Term() {
    SafeRelease(mask_);
    SafeRelease(strip_);
    SafeRelease(question_);
    SafeRelease(saveButton_);
    SafeRelease(cancelButton_);
    SafeRelease(hoverSound_);
    if (CApp* app = GetApp(); app && app->FindTexture(kTextureKey)) ReleaseTexture(kTextureKey);
}

void CTaskSave::WipeOut() {
    mask_->MaskMove(-1024, SaveScreen::kStripY, kWipeOutMs, kEaseIn2, 0);
    GetApp()->PlaySystemSe("se_sys_order_click");
    phase_ = kWipeOut;
}

int CTaskSave::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (!mask_) return 0;
    // This pass only starts the move; the choosing branch then waits for IsMoving to turn false,
    // so no click counts during the wipe.
    if (phase_ == kWipeIn) {
        mask_->MaskMove(0, SaveScreen::kStripY, kWipeInMs, kEaseIn2, 0);
        phase_ = kChoosing;
    } else if (phase_ == kChoosing && !mask_->IsMoving()) {
        saveButton_->Update();
        cancelButton_->Update();
        if (saveButton_->IsClicked()) {
            saveChosen_ = 1;
            WipeOut();
        } else if (cancelButton_->IsClicked()) {
            WipeOut();
        } else {
            bool moved = false;
            for (int key : kFocusKeys) moved = moved || IsKeyTriggered(key, 1, 0);
            const int wheel = GetMouse(0)->GetWheel();
            if (moved || wheel == Korvo::kWheelDown || wheel == Korvo::kWheelUp) {
                // Whichever key or wheel direction it was, the cursor hops from save to cancel,
                // and from anywhere else to save.
                if (saveButton_->HitTest(0)) {
                    cancelButton_->MoveCursorToCenter(0);
                } else {
                    saveButton_->MoveCursorToCenter(0);
                }
            }
        }
    } else if (phase_ == kWipeOut && !mask_->IsMoving()) {
        // CTaskSaveLoad::Init reads the save mode for its title, so the mode has to be set before
        // that Init runs.
        if (saveChosen_) {
            GetApp()->RequestTask("SAVELOAD");
            GetApp()->GetAppState()->SetSaveMode(1);
        }
        phase_ = kWipeIn;
        end_ = 1;
    }
    mask_->Update();
    strip_->Update();
    question_->Update();
    return 0;
}

int CTaskSave::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    // The story is drawn first, beneath the strip. The test against this keeps the task from
    // calling its own Render without end.
    if (CTask* adv = GetApp()->FindTask("ADV"); adv && adv != this) adv->Render();
    if (mask_) {
        mask_->Render();
        strip_->Render();
        question_->Render();
        saveButton_->Render();
        cancelButton_->Render();
    }
    DrawFps();
    return 0;
}

}  // namespace Tavimora
