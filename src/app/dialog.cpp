/*
 * Runs the application's modal question box: one picture sheet supplies a backdrop, a message per
 * kind and the OK, YES and NO buttons. Init builds everything hidden; Open only records the kind
 * and restarts the phases, and Update does the rest: fade in, wait for an answer, then fade out
 * and publish it. A yes to quitting or returning to the title takes another path, a fade of the
 * whole screen that ends in a request flag on the application state. The answer is held in
 * pendingAnswer_ until the closing fade is over, so callers see it in answer_ only then.
 */
#include "app/dialog.h"
#include "korvo/input.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog_atlas.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"

namespace Tavimora {

namespace {

constexpr unsigned kFadeInMs = 150;
constexpr unsigned kFadeOutMs = 100;
constexpr unsigned kScreenFadeMs = 300;
constexpr unsigned kKeyRepeatMs = 150;
constexpr int kFocusKeys[] = {Korvo::Key::Left, Korvo::Key::Right, Korvo::Key::Up, Korvo::Key::Down, Korvo::Key::Tab};

constexpr const char* kBackdrop = "右クリックベース";
constexpr const char* kPedestal = "台座";
constexpr Point2D<int> kBackdropAt{247, 30};
constexpr Point2D<int> kPedestalAt{372, 140};
constexpr Point2D<int> kMessageAt{406, 183};

// The message picture of each kind.
const struct {
    int kind;
    const char* image;
} kMessages[] = {
    {kDialogQuit, "txt_ゲーム終了"},      {kDialogBackToTitle, "txt_タイトル"},
    {kDialogSave, "txt_セーブ"},          {kDialogSaveFinished, "txt_セーブ完了"},
    {kDialogOverwrite, "txt_上書き保存"}, {kDialogConfirmSave, "txt_セーブ確認"},
    {kDialogLoad, "txt_ロード"},          {kDialogRetakeShoot, "txt_撮影をやり直す"},
    {kDialogDefaults, "txt_デフォルト"},  {kDialogDressUp, "txt_コーディネイト"},
    {kDialogCostumeInUse, "txt_衣装重複"},
};

// YES and NO share a row at x 394 and 514, and OK, shown without them, sits midway at 454. Each
// clickSound must be a name in kSounds, since Init looks the sound up by it.
const struct {
    const char* name;
    const char* off;
    const char* over;
    const char* on;
    Point2D<int> at;
    const char* clickSound;
} kButtons[] = {
    {"OK", "bt_OK_off", "bt_OK_over", "bt_OK_on", {454, 291}, "yes"},
    {"YES", "bt_はいoff", "bt_はいover", "bt_はいon", {394, 291}, "yes"},
    {"NO", "bt_いいえoff", "bt_いいえover", "bt_いいえon", {514, 291}, "no"},
};

const struct {
    const char* name;
    const char* path;
} kSounds[] = {
    {"over", "media/sound/se/se_sys_dialog_over.ogg"},
    {"yes", "media/sound/se/se_sys_dialog_click_yes.ogg"},
    {"no", "media/sound/se/se_sys_dialog_click_no.ogg"},
};

const AtlasRow* FindRow(const std::string& name) {
    for (const AtlasRow& row : kDialogAtlas) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

Rect<float> RowRect(const std::string& name) {
    const AtlasRow* row = FindRow(name);
    return row ? Rect<float>(float(row->x), float(row->y), float(row->w), float(row->h)) : Rect<float>();
}

// 0 means that no message uses the picture; Init relies on this, and Open takes kind 0 as closing.
int KindOfImage(const std::string& name) {
    for (const auto& m : kMessages) {
        if (name == m.image) return m.kind;
    }
    return 0;
}

}  // namespace

// messages_ is not released here because it points at sprites that sprites_ already owns. The
// sheet goes last, after the sprites and buttons made from it.
CAppDialog::~CAppDialog() {
    for (auto& [name, sprite] : sprites_) SafeRelease(sprite);
    for (auto& [name, button] : buttons_) SafeRelease(button);
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    SafeRelease(sheet_);
}

Gamelib::CSprite* CAppDialog::Sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

Gamelib::CSpriteButton* CAppDialog::Button(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// Returns -1 with nothing built when the sheet is missing. A button that cannot be made is only
// reported, and the dialog carries on.
int CAppDialog::Init() {
    Korvo::IGraphics* graphics = app_ ? app_->GetGraphics() : nullptr;
    sheet_ = graphics ? graphics->LoadTexture(kDialogSheetPath, 1, 0) : nullptr;
    if (!sheet_) {
        std::fprintf(stderr, "tavimora: the dialog sheet %s cannot be loaded\n", kDialogSheetPath);
        return -1;
    }
    // The pictures belong to no task and take their input as the application gives it, like everything the
    // application owns.
    for (const AtlasRow& row : kDialogAtlas) {
        // Button pictures get no sprite of their own; the three buttons below take their off, over
        // and on areas straight from the atlas.
        if (row.name.find("bt_") != std::string::npos) continue;
        auto* sprite = new Gamelib::CSprite(app_, sheet_, Point2D<int>(0, 0), RowRect(row.name), 0, 0);
        sprites_[row.name] = sprite;
        sprite->DetachFromTask();
        sprite->Create();
        sprite->Fade(0, 0, 0, 0, 0);
        sprite->SetForceInput(1);
        if (row.name.find("txt_") != std::string::npos) {
            sprite->Move(kMessageAt.x, kMessageAt.y, 0, 0, 0, 0);
            if (const int kind = KindOfImage(row.name)) messages_[kind] = sprite;
        }
    }
    if (Gamelib::CSprite* backdrop = Sprite(kBackdrop)) backdrop->Move(kBackdropAt.x, kBackdropAt.y, 0, 0, 0, 0);
    if (Gamelib::CSprite* pedestal = Sprite(kPedestal)) pedestal->Move(kPedestalAt.x, kPedestalAt.y, 0, 0, 0, 0);
    for (const auto& b : kButtons) {
        auto* button = new Gamelib::CSpriteButton(app_);
        buttons_[b.name] = button;
        if (button->Create(sheet_, b.at, RowRect(b.off), RowRect(b.over), RowRect(b.on), 0) < 0) {
            std::fprintf(stderr, "tavimora: the dialog button %s cannot be made\n", Os::ConsoleText(b.name).c_str());
        }
        button->DetachFromTask();
        button->SetForceInput(1);
        button->Fade(0, 0, 0);
    }
    for (const auto& s : kSounds) {
        // app_ cannot be null from here on: without it there is no sheet and Init has already
        // returned.
        const int id = app_->AllocSoundId();
        auto* sound = new Gamelib::CSound(app_, s.name, id);
        sounds_[s.name] = sound;
        sound->Load(id, 1.0f, s.path, Gamelib::kSoundVoices);
        sound->SetType(Gamelib::kSoundEffect);
    }
    // Wiring waits until both maps are filled. OK and YES share the "yes" sound.
    for (const auto& b : kButtons) {
        Gamelib::CSpriteButton* button = buttons_[b.name];
        button->SetOverSound(sounds_["over"]);
        button->SetClickSound(sounds_[b.clickSound]);
    }
    return 0;
}

// Returns 0 when accepted and -1 when refused. Kind 0 closes the current question and is the one
// kind accepted while another is open, but the dialog lock stops it too. The reset lock bars only
// the return to the title. Nothing is drawn or faded here; the next Update does that.
int CAppDialog::Open(int kind) {
    CAppState* state = app_ ? app_->GetAppState() : nullptr;
    if (state && state->IsDialogLocked()) return -1;
    if (kind == kDialogBackToTitle && state && state->IsGameResetLocked()) return -1;
    if (kind != 0 && IsOpen()) return -1;
    openKind_ = kind_ = kind;
    answer_ = kAnswerNone;
    focus_.clear();
    phase_ = kPhaseOpening;
    phaseStart_ = app_ ? app_->GetTime() : 0;
    // An answer accepted for an earlier question (closed with kind 0 before its closing phase ended) must
    // not answer this one.
    pendingAnswer_ = kAnswerNone;
    return 0;
}

void CAppDialog::HideAll(unsigned duration) {
    for (auto& [name, sprite] : sprites_) sprite->Fade(0, duration, 0, 0, 0);
    for (auto& [name, button] : buttons_) button->Fade(0, duration, 0);
}

// The save-finished notice has a single way out, its OK button; Escape and the right mouse button
// count as NO for the other kinds only. YES is tested first, so it wins when both come in the same
// frame.
int CAppDialog::ReadAnswer() {
    if (kind_ == kDialogSaveFinished) {
        Gamelib::CSpriteButton* ok = Button("OK");
        return ok && ok->IsClicked() ? kAnswerOk : kAnswerNone;
    }
    Gamelib::CSpriteButton* yes = Button("YES");
    Gamelib::CSpriteButton* no = Button("NO");
    if (yes && yes->IsClicked()) return kAnswerYes;
    Korvo::IKeyboard* keyboard = app_->GetKeyboard(1);
    Korvo::IMouse* mouse = app_->GetMouse(1);
    if ((no && no->IsClicked()) || (keyboard && keyboard->GetKeyState(Korvo::Key::Escape, Korvo::kKeyPushed)) ||
        (mouse && mouse->GetRightButton() == Korvo::kButtonPushed)) {
        return kAnswerNo;
    }
    return kAnswerNone;
}

// Any focus key or wheel turn steps to the other button, whatever its direction, and one call
// makes at most one step. With no focus yet the first step goes to YES, the next to NO, then back
// to YES.
void CAppDialog::MoveFocus() {
    bool move = false;
    for (int key : kFocusKeys) {
        if (app_->KeyGate(key, Korvo::kKeyHeld, kKeyRepeatMs, 1)) {
            move = true;
            break;
        }
    }
    Korvo::IMouse* mouse = app_->GetMouse(1);
    const int wheel = mouse ? mouse->GetWheel() : Korvo::kWheelNone;
    if (wheel == Korvo::kWheelDown || wheel == Korvo::kWheelUp) move = true;
    if (!move) return;
    if (kind_ == kDialogSaveFinished) {
        if (Gamelib::CSpriteButton* ok = Button("OK")) ok->MoveCursorToCenter(1);
    } else if (focus_.empty() || focus_ == "NO") {
        if (Gamelib::CSpriteButton* yes = Button("YES")) yes->MoveCursorToCenter(1);
        focus_ = "YES";
    } else {
        if (Gamelib::CSpriteButton* no = Button("NO")) no->MoveCursorToCenter(1);
        focus_ = "NO";
    }
}

// The phase checks follow one another, so a call may pass through several of them. A question
// first updated at time 1000 takes answers from 1150; one given at 2000 is published at the first
// update from 2100 on.
void CAppDialog::Update() {
    if (!IsOpen() || !app_) return;
    CAppState* state = app_->GetAppState();
    const unsigned now = app_->GetTime();
    app_->SetCursorVisible(1, 1);

    if (phase_ == kPhaseOpening && answer_ == kAnswerNone) {
        // Clears whatever an earlier question left visible before this one's pictures fade in.
        HideAll(0);
        for (Gamelib::CSprite* sprite : {Sprite(kBackdrop), Sprite(kPedestal)}) {
            if (sprite) sprite->Fade(1000, kFadeInMs, 0, 0, 0);
        }
        auto message = messages_.find(openKind_);
        if (message != messages_.end()) message->second->Fade(1000, kFadeInMs, 0, 0, 0);
        for (const char* name : {"OK", "YES", "NO"}) {
            // Both sides must agree: the save-finished kind shows OK alone, and every other kind
            // shows YES and NO without OK.
            const bool shown = (openKind_ == kDialogSaveFinished) == (std::string(name) == "OK");
            Gamelib::CSpriteButton* button = Button(name);
            if (button && shown) button->Fade(1000, kFadeInMs, 0);
        }
        // The wait is counted from this first update, not from Open, so the fade gets its full
        // time before input is read.
        phaseStart_ = now;
        phase_ = kPhaseWaiting;
    }
    if (phase_ == kPhaseWaiting && now - phaseStart_ >= kFadeInMs) {
        if (pendingAnswer_ == kAnswerNone) pendingAnswer_ = ReadAnswer();
        if (pendingAnswer_ != kAnswerNone) {
            app_->RequestCursor(kCursorArrow, 1);
            // These two answers leave the dialog's pictures up while the screen fades to black
            // over them.
            if ((kind_ == kDialogQuit || kind_ == kDialogBackToTitle) && pendingAnswer_ == kAnswerYes) {
                app_->Fade(kScreenFadeMs, 1, Color(0, 0, 0, 255), 1, 0);
                phase_ = kPhaseFadingOut;
            } else {
                HideAll(kFadeOutMs);
                phaseStart_ = now;
                phase_ = kPhaseClosing;
            }
        }
    }
    if (phase_ == kPhaseClosing && now - phaseStart_ >= kFadeOutMs) {
        // openKind_ is cleared as the answer appears, while kind_ still tells which question it
        // belongs to.
        answer_ = pendingAnswer_;
        openKind_ = 0;
        pendingAnswer_ = kAnswerNone;
        phase_ = kPhaseOpening;
    }
    if (phase_ == kPhaseFadingOut) {
        Gamelib::CSprite* fade = app_->GetFadeSprite();
        // A missing fade sprite counts as a finished fade, so the request is still made.
        if (!fade || !fade->IsFading()) {
            if (kind_ == kDialogBackToTitle) {
                if (state) state->SetRestartRequested(1);
            } else if (kind_ == kDialogQuit) {
                if (state) state->SetQuitRequested(1);
                if (Korvo::IWindow* window = app_->GetWindowHandle()) window->PostQuitMessage(0);
            }
            app_->RequestCursor(kCursorArrow, 1);
            pendingAnswer_ = kAnswerNone;
            phase_ = kPhaseOpening;
        }
    }
    if (IsOpen()) {
        MoveFocus();
        // The button under the cursor becomes the focus, so the next key step starts from it:
        // hovering YES and pressing a key leads to NO.
        for (const char* name : {"OK", "YES", "NO"}) {
            Gamelib::CSpriteButton* button = Button(name);
            if (button && button->HitTest(0)) {
                focus_ = name;
                break;
            }
        }
    }
    // Once a restart or quit is requested, the pictures and buttons are no longer updated.
    if (!(state && (state->IsRestartRequested() || state->IsQuitRequested()))) {
        for (auto& [name, sprite] : sprites_) sprite->Update();
        for (auto& [name, button] : buttons_) button->Update();
    }
}

// The order sets the layers: backdrop, pedestal, message, buttons. sprites_ is sorted by name, so
// looping over it would not give this order. Every message is rendered, and those not asked for
// stay faded to 0.
void CAppDialog::Render() {
    if (!IsOpen()) return;
    for (Gamelib::CSprite* sprite : {Sprite(kBackdrop), Sprite(kPedestal)}) {
        if (sprite) sprite->Render();
    }
    for (auto& [kind, sprite] : messages_) sprite->Render();
    for (auto& [name, button] : buttons_) button->Render();
}

// Unlike Open with kind 0, this ignores the dialog lock and hides the pictures at once, without
// waiting for an update.
void CAppDialog::Reset() {
    openKind_ = kind_ = 0;
    answer_ = kAnswerNone;
    pendingAnswer_ = kAnswerNone;
    phase_ = kPhaseOpening;
    HideAll(0);
}

}  // namespace Tavimora
