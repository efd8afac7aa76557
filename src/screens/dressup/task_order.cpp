/*
 * Runs the order sheet as a timed state machine over sprites that slide, fade or sit behind a
 * mask. Init loads the pictures, atlas, text and buttons and hides them; Update then moves state_
 * forward on elapsed time or on input, starts the tweens of the next stage and advances the
 * sprites. Render draws the same objects back to front under the same task lock. The sprites in
 * animated_ share fading, updating and release, while the strip with its question and buttons
 * hangs on stripMask_. The scenario's texture paths and text must be set before Init, and Term
 * releases whatever Init managed to load.
 */
#include "screens/dressup/task_order.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"
#include "gamelib/text.h"
#include "korvo/korvo.h"
#include "screens/focus_keys.h"
#include "screens/system/order_sheet.h"

namespace Tavimora {

namespace {

constexpr const char* kFolder = "media/cg/sys/cos/order/";
constexpr const char* kOverSound = "media/sound/se/se_sys_order_over.ogg";
constexpr const char* kClickSound = "se_sys_order_click";
// Also serves as the slide distance: added to or taken from a resting x, it moves a piece a whole
// sheet width aside.
constexpr int kSheetWidth = 1024;  // the atlas texture's width
constexpr int kStripY = 216;
constexpr int kEaseInOutQuad = 7;
constexpr int kAllStates = Gamelib::kButtonImages;

// Moves at once when the duration is 0, as every tween here does.
void Place(Gamelib::CSprite* sprite, int x, int y) { sprite->Move(x, y, 0, 0, 0, 0); }

}  // namespace

CTaskOrder::CTaskOrder(CApp* app) : CTask(app) { SetName(kName); }

// Inside a destructor the virtual call resolves to this class's Term.
CTaskOrder::~CTaskOrder() { Term(); }

// A sprite made here joins animated_, so it is hidden by Init, advanced by Update and released by
// Term with no further code. An empty path or a missing graphics object ends in the same message
// and null as a failed load.
Gamelib::CSprite* CTaskOrder::LoadPicture(const std::string& path, float x, float y) {
    CApp* app = GetApp();
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    Korvo::ITexture* texture = graphics && !path.empty() ? graphics->LoadTexture(path.c_str(), 1, 0) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "tavimora: ORDER: the picture \"%s\" cannot be loaded\n", Os::ConsoleText(path).c_str());
        return nullptr;
    }
    // Stored before the sprite is made, so Term releases the texture even when CreateSprite gives
    // null.
    textures_.push_back(texture);
    Gamelib::CSprite* sprite = CreateSprite(texture, {x, y}, Rect<int>(0, 0, -1, -1));
    if (sprite) animated_.push_back(sprite);
    return sprite;
}

// Returns -1 at the first required piece that is missing and leaves the pieces loaded so far to
// Term. Members are overwritten without a release, so a new opening needs Term to have run after
// the last one.
int CTaskOrder::Init() {
    CApp* app = GetApp();
    if (!app) return -1;
    // Set before the first load: Term does nothing while this is 0, and a failed Init still has
    // pieces to release.
    active_ = 1;
    CopyAdvCamera();
    end_ = 0;
    state_ = ORDER_ENTER;
    saveChosen_ = 0;
    stateTime_ = GetTime();

    // The captured picture is optional, so its absence does not fail Init. Its texture stays out
    // of textures_, because this task did not load it and must not release it there.
    if (Korvo::ITexture* captured = app->GetBackgroundTexture()) {
        background_ = CreateSprite(captured, {0, 0}, Rect<int>(0, 0, -1, -1));
        if (background_) animated_.push_back(background_);
    }
    const std::string folder = kFolder;
    if (!(episode_ = LoadPicture(episodeTexture_, 744, 96))) return -1;
    if (!(title_ = LoadPicture(titleTexture_, 118, 241))) return -1;
    if (!(filter_ = LoadPicture(folder + "filter.png", 0, 0))) return -1;
    if (!(shadow_ = LoadPicture(folder + "mask_shadow.png", 0, 96))) return -1;
    if (!(upperBand_ = LoadPicture(folder + "mask_up.png", 0, 0))) return -1;
    if (!(lowerBand_ = LoadPicture(folder + "mask_down.png", 0, 429))) return -1;
    if (LoadTexture(kTextureKey, kOrderSheetPath) < 0) {
        std::fprintf(stderr, "tavimora: ORDER: the sheet \"%s\" cannot be loaded\n", kOrderSheetPath);
        return -1;
    }
    // Set only after the load succeeded, so Term does not release a key that was never registered.
    keyRegistered_ = 1;
    sheet_ = CreateSpriteByKey(kTextureKey, {260, 192}, Rect<int>(0, 290, 500, 228));
    if (sheet_) animated_.push_back(sheet_);

    text_ = new Gamelib::CText(app, "system28", {446, 130}, -6, 0);
    text_->SetScale(0.9f);
    // The text rests 12 right of and 50 below the sheet's corner at 260,192; the slides in Update
    // keep that offset.
    text_->SetText(detailText_, {272, 242});
    text_->ShowAll();

    if (Gamelib::CSound* over = CreateSound(app->AllocSoundId(), kOverSound, 10)) sounds_["over"] = over;
    for (auto& [name, sound] : sounds_) sound->SetType(Gamelib::kSoundEffect);

    okButton_ = CreateButton(kTextureKey, {664, 383}, Rect<int>(812, 325, 85, 25), Rect<int>(500, 358, 85, 25),
                             Rect<int>(812, 350, 85, 25), 1);
    // The mask starts one strip width to the right, at x 1024. The strip, question and save
    // buttons stay at their final places and share this mask, so moving it to 0 shows them
    // together and moving it on to -1024 hides them.
    stripMask_ = CreateMaskSprite(kTextureKey, {1024, kStripY}, Rect<int>(0, 145, 1024, 145));
    strip_ = CreateSpriteByKey(kTextureKey, {0, kStripY}, Rect<int>(0, 0, 1024, 145));
    question_ = CreateSpriteByKey(kTextureKey, {313, 268}, Rect<int>(500, 290, 398, 35));
    saveButton_ = CreateButton(kTextureKey, {404, 306}, Rect<int>(604, 325, 104, 33), Rect<int>(897, 356, 104, 33),
                               Rect<int>(708, 325, 104, 33), 1);
    noSaveButton_ = CreateButton(kTextureKey, {517, 306}, Rect<int>(898, 290, 104, 33),
                                 Rect<int>(500, 325, 104, 33), Rect<int>(898, 323, 104, 33), 1);
    // One test for all the pieces made from the atlas, placed before the first of them is used
    // below.
    if (!sheet_ || !okButton_ || !stripMask_ || !strip_ || !question_ || !saveButton_ || !noSaveButton_) return -1;
    // The lookup is guarded because operator[] would add a null entry for a sound that was not
    // created.
    if (sounds_.count("over")) okButton_->SetOverSound(sounds_["over"]);
    okButton_->SetPushSound(app->FindSystemSe(kClickSound));
    strip_->SetMaskSprite(stripMask_);
    question_->SetMaskSprite(stripMask_);
    for (Gamelib::CSpriteButton* button : {saveButton_, noSaveButton_}) button->SetMaskSprite(stripMask_);
    // Update reaches the two save buttons only in ORDER_QUESTION, yet Render draws them from the
    // first frame, so they get one update here once their mask is set.
    question_->Update();
    saveButton_->Update();
    noSaveButton_->Update();

    // Everything in animated_ starts invisible and is faded up by its own state; only the
    // background is shown at once. The strip's pieces need no fade, as the mask covers them.
    for (Gamelib::CSprite* sprite : animated_) sprite->Fade(0, 0, 0, 0, 0);
    text_->Fade(0, 0, 0);
    okButton_->Fade(0, 0, 0);
    if (background_) background_->Fade(1000, 0, 0, 0, 0);
    return 0;
}

// Relies on the OrderSheetState values being consecutive in playing order. Restarting stateTime_
// makes elapsed count from the entry into the new state.
void CTaskOrder::Next(unsigned now) {
    stateTime_ = now;
    ++state_;
}

int CTaskOrder::KeyOrWheelMoved() {
    for (int key : kFocusKeys)
        if (IsKeyTriggered(key, 1, 0)) return 1;
    Korvo::IMouse* mouse = GetMouse(0);
    const int wheel = mouse ? mouse->GetWheel() : Korvo::kWheelNone;
    return wheel == Korvo::kWheelDown || wheel == Korvo::kWheelUp;
}

int CTaskOrder::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    if (!app || !okButton_) return 0;
    const unsigned now = GetTime();
    // Unsigned subtraction gives the right span even if the clock wraps: from 4294967196 to 100 it
    // is 200.
    const unsigned elapsed = now - stateTime_;
    switch (state_) {
        case ORDER_ENTER:
            // All three start 97 pixels outside their resting places: 0 - 97 = -97, 429 + 97 = 526
            // and 96 - 97 = -1. They fade up there and slide in during the next state.
            Place(upperBand_, 0, -97);
            Place(lowerBand_, 0, 526);
            Place(episode_, 744, -1);
            for (Gamelib::CSprite* sprite : {upperBand_, lowerBand_, episode_}) {
                sprite->Fade(0, 0, 0, 0, 0);
                sprite->Fade(1000, 300, 0, 0, 0);
            }
            Next(now);
            break;
        case ORDER_BANDS_IN:
            // The waits in these states match the tween the state before started, here the 300 ms
            // fade. Change a duration and its wait together.
            if (elapsed < 300) break;
            upperBand_->Move(0, 0, 200, 0, 0, 0);
            lowerBand_->Move(0, 429, 200, 0, 0, 0);
            episode_->Move(744, 96, 200, 0, 0, 0);
            Next(now);
            break;
        case ORDER_SHADOW_IN:
            if (elapsed < 200) break;
            shadow_->Fade(1000, 150, 0, 0, 0);
            filter_->Fade(1000, 150, 0, 0, 0);
            Next(now);
            break;
        case ORDER_TITLE_IN:
            if (elapsed < 150) break;
            title_->Fade(1000, 0, 0, 0, 0);
            Place(title_, kSheetWidth, 241);
            title_->Move(118, 241, 300, kEaseInOutQuad, 0, 0);
            Next(now);
            break;
        case ORDER_TITLE_WAIT:
            if (elapsed < 300) break;
            if (IsKeyDown(Korvo::Key::Return) || IsKeyDown(Korvo::Key::NumpadEnter) || app->IsLeftButtonPushed()) {
                // Minus its own width puts the title just past the left edge.
                const int width = title_->GetTexture() ? title_->GetTexture()->GetSize().x : 0;
                title_->Move(-width, 241, 200, 0, 0, 0);
                Next(now);
            }
            break;
        case ORDER_SHEET_IN:
            // Half of the title's 200 ms exit, so the sheet starts in while the title is still
            // leaving.
            if (elapsed < 100) break;
            sheet_->Fade(1000, 0, 0, 0, 0);
            // Sheet, button and text each start 1024 right of their resting x (1284 to 260, 1688
            // to 664, 1296 to 272) and share duration and easing, so they travel as one piece.
            Place(sheet_, 1284, 192);
            sheet_->Move(260, 192, 200, kEaseInOutQuad, 0, 0);
            okButton_->Fade(1000, 0, 0);
            okButton_->Move(1688, 383, 0, 0, kAllStates);
            okButton_->Move(664, 383, 200, kEaseInOutQuad, kAllStates);
            text_->Fade(1000, 0, 0);
            text_->Move(1296, 242, 0, 0);
            text_->Move(272, 242, 200, kEaseInOutQuad);
            Next(now);
            break;
        case ORDER_SHEET_WAIT:
            if (okButton_->IsClicked()) {
                sheet_->Move(-kSheetWidth, 192, 200, 0, 0, 0);
                // The button sits 404 right of the sheet and the text 12, so these targets keep
                // both in place on the sheet while it leaves to x -1024.
                okButton_->Move(404 - kSheetWidth, 383, 200, 0, kAllStates);
                text_->Move(12 - kSheetWidth, 242, 200, 0);
                Next(now);
            } else if (KeyOrWheelMoved()) {
                // Only OK leaves the sheet: keys and the wheel bring the pointer to it.
                okButton_->MoveCursorToCenter(0);
            }
            break;
        case ORDER_SHEET_OUT:
            if (elapsed < 200) break;
            stripMask_->MaskMove(0, kStripY, 250, 0, 0);
            Next(now);
            break;
        case ORDER_QUESTION:
            // This state waits for the mask itself instead of elapsed, so the buttons are not
            // updated while the strip is still sliding.
            if (stripMask_->IsMoving()) break;
            saveButton_->Update();
            noSaveButton_->Update();
            if (saveButton_->IsClicked() || noSaveButton_->IsClicked()) {
                // Recorded now, because the choice is acted on only after the strip has slid out.
                saveChosen_ = saveButton_->IsClicked();
                stripMask_->MaskMove(-1024, kStripY, 200, 0, 0);
                app->PlaySystemSe(kClickSound);
                Next(now);
            } else if (KeyOrWheelMoved()) {
                // Keys and wheel toggle between the two choices; with the pointer on neither, it
                // goes to the save button.
                if (saveButton_->HitTest(0)) {
                    noSaveButton_->MoveCursorToCenter(0);
                } else {
                    saveButton_->MoveCursorToCenter(0);
                }
            }
            break;
        case ORDER_QUESTION_OUT:
            if (stripMask_->IsMoving()) break;
            if (saveChosen_) {
                // Save mode is set before the screen that depends on it is requested.
                if (app->GetAppState()) app->GetAppState()->SetSaveMode(1);
                app->RequestTask("SAVELOAD");
                state_ = ORDER_SAVE_SCREEN;
                stateTime_ = now;
            } else {
                state_ = ORDER_ENTER;
                end_ = 1;
            }
            break;
        case ORDER_SAVE_SCREEN: {
            Gamelib::CSprite* fade = app->GetFadeSprite();
            // The save screen counts as closed once this task is on top again and no fade is
            // running; a missing fade sprite counts as no fade.
            if (app->GetTopTask() == this && !(fade && fade->IsFading())) {
                state_ = ORDER_ENTER;
                end_ = 1;
            }
            break;
        }
        default: break;
    }
    // Runs after the switch, so a tween started above gets its first update in the same call.
    // animated_ holds no null, since each push is guarded.
    for (Gamelib::CSprite* sprite : animated_) sprite->Update();
    text_->Update();
    okButton_->Update();
    stripMask_->Update();
    strip_->Update();
    question_->Update();
    return 0;
}

int CTaskOrder::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    BeginScene();
    RenderObjects();
    EndScene();
    if (okButton_) {
        // Drawing order is depth: the title and sheet slide over the background and filter, but
        // under the shadow, bands and episode picture drawn last.
        for (Gamelib::CSprite* sprite : {background_, filter_, title_, sheet_})
            if (sprite) sprite->Render();
        text_->Render();
        okButton_->Render();
        // The mask is drawn before the strip, question and buttons that use it.
        stripMask_->Render();
        strip_->Render();
        question_->Render();
        saveButton_->Render();
        noSaveButton_->Render();
        for (Gamelib::CSprite* sprite : {shadow_, upperBand_, lowerBand_, episode_})
            if (sprite) sprite->Render();
    }
    DrawFps();
    return 0;
}

void CTaskOrder::Term() {
    // A second Term (the destructor after the application's) finds nothing to release and fades nothing.
    if (!active_) return;
    active_ = 0;
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
    SafeRelease(okButton_);
    // animated_ is the list that releases these sprites; the named members are second pointers to
    // them and are cleared below so that none is left dangling.
    for (Gamelib::CSprite*& sprite : animated_) SafeRelease(sprite);
    animated_.clear();
    background_ = sheet_ = title_ = episode_ = filter_ = shadow_ = upperBand_ = lowerBand_ = nullptr;
    if (keyRegistered_) ReleaseTexture(kTextureKey);
    keyRegistered_ = 0;
    for (Korvo::ITexture* texture : textures_) texture->Release();
    textures_.clear();
    SafeRelease(stripMask_);
    SafeRelease(strip_);
    SafeRelease(question_);
    SafeRelease(saveButton_);
    SafeRelease(noSaveButton_);
    SafeRelease(text_);
    if (CApp* app = GetApp()) app->Fade(static_cast<unsigned>(-1), 0, Color(0, 0, 0, 255), 1, 0);
}

}  // namespace Tavimora
