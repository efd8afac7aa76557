/*
 * Keeps four tweens (fade, position, scale, rotation) beside one engine object, either a textured
 * sprite or a plain colour rectangle, and copies their current values into it. A sprite is
 * constructed first and gets its engine object from Create or CreateColor; until then there is
 * nothing to draw. Colour, opacity and tween changes raise a dirty flag, and Update calls
 * ApplyTransform only while it is up. Update also records how long the pointer has been over the
 * sprite and whether a press was seen there; HitTest and IsClicked read those records, so their
 * answers depend on the latest Update.
 */
#include "gamelib/sprite.h"

#include <cmath>

#include "app/app.h"
#include "app/task.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora::Gamelib {

CSprite::CSprite(CApp* app, Korvo::ITexture* texture, const Point2D<int>& position, const Rect<float>& source,
                 int hitEnabled, int pixelHitTest)
    : CAppObject(app),
      texture_(texture),
      position_(position),
      basePosition_(position),
      source_(source),
      hitEnabled_(hitEnabled),
      pixelHitTest_(pixelHitTest) {
    // The sprite holds its own reference, which the destructor gives back; the caller keeps the
    // one it had.
    if (texture_) texture_->AddRef();
    InitTweens(position);
}

// With no texture given, texture_ stays null and source_ serves only for its width and height, the
// size of the colour rectangle.
CSprite::CSprite(CApp* app, const Point2D<int>& position, const Rect<float>& source, int hitEnabled)
    : CAppObject(app), position_(position), basePosition_(position), source_(source), hitEnabled_(hitEnabled) {
    InitTweens(position);
}

void CSprite::InitTweens(const Point2D<int>& position) {
    CApp* app = GetApp();
    // The task on top at construction becomes the source of input. It is held without a reference,
    // so it has to outlive the sprite or be dropped through DetachFromTask.
    ownerTask_ = app ? app->GetTopTask() : nullptr;
    fade_.Reset();
    positionTween_.Reset();
    scaleTween_.Reset();
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
    const Point2D<float> p(position);
    positionTween_.SetCurrent(p);
    positionTween_.SetFrom(p);
    scaleTween_.SetCurrent({1.0f, 1.0f});
    scaleTween_.SetFrom({1.0f, 1.0f});
    rotationTween_.SetCurrent({0.0f, 0.0f, 0.0f});
    rotationTween_.SetFrom({0.0f, 0.0f, 0.0f});
    // Starting from the current frame keeps the updates made while the sprite is being set up from
    // counting as hover frames.
    lastFrame_ = FrameCount();
}

CSprite::~CSprite() {
    SafeRelease(colorRect_);
    SafeRelease(sprite_);
    SafeRelease(texture_);
    SafeRelease(maskSprite_);
}

// Without an application or core the count stays 0, so Update sees no new frame and hoverFrames_
// does not grow.
unsigned CSprite::FrameCount() const {
    CApp* app = GetApp();
    return app && app->GetCore() ? app->GetCore()->GetFrameCount() : 0;
}

// A tween started with realClock takes the core's real time as its start; otherwise it takes the
// application's time, or the global one when the sprite has no application.
unsigned CSprite::TweenStartTime(int realClock) const {
    CApp* app = GetApp();
    if (realClock && app && app->GetCore()) return app->GetCore()->GetRealTime();
    return app ? app->GetTime() : GetAppTime();
}

Korvo::IMouse* CSprite::GetMouse() {
    if (ownerTask_) return ownerTask_->GetMouse(forceInput_);
    CApp* app = GetApp();
    return app ? app->GetMouse(forceInput_) : nullptr;
}

Korvo::IKeyboard* CSprite::GetKeyboard() {
    if (ownerTask_) return ownerTask_->GetKeyboard(forceInput_);
    CApp* app = GetApp();
    return app ? app->GetKeyboard(forceInput_) : nullptr;
}

// Both engine objects are released first, so at most one of the two exists at a time and a failed
// call leaves neither.
int CSprite::CreateColor(const Color& colour) {
    SafeRelease(sprite_);
    SafeRelease(colorRect_);
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    colorRect_ = app->GetGraphics()->CreateColorRect(6, 0);
    if (!colorRect_) return -1;
    // Only red, green and blue last: ApplyTransform recomputes the alpha byte from the fade and
    // the opacity.
    colour_ = colour;
    dirty_ = 1;
    Update();
    return 0;
}

int CSprite::Create() {
    SafeRelease(sprite_);
    SafeRelease(colorRect_);
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    sprite_ = app->GetGraphics()->CreateSprite(texture_, 6, 1, 1, 0, 0);
    if (!sprite_) return -1;
    // The mask costs a texture lock and a copy, so it is read only for sprites that will be tested
    // pixel by pixel.
    if (hitEnabled_ && pixelHitTest_) BuildAlphaMask();
    // A new engine object knows none of the sprite's state, so the flag forces a full push at
    // once.
    dirty_ = 1;
    Update();
    return 0;
}

int CSprite::EnterKey(Korvo::IKeyboard* keyboard, int mode) const {
    if (!keyboard) return 0;
    const bool enter =
        keyboard->GetKeyState(Korvo::Key::Return, mode) || keyboard->GetKeyState(Korvo::Key::NumpadEnter, mode);
    return enter ? 1 : 0;
}

int CSprite::Update() {
    if (hitEnabled_) {
        // Cleared on each pass, so that IsClicked judges by what the latest Update saw and not by
        // an older press.
        inputSeen_ = 0;
        if (HitTest(0)) {
            Korvo::IMouse* mouse = GetMouse();
            Korvo::IKeyboard* keyboard = GetKeyboard();
            const int button = mouse ? mouse->GetLeftButton() : 0;
            if (button == Korvo::kButtonPushed || button == Korvo::kButtonHeld || button == Korvo::kButtonReleased ||
                EnterKey(keyboard, Korvo::kKeyHeld) || EnterKey(keyboard, Korvo::kKeyPushed) ||
                (keyboard &&
                 (keyboard->IsKeyDown(Korvo::Key::Return) || keyboard->IsKeyDown(Korvo::Key::NumpadEnter)))) {
                inputSeen_ = 1;
            }
            // Update may run several times in a frame, since Fade, Move, Scale and Rotate call it
            // when the duration is 0. Comparing with lastFrame_ counts each engine frame once.
            if (FrameCount() != lastFrame_) ++hoverFrames_;
            if (cursorChange_ && GetApp()) GetApp()->RequestCursor(kCursorHand, forceInput_);
        } else {
            // The arrow is requested only on the pass where the pointer leaves. A sprite that was
            // not hovered stays silent and does not undo the hand requested by another one.
            if (hoverFrames_ > 0 && cursorChange_ && GetApp()) GetApp()->RequestCursor(kCursorArrow, forceInput_);
            hoverFrames_ = 0;
        }
    }
    // The opacity set by SetOpacity reaches the fade here, so HitTest and Render go on using the
    // old one until the next Update.
    fade_.SetScale(opacity_);
    if (fade_.Update()) dirty_ = 1;
    if (positionTween_.Update()) {
        // The whole-pixel copy is what HitTest measures against, so it has to follow the tween.
        position_ = Point2D<int>(*positionTween_.GetCurrent());
        dirty_ = 1;
    }
    if (scaleTween_.Update()) dirty_ = 1;
    if (rotationTween_.Update()) dirty_ = 1;
    if (dirty_) ApplyTransform();
    dirty_ = 0;
    lastFrame_ = FrameCount();
    return fade_.IsPlaying() | positionTween_.IsPlaying() | scaleTween_.IsPlaying();
}

// Pushes colour, place and, for a textured sprite, scale and rotation to the engine object. A
// colour rectangle takes only position and size.
void CSprite::ApplyTransform() {
    // The fade value times the opacity gives the byte: 0.5 at full opacity is 127.5, cut to 127.
    // The mask wraps larger products instead of clamping them, so both factors should stay within
    // 0 to 1.
    colour_.a = static_cast<std::uint8_t>(static_cast<int>(fade_.GetScale() * *fade_.GetCurrent() * 255.0f) & 0xFF);
    // An invisible sprite needs no push, unless it is dirty: the step that brings the alpha down
    // to 0 must still reach the engine object.
    if (colour_.a == 0 && !dirty_) return;
    const Point2D<float>& pos = *positionTween_.GetCurrent();
    if (sprite_) {
        const Point2D<float>& scale = *scaleTween_.GetCurrent();
        const Point3D<float>& rot = *rotationTween_.GetCurrent();
        sprite_->Begin();
        // The plain case is placed on whole pixels with the filter off; the other branch goes
        // through a matrix, where fractions of a pixel are kept.
        if (scale.x == 1.0f && scale.y == 1.0f && rot.x == 0.0f && rot.y == 0.0f && rot.z == 0.0f) {
            sprite_->SetPosition(Point2D<int>(pos), source_, colour_);
            sprite_->SetFilter(0);
        } else {
            const Korvo::Matrix4x4 scaling = Korvo::Matrix4x4::Scaling(scale.x, scale.y, 1.0f);
            const Korvo::Matrix4x4 rotation = Korvo::Matrix4x4::RotationZXY(rot.x, rot.y, rot.z);
            const Korvo::Matrix4x4 world = scaling * rotation * Korvo::Matrix4x4::Translation(pos.x, pos.y, 0.0f);
            sprite_->SetTransform(world, source_, colour_);
            sprite_->SetFilter(scaling.IsIdentity() && rotation.IsIdentity() ? 0 : 1);
        }
        sprite_->End();
    } else if (colorRect_) {
        colorRect_->Begin();
        colorRect_->SetRect(Rect<int>(static_cast<int>(pos.x), static_cast<int>(pos.y), static_cast<int>(source_.w),
                                      static_cast<int>(source_.h)),
                            colour_);
        colorRect_->End();
    }
}

// Overwrites only the current values of the tweens, so a running tween replaces them at its next
// step. ApplyTransform has to come before Render, which draws what the engine object was last
// given. position_ is not touched, and the unscaled hit area stays where it was.
void CSprite::RenderWith(const Korvo::Point2D<float>& position, float alpha, const Korvo::Point2D<float>& scale) {
    fade_.SetCurrent(alpha);
    positionTween_.SetCurrent(position);
    scaleTween_.SetCurrent(scale);
    ApplyTransform();
    Render();
}

void CSprite::RenderAt(int x, int y, float alpha) {
    RenderWith(Korvo::Point2D<float>(float(x), float(y)), alpha, Korvo::Point2D<float>(1.0f, 1.0f));
}

void CSprite::Render() {
    if (!visible_ || !(*fade_.GetCurrent() * fade_.GetScale() > 0.0f)) return;
    if (sprite_) {
        // SetBlendMode only stores the mode, so it is handed over before each draw.
        sprite_->SetBlendMode(blendMode_);
        sprite_->Render();
    } else if (colorRect_) {
        colorRect_->SetBlendMode(blendMode_);
        colorRect_->Render(0);
    }
}

bool ReadAlphaMask(Korvo::ITexture* texture, const Rect<float>& source, std::vector<std::uint8_t>& mask) {
    // Every reason to fail is checked before the mask is resized, which is what leaves the
    // caller's data intact.
    if (!texture || texture->GetFormat() != 1 || texture->Lock(0, 0, 0) < 0) return false;
    const int w = static_cast<int>(source.w), h = static_cast<int>(source.h);
    const int left = static_cast<int>(source.x), top = static_cast<int>(source.y);
    const Point2D<int> size = texture->GetSize();
    const std::uint8_t* bits = texture->GetBits();
    const int pitch = texture->GetPitch();
    // An empty or negative rectangle gives an empty mask; otherwise it starts all transparent and
    // only texels inside the texture are filled in.
    mask.assign(w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0, 0);
    // Places of the source rectangle that lie outside the texture stay transparent: nothing outside the
    // texture is read, whatever rectangle the caller gave.
    for (int r = 0; bits && r < h; ++r) {
        const int ty = top + r;
        if (ty < 0 || ty >= size.y) continue;
        for (int c = 0; c < w; ++c) {
            const int tx = left + c;
            if (tx < 0 || tx >= size.x) continue;
            // Rows are found by the pitch, which may be wider than the visible texels, and alpha
            // is the fourth byte of each. With a pitch of 256, texel (5, 2) is read at 2 * 256 + 5
            // * 4 + 3 = 535.
            mask[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)] =
                bits[static_cast<std::size_t>(ty) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(tx) * 4 + 3];
        }
    }
    texture->Unlock();
    return true;
}

// A failed read leaves alphaMask_ as it was; if that is empty, HitTest falls back to the plain
// rectangle.
void CSprite::BuildAlphaMask() { ReadAlphaMask(texture_, source_, alphaMask_); }

// Compares in screen coordinates, unlike HitTest, with all four edges excluded. The mouse must not
// be null, and without a window the pointer counts as outside.
bool CSprite::PointerInsideWindow(Korvo::IMouse* mouse) const {
    CApp* app = GetApp();
    Korvo::IWindow* window = app ? app->GetWindowHandle() : nullptr;
    if (!window) return false;
    const Rect<int> r = window->GetWindowRect();
    const int x = mouse->GetScreenX(), y = mouse->GetScreenY();
    return r.x < x && x < r.x + r.w && r.y < y && y < r.y + r.h;
}

// Tests from cheap to costly: enabled and visible, pointer in the window, then the sprite's area.
// A sprite faded or dimmed to nothing cannot be hit.
int CSprite::HitTest(int firstFrameOnly) {
    if (!hitEnabled_ || !visible_ || !(*fade_.GetCurrent() * fade_.GetScale() > 0.0f)) return 0;
    Korvo::IMouse* mouse = GetMouse();
    if (!mouse || !PointerInsideWindow(mouse)) return 0;
    const int px = mouse->GetX(), py = mouse->GetY();
    const Point2D<float>& scale = *scaleTween_.GetCurrent();
    if (Korvo::Matrix4x4::Scaling(scale.x, scale.y, 1.0f).IsIdentity()) {
        // The w and h of clipRect_ hold the right and bottom edges, not a size.
        if (px < clipRect_.x || px > clipRect_.w || py < clipRect_.y || py > clipRect_.h) return 0;
        const int w = static_cast<int>(source_.w), h = static_cast<int>(source_.h);
        // The edges themselves do not count: at x = 100 and a width of 50, the pointer hits from
        // 101 to 149.
        if (!(position_.x < px && px < position_.x + w && position_.y < py && py < position_.y + h)) return 0;
        if (pixelHitTest_ && !alphaMask_.empty()) {
            // The mask is row by row from the sprite's corner: at (100, 200) and a width of 50,
            // the pointer at (103, 202) gives 2 * 50 + 3 = 103.
            const std::size_t index =
                static_cast<std::size_t>(py - position_.y) * static_cast<std::size_t>(w) + (px - position_.x);
            // The alpha has to be above the threshold, so the default of 240 accepts 241 and up.
            if (index >= alphaMask_.size() || alphaMask_[index] <= alphaThreshold_) return 0;
        }
    } else {
        // Once scaled, the area comes from the engine sprite's bounds, with neither the clip
        // rectangle nor the alpha mask applied. A colour rectangle has no such bounds and is not
        // hit.
        if (!sprite_) return 0;
        const Rect<float> b = sprite_->GetBounds();  // left, top, right, bottom
        const float x = float(px), y = float(py);
        if (!(b.x <= x && x <= b.w && b.y <= y && y <= b.h)) return 0;
    }
    // hoverFrames_ is written by Update, so the arrival is reported only after an Update has
    // counted it.
    if (firstFrameOnly) return hoverFrames_ == 1 ? 1 : 0;
    return 1;
}

// A non-zero mode asks for a push made this frame; 0 also accepts a button or key that is being
// held. Either way the pointer must be over the sprite, even for the keyboard.
int CSprite::IsPushed(int mode) {
    if (!HitTest(0)) return 0;
    Korvo::IMouse* mouse = GetMouse();
    Korvo::IKeyboard* keyboard = GetKeyboard();
    const int button = mouse ? mouse->GetLeftButton() : 0;
    if (mode) return button == Korvo::kButtonPushed || EnterKey(keyboard, mode) ? 1 : 0;
    return button == Korvo::kButtonPushed || button == Korvo::kButtonHeld || EnterKey(keyboard, 0) ||
                   EnterKey(keyboard, 1)
               ? 1
               : 0;
}

// Unlike IsPushed, this does not look at where the pointer is; the caller has to decide whether
// that matters.
int CSprite::IsEnterReleased() {
    Korvo::IKeyboard* keyboard = GetKeyboard();
    return keyboard &&
                   (keyboard->IsKeyReleased(Korvo::Key::Return) || keyboard->IsKeyReleased(Korvo::Key::NumpadEnter))
               ? 1
               : 0;
}

int CSprite::IsClicked(int needInput) {
    // With needInput set, a release counts only if the last Update saw input while the pointer was
    // on the sprite. Without it, a release anywhere counts.
    if (needInput && !inputSeen_) return 0;
    if (!(*fade_.GetCurrent() > 0.0f)) return 0;
    Korvo::IMouse* mouse = GetMouse();
    Korvo::IKeyboard* keyboard = GetKeyboard();
    if (mouse && mouse->GetLeftButton() == Korvo::kButtonReleased) return 1;
    const bool enter =
        keyboard && (keyboard->IsKeyDown(Korvo::Key::Return) || keyboard->IsKeyDown(Korvo::Key::NumpadEnter));
    return enter ? 1 : 0;
}

void CSprite::SetPixelHitTest(int on) {
    pixelHitTest_ = on;
    // An existing mask is kept; only an empty one is read, which needs the texture but no engine
    // object.
    if (on && alphaMask_.empty()) BuildAlphaMask();
}

// Components run from 0 to 1, so 0.5 becomes 127. Nothing is clamped, and a value outside that
// range does not give a usable byte.
void CSprite::SetColor(float r, float g, float b) {
    colour_.r = static_cast<std::uint8_t>(static_cast<int>(r * 255.0f));
    colour_.g = static_cast<std::uint8_t>(static_cast<int>(g * 255.0f));
    colour_.b = static_cast<std::uint8_t>(static_cast<int>(b * 255.0f));
    dirty_ = 1;
}

// A change within the same thousandth is dropped, so an owner can call this every frame without
// forcing a push: 0.5004 to 0.5009 stays at 500.
void CSprite::SetOpacity(float opacity) {
    // The thousandths are taken in double precision: 0.501f is a little below 0.501, so it gives 500 in
    // every build, where a float product may round up to 501 or not depending on the compiler's choices.
    if (std::trunc(double(opacity_) * 1000.0) != std::trunc(double(opacity) * 1000.0)) {
        opacity_ = opacity;
        dirty_ = 1;
    }
}

// The reference keeps the mask alive while the engine object uses it. Without an engine object the
// mask is not taken, so Create or CreateColor has to come first.
void CSprite::SetMaskSprite(CSpriteMask* mask) {
    SafeRelease(maskSprite_);
    if (sprite_) {
        if (!mask) {
            sprite_->SetMask(nullptr);
        } else {
            mask->AddRef();
            maskSprite_ = mask;
            sprite_->SetMask(mask->GetMaskObject());
        }
    } else if (colorRect_) {
        if (!mask) {
            colorRect_->SetMask(nullptr);
        } else {
            mask->AddRef();
            maskSprite_ = mask;
            colorRect_->SetMask(mask->GetMaskObject());
        }
    }
}

void CSprite::SetOrigin(const Korvo::Point2D<float>& origin) {
    if (sprite_) sprite_->SetOrigin(origin);
}

// A timed fade starts from the current value, so one that interrupts another does not jump; 500
// aims at 0.5. A duration of 0 cancels any running fade and shows the target at once.
void CSprite::Fade(unsigned alpha, unsigned duration, int easing, int wait, int realClock) {
    const float target = static_cast<float>(alpha) / 1000.0f;
    if (duration == 0) {
        fade_.Reset();
        fade_.SetCurrent(target);
        // The alpha byte at once, for objects whose Update pushes it only while the fade runs (masks).
        colour_.a = static_cast<std::uint8_t>(static_cast<int>(target * 255.0f) & 0xFF);
        dirty_ = 1;
        Update();
        return;
    }
    fade_.Init(duration, TweenStartTime(realClock), easing, wait);
    const float from = *fade_.GetCurrent();
    fade_.SetFrom(from);
    fade_.SetTo(target);
    // A fade to the value already shown is not started, so IsFading does not report work where
    // nothing would change.
    if (target != from) fade_.SetPlaying(1);
}

void CSprite::Move(int x, int y, unsigned duration, int easing, int wait, int realClock) {
    const Point2D<float> target{float(x), float(y)};
    if (duration == 0) {
        positionTween_.Reset();
        positionTween_.SetCurrent(target);
        position_ = Point2D<int>(x, y);
        dirty_ = 1;
        Update();
        return;
    }
    positionTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    // Starts from the sprite's own whole-pixel position, not from the tween's current value, which
    // RenderWith may have overwritten for a single draw.
    positionTween_.SetFrom(Point2D<float>(position_));
    positionTween_.SetTo(target);
    positionTween_.SetPlaying(1);
}

void CSprite::Scale(float sx, float sy, unsigned duration, int easing, int wait, int realClock) {
    const Point2D<float> target(sx, sy);
    if (duration == 0) {
        scaleTween_.Reset();
        scaleTween_.SetCurrent(target);
        dirty_ = 1;
        Update();
        return;
    }
    scaleTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    // A scaling begun while another runs goes on from the size reached so far.
    scaleTween_.SetFrom(*scaleTween_.GetCurrent());
    scaleTween_.SetTo(target);
    scaleTween_.SetPlaying(1);
}

void CSprite::Rotate(float rx, float ry, float rz, unsigned duration, int easing, int wait, int realClock) {
    const Point3D<float> target(rx, ry, rz);
    if (duration == 0) {
        rotationTween_.Reset();
        rotationTween_.SetCurrent(target);
        dirty_ = 1;
        Update();
        return;
    }
    rotationTween_.Init(duration, TweenStartTime(realClock), easing, wait);
    // As with Scale, the turn continues from the present angles.
    rotationTween_.SetFrom(*rotationTween_.GetCurrent());
    rotationTween_.SetTo(target);
    rotationTween_.SetPlaying(1);
}

void CSprite::MoveCursorToCenter(int force) {
    CApp* app = GetApp();
    Korvo::IMouse* mouse = app ? app->GetMouse(force) : nullptr;
    if (!mouse) return;
    const Point2D<float>& p = *positionTween_.GetCurrent();
    // Half the unscaled source size is added to the top left corner: a width of 100 at x = 200
    // puts the pointer at 250.
    mouse->SetPosition(Point2D<int>(static_cast<int>(source_.w / 2.0f + p.x), static_cast<int>(source_.h / 2.0f + p.y)));
}

}  // namespace Tavimora::Gamelib
