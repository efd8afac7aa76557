/*
 * Runs the base node of the control tree and feeds it input. UiRootInput reads the input snapshot,
 * then either serves the control that holds the capture or hands the pointer to the root's
 * OnMouse, which turns it into hover, press, wheel and key calls; these reach the screen through
 * FireEvent. Update advances the position and alpha animations and pushes the results into the
 * sprites and texts, which Render then draws. The snapshot and the captured, focused and hovered
 * pointers are shared by all controls, so the destructor clears those that still point at it.
 */
#include "ui/ui_control.h"
#include "korvo/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "gamelib/sound.h"
#include "ui/sprite_ex.h"
#include "ui/text_ex.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace {

constexpr int kDoubleClickMs = 1000;
constexpr int kNoCandidate = 2048;

UiInput g_input{};

}  // namespace

CUiControl* CUiControl::captured_ = nullptr;
CUiControl* CUiControl::focused_ = nullptr;
CUiControl* CUiControl::hoveredOfFrame_ = nullptr;

UiInput& GetUiInput() { return g_input; }
CUiControl* GetHoveredControl() { return CUiControl::GetHovered(); }
CUiControl* GetFocusedControl() { return CUiControl::GetFocused(); }

// The parent must be a CUiParent, or the control is not registered as a child. resource_ is copied
// before AddSprite, which hands it to the new sprite. Without an image the size stays 0 by 0, so
// InRect fails everywhere until SetSize is called.
CUiControl::CUiControl(CUiControl* parent, const std::string& image, int x, int y) : parent_(parent) {
    alpha_.SetCurrent(1.0f);
    if (parent_) {
        resource_ = parent_->resource_;
        if (auto* p = dynamic_cast<CUiParent*>(parent_)) {
            p->AddChild(this);
        } else {
            std::fprintf(stderr, "ui: control \"%s\" was given a parent that cannot hold children\n",
                         Os::ConsoleText(image).c_str());
        }
    }
    if (!image.empty()) {
        AddSprite(0);
        SetName(image);
        SetImage(image, -1);
        const Rect<float> source = sprites_.front()->GetSourceRect();
        w_ = static_cast<int>(source.w);
        h_ = static_cast<int>(source.h);
    }
    SetPosition(x, y);
}

CUiControl::~CUiControl() {
    DeleteSprites();
    delete handler_;
    if (captured_ == this) captured_ = nullptr;
    if (focused_ == this) focused_ = nullptr;
    if (hoveredOfFrame_ == this) hoveredOfFrame_ = nullptr;
}

CApp* CUiControl::GetApp() const { return resource_ ? resource_->app : nullptr; }

CSpriteEx* CUiControl::AddSprite(int priority) {
    auto* sprite = new CSpriteEx(resource_);
    sprite->SetPriority(priority);
    sprites_.push_back(sprite);
    return sprite;
}

void CUiControl::SortSprites() {
    // Stable, so equal priorities keep the order of adding. The front element serves as the base
    // sprite, so an extra one must not sort below the base's 0.
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](CSpriteEx* a, CSpriteEx* b) { return a->GetPriority() < b->GetPriority(); });
}

void CUiControl::SetHandler(IUiEvent* handler, int mask) {
    delete handler_;
    handler_ = handler;
    mask_ = mask;
}

int CUiControl::FireEvent(int code) {
    // An event that nobody takes yields 1, which CUiInputControl::OnKeyDown reads as leave to go
    // on with its default action.
    if ((code & mask_) == 0 || !handler_) return 1;
    return handler_->Invoke(this, code);
}

int CUiControl::IsEnabled() {
    if (!enabled_) return 0;
    // With this flag set, a control in the middle of a fade takes no input, even at 999.
    if (enableAtFullAlpha_ && GetAlpha() != 1000) return 0;
    return parent_ ? parent_->IsEnabled() : 1;
}

int CUiControl::IsVisible() {
    if (!visible_) return 0;
    return parent_ ? parent_->IsVisible() : 1;
}

// Compares the new state with the last: 0 to 1 enters, 1 to 1 stays, 1 to 0 leaves, 0 to 0 does
// nothing. The callbacks run before hovered_ changes, so IsHovered still gives the old state
// inside them.
void CUiControl::SetHover(int hovered) {
    if (hovered_) {
        if (hovered == 0) {
            OnLeave();
        } else {
            OnStay();
        }
    } else if (hovered != 0) {
        OnEnter();
    }
    hovered_ = hovered;
    if (hovered != 0 && !hoveredOfFrame_) hoveredOfFrame_ = this;
}

int CUiControl::InRect(int x, int y) { return x >= 0 && x < w_ && y >= 0 && y < h_ ? 1 : 0; }

int CUiControl::HitTest(int x, int y) {
    CSpriteEx* base = GetBaseSprite();
    if (base->HasImage()) return rectHitTest_ ? InRect(x, y) : base->IsHit(x, y);
    return imagelessNotHit_ ? 0 : InRect(x, y);
}

void CUiControl::SetSize(int w, int h) {
    w_ = w;
    h_ = h;
    rectHitTest_ = 1;
}

int CUiControl::Update() {
    // Fired first, so that a move or fade made by the handler shows in the sprites this frame.
    FireEvent(UI_EVENT_UPDATE);
    position_.Update();
    alpha_.Update();
    FadeSpritesAndTexts();
    return 1;
}

void CUiControl::FadeSpritesAndTexts() {
    const Point2D<float> s = GetScreenPosition();
    const int alpha = GetAlpha();
    for (CSpriteEx* sprite : sprites_) {
        sprite->Place(s + sprite->GetLocalPosition(), 0);
        // Both alphas are in thousandths: a control at 500 with a sprite at 800 is drawn at 500 *
        // 800 / 1000 = 400.
        sprite->FadeAll(alpha * sprite->GetOwnAlpha() / 1000, 0, 0, 0);
        sprite->Update();
    }
    for (CTextEx* text : texts_) {
        const Point2D<float> offset = text->GetOffset();
        text->Move(static_cast<int>(s.x + offset.x), static_cast<int>(s.y + offset.y), 0, 0);
        text->Fade(static_cast<unsigned>(alpha * text->GetOwnAlpha() / 1000), 0, 0);
        text->Update();
    }
}

int CUiControl::Render() {
    // Sent to hidden controls as well; only the drawing depends on IsVisible.
    FireEvent(UI_EVENT_RENDER);
    if (IsVisible()) {
        for (CSpriteEx* sprite : sprites_) sprite->Render();
        for (CTextEx* text : texts_) text->Render();
    }
    return 1;
}

namespace {
unsigned EngineTime(CApp* app) {
    return app && app->GetCore() ? app->GetCore()->GetTime() : GetAppTime();
}
}  // namespace

void CUiControl::MoveTo(int x, int y, int ms, int easing) {
    const Point2D<float> target(static_cast<float>(x), static_cast<float>(y));
    // Zero ms jumps at once. Update makes the sprites follow and also fires UI_EVENT_UPDATE, so a
    // handler of that event must not call this with 0 ms, or the two would recurse.
    if (ms == 0) {
        position_.Reset();
        position_.SetCurrent(target);
        Update();
        return;
    }
    position_.Init(static_cast<unsigned>(ms), EngineTime(GetApp()), easing, 0);
    position_.SetFrom(*position_.GetCurrent());
    position_.SetTo(target);
    position_.SetPlaying(1);
}

void CUiControl::FadeTo(int alpha, int ms, int easing) {
    const float target = static_cast<float>(alpha) / 1000.0f;
    if (ms == 0) {
        alpha_.Reset();
        alpha_.SetCurrent(target);
        Update();
        return;
    }
    alpha_.Init(static_cast<unsigned>(ms), EngineTime(GetApp()), easing, 0);
    // Starting from the current value keeps a fade that interrupts another from jumping.
    alpha_.SetFrom(*alpha_.GetCurrent());
    alpha_.SetTo(target);
    alpha_.SetPlaying(1);
}

// Takes a point relative to the control's own corner and returns 1 on a hit. A disabled control
// counts as missed, so it also loses its hover.
int CUiControl::OnMouse(int x, int y) {
    if (!IsEnabled() || !InRect(x, y) || !HitTest(x, y)) {
        SetHover(0);
        return 0;
    }
    SetHover(1);
    if (captured_) return 1;
    UiInput& in = GetUiInput();
    if (in.leftButton == Korvo::kButtonPushed) {
        OnPress();
        // Until the release, UiRootInput sends drags to this control wherever the pointer goes.
        captured_ = this;
    }
    if (in.wheel == Korvo::kWheelDown) {
        OnWheelDown();
    } else if (in.wheel == Korvo::kWheelUp) {
        OnWheelUp();
    }
    if (in.keyPressed != 0) OnKeyDown();
    if (in.keyHeld != 0) OnKeyHold();
    if (in.keyReleased != 0) OnKeyUp();
    return 1;
}

int CUiControl::Focus(int) { return 0; }

CUiControl* CUiControl::FindChild(const std::string&) { return nullptr; }

// Scores the way from (x, y) to the control's centre; on a tie the first one visited stays. For
// Left and Right the offset across the direction weighs ten times the one along it: 100 right and
// 10 down scores 20 + 20 = 40, while 40 right and 50 down scores 8 + 100 = 108, so the aligned
// control wins. Up and Down swap the weights.
void CUiControl::FindNearest(int x, int y, CUiControl** best, int* bestDistance) {
    const Point2D<float> s = GetScreenPosition();
    const float cx = s.x + static_cast<float>(w_ / 2);
    const float cy = s.y + static_cast<float>(h_ / 2);
    if (!CanFocus()) return;
    const float dx = std::fabs(cx - static_cast<float>(x));
    const float dy = std::fabs(cy - static_cast<float>(y));
    float distance = 0.0f;
    switch (GetUiInput().keyHeld) {
        case Korvo::Key::Tab:
            distance = dx + dy;
            break;
        case Korvo::Key::Up:
            if (!(cy < static_cast<float>(y))) return;
            distance = 2.0f * dx + dy / 5.0f;
            break;
        case Korvo::Key::Down:
            if (!(cy > static_cast<float>(y))) return;
            distance = 2.0f * dx + dy / 5.0f;
            break;
        case Korvo::Key::Left:
            if (!(cx < static_cast<float>(x))) return;
            distance = dx / 5.0f + 2.0f * dy;
            break;
        case Korvo::Key::Right:
            if (!(cx > static_cast<float>(x))) return;
            distance = dx / 5.0f + 2.0f * dy;
            break;
        default:
            return;
    }
    const int d = static_cast<int>(distance);
    if (d < *bestDistance && this != focused_) {
        *bestDistance = d;
        *best = this;
    }
}

int CUiControl::OnClick() {
    const unsigned now = GetApp() ? GetApp()->GetTime() : GetAppTime();
    const int elapsed = static_cast<int>(now - static_cast<unsigned>(lastClickTime_));
    lastClickTime_ = static_cast<int>(now);
    // A double click replaces the click event, and only if the mask asks for it. Each click
    // restarts the interval, so after a long pause clicks at 5000, 5400 and 5800 ms give one click
    // and two double clicks.
    if (elapsed < kDoubleClickMs && (mask_ & UI_EVENT_DOUBLE_CLICK)) return FireEvent(UI_EVENT_DOUBLE_CLICK);
    return FireEvent(UI_EVENT_CLICK);
}

void CUiControl::SetOrder(int order) {
    order_ = order;
    if (auto* p = dynamic_cast<CUiParent*>(parent_)) p->SortChildren();
}

void CUiControl::SetVisible(int visible) {
    // OnLeave runs before the flag changes, so its handler still sees the old state.
    if (visible == 0 && focused_ == this) OnLeave();
    visible_ = visible;
}

void CUiControl::SetEnable(int enabled) {
    if (enabled == 0 && focused_ == this) OnLeave();
    enabled_ = enabled;
}

// A control without a parent counts as the origin, whatever its own position. Below it the offsets
// add up: (100, 50) under the root and (20, 10) under that give (120, 60).
Point2D<float> CUiControl::GetScreenPosition() const {
    if (!parent_) return {0.0f, 0.0f};
    return parent_->GetScreenPosition() + *position_.GetCurrent();
}

int CUiControl::GetAlpha() const { return static_cast<int>(*alpha_.GetCurrent() * 1000.0f); }

void CUiControl::FadeIn(int ms, int easing) {
    // Sets the alpha to 0 at once, so that the second call starts its fade from there.
    FadeTo(0, 0, 0);
    FadeTo(1000, ms, easing);
}

CSpriteEx* CUiControl::GetBaseSprite() {
    if (sprites_.empty()) AddSprite(0);
    return sprites_.front();
}

void CUiControl::SetImage(const std::string& name, int fadeMs) {
    if (fadeMs != -1) fadeTime_ = fadeMs;
    CSpriteEx* base = GetBaseSprite();
    base->SetStateName(0, name);
    base->SetState(0, fadeTime_);
}

void CUiControl::SetImageOffset(int x, int y) { GetBaseSprite()->SetOffset(x, y); }

void CUiControl::UsePixelHitTest() { GetBaseSprite()->SetPixelHit(1); }

CSpriteEx* CUiControl::AddImage(const std::string& name, int x, int y) {
    // The sprite count serves as priority, so pictures stack in the order of adding. On a control
    // without sprites it is 0 and this picture becomes the base sprite.
    CSpriteEx* sprite = AddSprite(static_cast<int>(sprites_.size()));
    sprite->SetStateName(0, name);
    sprite->SetLocalPosition(static_cast<float>(x), static_cast<float>(y));
    SortSprites();
    return sprite;
}

CTextEx* CUiControl::AddText(const std::string& font, const std::string& text, int x, int y, int boxWidth,
                             int boxHeight, int charInterval, int rowInterval, float scale) {
    auto* t = new CTextEx(GetApp(), font, boxWidth, boxHeight, charInterval, rowInterval);
    t->SetScale(scale);
    t->SetText(text, Point2D<int>(0, 0));
    t->SetOffset(static_cast<float>(x), static_cast<float>(y));
    texts_.push_back(t);
    return t;
}

void CUiControl::SetSubAlpha(int alpha) {
    subAlpha_ = alpha;
    for (size_t i = 1; i < sprites_.size(); ++i) sprites_[i]->SetAlpha(alpha);
    for (CTextEx* text : texts_) text->SetOwnAlpha(alpha);
}

void CUiControl::SetMask(Gamelib::CSpriteMask* mask) {
    // Creates the base sprite if there is none, so that it gets the mask too.
    GetBaseSprite();
    for (CSpriteEx* sprite : sprites_) sprite->SetMaskSprite(mask);
    for (CTextEx* text : texts_) text->SetMaskSprite(mask);
}

void CUiControl::DeleteSprites() {
    for (CSpriteEx* sprite : sprites_) sprite->Release();
    for (CTextEx* text : texts_) text->Release();
    sprites_.clear();
    texts_.clear();
}

void CUiControl::SetSound(const std::string& hover, const std::string& click) {
    if (!resource_) return;
    using Gamelib::kSoundEffect, Gamelib::kSoundVoices;
    if (!hover.empty()) sounds_[UI_SOUND_HOVER] = resource_->LoadSound(hover, kSoundVoices, kSoundEffect);
    if (!click.empty()) sounds_[UI_SOUND_CLICK] = resource_->LoadSound(click, kSoundVoices, kSoundEffect);
}

void CUiControl::SetSoundHandle(int slot, Gamelib::CSound* sound) {
    if (slot >= 0 && slot < 3) sounds_[slot] = sound;
}

void CUiControl::PlaySlotSound(int slot, int mode) {
    Gamelib::CSound* sound = GetSoundHandle(slot);
    if (!sound) return;
    // Mode 0 stops the sound, 1 plays it, and other values are passed on to LoopPlay.
    if (mode == 0) {
        sound->Stop();
    } else if (mode == 1) {
        sound->Play();
    } else {
        sound->LoopPlay(mode, 0, 0);
    }
}

void UiRootInput(CUiControl* root) {
    if (!root) return;
    CUiControl::SetHovered(nullptr);
    UiInput& in = GetUiInput();
    if (CUiResource* resource = root->GetResource()) resource->ReadInput(&in);

    CUiControl* captured = CUiControl::GetCaptured();
    if (!root->GetParent() && captured) {
        const Point2D<float> s = captured->GetScreenPosition();
        // A capture never outlives the button, even when the engine lost the release.
        if (in.leftButton == 0) in.leftButton = Korvo::kButtonReleased;
        if (in.leftButton == Korvo::kButtonReleased) {
            // Each ended press gets OnRelease, but OnClick follows only if the pointer is still on
            // the control, so dragging off a button cancels the click. HitTest expects local
            // coordinates, hence the subtraction of the screen position.
            captured->OnRelease();
            if (captured->HitTest(static_cast<int>(static_cast<float>(in.pointerX) - s.x),
                                  static_cast<int>(static_cast<float>(in.pointerY) - s.y))) {
                captured->OnClick();
            }
            CUiControl::SetCaptured(nullptr);
        } else {
            captured->OnDrag();
        }
        return;
    }

    root->OnMouse(in.pointerX, in.pointerY);

    // Read after OnMouse, because a control that has handled Tab sets keyPressed to 0 and the
    // focus must not move twice.
    const int key = in.keyPressed;
    if (key == Korvo::Key::Tab || key == Korvo::Key::Up || key == Korvo::Key::Left || key == Korvo::Key::Right || key == Korvo::Key::Down) {
        CUiControl* best = nullptr;
        int bestDistance = kNoCandidate;
        root->FindNearest(in.pointerX, in.pointerY, &best, &bestDistance);
        if (best) {
            if (auto* parent = dynamic_cast<CUiParent*>(best->GetParent())) {
                parent->FocusStep(best, 0, 1);
            } else {
                best->Focus(0);
            }
        }
    }

    if (CApp* app = root->GetApp()) {
        CUiControl* focused = CUiControl::GetFocused();
        app->RequestCursor(focused && focused->IsEnabled() ? kCursorHand : kCursorArrow, 0);
    }
}

}  // namespace Tavimora
