/*
 * Runs a button as a small state machine over three images laid on one another: off, over and on.
 * Each Update first lets the current state (idle, hover or pressed) test its image and start the
 * fades, then updates all images, so a change shows in the same frame. The tests therefore read
 * what the images recorded in the previous Update. The button's own fade is handed to the images
 * as an opacity, which leaves their cross-fades between states undisturbed. A click is reported
 * for one Update only.
 */
#include "gamelib/sprite_button.h"

#include "app/app.h"
#include "gamelib/sound.h"
#include "gamelib/sprite_mask.h"
#include "gamelib/sprite_null.h"

namespace Tavimora::Gamelib {

namespace {
constexpr unsigned kClickCrossFadeMs = 64;
// The keys are bits, so several images can be picked with one mask. The label is absent because it
// takes no input.
constexpr int kStateKeys[] = {kButtonOff, kButtonOver, kButtonOn};
}  // namespace

CSpriteButton::CSpriteButton(CApp* app) : CAppObject(app) {
    // Placeholders give every state an object from the start, so the loops and state steps can run
    // before any image is set.
    for (int key : kStateKeys) sprites_[key] = new CSpriteNull();
    fade_.Reset();
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
}

CSpriteButton::~CSpriteButton() {
    for (auto& [key, sprite] : sprites_) SafeRelease(sprite);
    SafeRelease(label_);
    SafeRelease(overSound_);
    SafeRelease(pushSound_);
    SafeRelease(clickSound_);
}

// A null texture is refused before anything is released, so the old images survive it. If an image
// cannot be created, the new ones stay in the map and the call returns -1.
int CSpriteButton::Create(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& off,
                          const Rect<float>& over, const Rect<float>& on, int pixelHitTest) {
    if (!texture) return -1;
    for (auto& [key, sprite] : sprites_) SafeRelease(sprite);
    sprites_[kButtonOff] = new CSprite(GetApp(), texture, position, off, 1, pixelHitTest);
    sprites_[kButtonOver] = new CSprite(GetApp(), texture, position, over, 1, pixelHitTest);
    sprites_[kButtonOn] = new CSprite(GetApp(), texture, position, on, 1, pixelHitTest);
    for (auto& [key, sprite] : sprites_) {
        if (sprite->Create() < 0) return -1;
    }
    return 0;
}

// The new sprite starts with default settings: clip rectangle, mask, forced input and the like are
// not carried over from the one it replaces and have to be set again. The opacity is handed over
// by the next Update.
int CSpriteButton::SetStateSprite(int key, Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect,
                                  int pixelHitTest) {
    if (!texture) return -1;
    CSprite* sprite = nullptr;
    if (key == kButtonLabel) {
        SafeRelease(label_);
        // Created with hit testing off, so the label does not take the pointer from the images.
        label_ = sprite = new CSprite(GetApp(), texture, position, rect, 0, 0);
    } else {
        auto it = sprites_.find(key);
        if (it != sprites_.end()) SafeRelease(it->second);
        sprites_[key] = sprite = new CSprite(GetApp(), texture, position, rect, 1, pixelHitTest);
    }
    if (sprite->Create() < 0) return -1;
    if (key == kButtonOff) sprite->Fade(1000, 0, 0, 0, 0);
    return 0;
}

int CSpriteButton::SetOffSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect,
                                int pixelHitTest) {
    return SetStateSprite(kButtonOff, texture, position, rect, pixelHitTest);
}

int CSpriteButton::SetOverSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect,
                                 int pixelHitTest) {
    return SetStateSprite(kButtonOver, texture, position, rect, pixelHitTest);
}

int CSpriteButton::SetOnSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect,
                               int pixelHitTest) {
    return SetStateSprite(kButtonOn, texture, position, rect, pixelHitTest);
}

int CSpriteButton::SetLabelSprite(Korvo::ITexture* texture, Point2D<int> position, const Rect<float>& rect) {
    return SetStateSprite(kButtonLabel, texture, position, rect, 0);
}

void CSpriteButton::PlaySound(CSound* sound) {
    if (sound) sound->Play();
}

// The pointer has just come onto the off image: the hit test finds it there, and the image's own update has
// counted it for one frame at most (none when it came in this very frame, before the images are updated).
int CSpriteButton::PointerArrived() {
    CSprite* off = Image(kButtonOff);
    return off->HitTest(0) && off->GetHoverFrames() <= 1 ? 1 : 0;
}

void CSpriteButton::IdleStep() {
    Image(kButtonOver)->SetVisible(0);
    Image(kButtonOn)->SetVisible(0);
    // A pointer that has rested on the off image for two frames or more does not count as
    // arriving, and the button stays idle until it leaves and returns or ResetHover is called.
    if (!PointerArrived()) return;
    Arm(kButtonOver);
    FadeIn(kButtonOver);
    if (fadeTime_ == 0) Image(kButtonOver)->SetVisible(1);
    PlaySound(overSound_);
    if (hideOffOnOver_) FadeOut(kButtonOff);
    // Set before HoverStep, which may move on to pressed or back to idle; setting it afterwards
    // would undo that.
    state_ = kStateHover;
    // A push in the frame the pointer arrives presses the button at once: the click a quick player makes
    // while the pointer lands is not lost.
    HoverStep();
}

void CSpriteButton::HoverStep() {
    // Must come before the hit test, because a hidden sprite is not hit and the button would fall
    // back to idle.
    Image(kButtonOver)->SetVisible(1);
    if (!Image(kButtonOver)->HitTest(0)) {
        FadeIn(kButtonOff);
        FadeOut(kButtonOver);
        state_ = kStateIdle;
    } else if (Image(kButtonOver)->IsPushed(1)) {
        Image(kButtonOver)->SetVisible(0);
        Image(kButtonOn)->SetVisible(1);
        ShowAtOnce(kButtonOn);
        PlaySound(pushSound_);
        state_ = kStatePressed;
    }
}

void CSpriteButton::PressedStep() {
    // Leaving the image cancels the press without a click, unless releaseAnywhere_ keeps the
    // button waiting for the release.
    if (!Image(kButtonOn)->HitTest(0) && !releaseAnywhere_) {
        FadeIn(kButtonOff);
        FadeOut(kButtonOn);
        state_ = kStateIdle;
    } else if (Image(kButtonOn)->IsClicked(releaseAnywhere_ ? 0 : 1) || Image(kButtonOn)->IsEnterReleased()) {
        // (A Return tap shorter than a frame pressed it: the key reads let go, never held, in the next frame.)
        Arm(kButtonOver);
        if (fadeTime_ == 0) {
            ShowAtOnce(kButtonOver);
            Image(kButtonOver)->SetVisible(1);
            HideAtOnce(kButtonOn);
        } else {
            // The cross-fade after a click has its own fixed duration; fadeTime_ only decides
            // whether there is one.
            Image(kButtonOver)->Fade(1000, kClickCrossFadeMs, 0, 0, 0);
            Image(kButtonOn)->Fade(0, kClickCrossFadeMs, 0, 0, 0);
        }
        PlaySound(clickSound_);
        clicked_ = 1;
        // Back to hover even if the pointer is elsewhere: the next HoverStep tests it and drops to
        // idle if needed.
        state_ = kStateHover;
    }
}

int CSpriteButton::Update() {
    // Cleared even when the button is disabled, so a click has to be read before the next Update.
    clicked_ = 0;
    // Either flag stops the state machine, while fades and images below keep running. Sounds
    // depend on active_ alone.
    if (enabled_ && active_) {
        switch (state_) {
            case kStateIdle: IdleStep(); break;
            case kStateHover: HoverStep(); break;
            case kStatePressed: PressedStep(); break;
            default: break;
        }
    }
    int busy = fade_.Update();
    // The opacity multiplies each image's own fade: a button at 0.5 shows an image faded to 0.4 at
    // 0.2.
    const float opacity = *fade_.GetCurrent();
    for (auto& [key, sprite] : sprites_) {
        sprite->SetOpacity(opacity);
        busy |= sprite->Update();
    }
    if (label_) {
        label_->SetOpacity(opacity);
        busy |= label_->Update();
    }
    if (active_) {
        for (CSound* sound : {overSound_, pushSound_, clickSound_}) {
            if (sound) sound->Update();
        }
    }
    return busy;
}

// The order is the stacking: the label lies above the off image but beneath the over and on
// images.
void CSpriteButton::Render() {
    Image(kButtonOff)->Render();
    if (labelShown_ && label_) label_->Render();
    Image(kButtonOver)->Render();
    Image(kButtonOn)->Render();
}

// Hidden or fully faded images report no hit, so asking all three works in any state.
int CSpriteButton::HitTest(int firstFrameOnly) {
    int hit = 0;
    for (int key : {kButtonOn, kButtonOver, kButtonOff}) hit |= Image(key)->HitTest(firstFrameOnly) ? 1 : 0;
    return hit;
}

int CSpriteButton::IsPushed(int mode) {
    int pushed = 0;
    for (int key : {kButtonOn, kButtonOver, kButtonOff}) pushed |= Image(key)->IsPushed(mode) ? 1 : 0;
    return pushed;
}

// The mask selects among the images; the label is coloured whatever the mask says. Move and Scale
// treat it the same way.
void CSpriteButton::SetColor(float r, float g, float b, int mask) {
    for (auto& [key, sprite] : sprites_) {
        if (key & mask) sprite->SetColor(r, g, b);
    }
    if (label_) label_->SetColor(r, g, b);
}

void CSpriteButton::SetForceInput(int on) {
    for (int key : kStateKeys) Image(key)->SetForceInput(on);
}

void CSpriteButton::DetachFromTask() {
    for (int key : kStateKeys) Image(key)->DetachFromTask();
}

// The button takes its own reference, released on replacement or destruction. A null sound only
// drops the held one.
void CSpriteButton::ReplaceSound(CSound*& held, CSound* sound) {
    SafeRelease(held);
    if (sound) {
        sound->AddRef();
        held = sound;
    }
}

void CSpriteButton::SetOverSound(CSound* sound) { ReplaceSound(overSound_, sound); }
void CSpriteButton::SetPushSound(CSound* sound) { ReplaceSound(pushSound_, sound); }
void CSpriteButton::SetClickSound(CSound* sound) { ReplaceSound(clickSound_, sound); }

// The label is brought to the current opacity at once, so a Render before the next Update does not
// draw it with an old one.
void CSpriteButton::ShowLabel(int show) {
    labelShown_ = show;
    if (label_) {
        label_->SetOpacity(*fade_.GetCurrent());
        label_->Update();
    }
}

// Each image takes its own reference to the mask, and only if it already has an engine object.
void CSpriteButton::SetMaskSprite(CSpriteMask* mask) {
    for (int key : kStateKeys) Image(key)->SetMaskSprite(mask);
}

void CSpriteButton::SetOrigin(const Korvo::Point2D<float>& origin) {
    for (auto& [key, sprite] : sprites_) sprite->SetOrigin(origin);
}

void CSpriteButton::SetClipRect(const Rect<int>& rect) {
    for (int key : kStateKeys) Image(key)->SetClipRect(rect);
}

// Fades the button as a whole, in thousandths. A duration of 0 pushes the value to the images at
// once; otherwise Update passes on each step, starting from the present value.
void CSpriteButton::Fade(unsigned alpha, unsigned duration, int easing) {
    const float target = static_cast<float>(alpha) / 1000.0f;
    if (duration == 0) {
        fade_.Reset();
        fade_.SetCurrent(target);
        for (auto& [key, sprite] : sprites_) {
            sprite->SetOpacity(target);
            sprite->Update();
        }
        return;
    }
    CApp* app = GetApp();
    fade_.Init(duration, app ? app->GetTime() : GetAppTime(), easing, 0);
    const float from = *fade_.GetCurrent();
    fade_.SetFrom(from);
    fade_.SetTo(target);
    if (target != from) fade_.SetPlaying(1);
}

void CSpriteButton::Move(int x, int y, unsigned duration, int easing, int mask) {
    for (auto& [key, sprite] : sprites_) {
        if (key & mask) sprite->Move(x, y, duration, easing, 0, 0);
    }
    if (label_) label_->Move(x, y, duration, easing, 0, 0);
}

void CSpriteButton::Scale(float sx, float sy, unsigned duration, int easing, int mask) {
    for (auto& [key, sprite] : sprites_) {
        if (key & mask) sprite->Scale(sx, sy, duration, easing, 0, 0);
    }
    if (label_) label_->Scale(sx, sy, duration, easing, 0, 0);
}

// The pointer is lent without a reference and goes stale when that image is replaced. An unknown
// key or an unset label gives null.
CSprite* CSpriteButton::GetStateSprite(int key) {
    if (key == kButtonLabel) return label_;
    auto it = sprites_.find(key);
    return it == sprites_.end() ? nullptr : it->second;
}

// Takes the count back to zero, so a pointer already resting on the button counts as arriving
// again.
void CSpriteButton::ResetHover() {
    for (auto& [key, sprite] : sprites_) sprite->ResetHover();
}

void CSpriteButton::MoveCursorToCenter(int force) { Image(kButtonOff)->MoveCursorToCenter(force); }

void CSpriteButton::SetAlphaThreshold(int threshold) {
    for (auto& [key, sprite] : sprites_) sprite->SetAlphaThreshold(threshold);
}

// Either way the button returns to its idle look, and a press in progress is dropped without a
// click. With hit testing off, the images also stop requesting the cursor.
void CSpriteButton::SetActive(int active) {
    active_ = active;
    for (auto& [key, sprite] : sprites_) sprite->SetHitEnabled(active);
    ShowAtOnce(kButtonOff);
    HideAtOnce(kButtonOver);
    HideAtOnce(kButtonOn);
    state_ = kStateIdle;
}

void CSpriteButton::SetPixelHitTest(int on) {
    for (auto& [key, sprite] : sprites_) sprite->SetPixelHitTest(on);
}

void CSpriteButton::SetCursorChange(int on) {
    for (auto& [key, sprite] : sprites_) sprite->SetCursorChange(on);
}

int CSpriteButton::IsMoving() {
    int moving = 0;
    for (auto& [key, sprite] : sprites_) moving |= sprite->IsMoving();
    return moving;
}

int CSpriteButton::IsScaling() {
    int scaling = 0;
    for (auto& [key, sprite] : sprites_) scaling |= sprite->IsScaling();
    return scaling;
}

// Rebuilds the map from nothing. Of several rows with the same name the first is kept, because
// emplace does not overwrite.
void BuildAtlasMap(const AtlasRow* rows, unsigned count, std::map<std::string, AtlasRow>& out) {
    out.clear();
    for (unsigned i = 0; i < count; ++i) out.emplace(rows[i].name, rows[i]);
}

}  // namespace Tavimora::Gamelib
