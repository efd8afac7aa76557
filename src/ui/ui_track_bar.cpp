/*
 * Turns pointer, wheel and key input on six sprites into a whole number from 0 to count_ - 1.
 * OnMouse works out the part under the pointer and keeps it in part_, which OnPress, OnDrag,
 * OnRelease and OnClick then go by. Drags and clicks end in SetValueRaw, which clamps the value,
 * moves the thumb and reports a change. PlaceThumb maps the value to a thumb position and
 * DragThumb maps a pointer position back to a value, so the two formulas must be changed together.
 */
#include "ui/ui_track_bar.h"
#include "korvo/input.h"

#include "app/app.h"
#include "ui/sprite_ex.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace {
constexpr int kPartFadeMs = 100;
// Counted in OnDrag calls: a held button waits through four of them and steps on the fifth and on
// those after it.
constexpr int kRepeatFrom = 5;
constexpr int kRepeatLoops = 100;
}  // namespace

CUiTrackBar::CUiTrackBar(CUiControl* parent, const std::string& image, int x, int y)
    : CUiInputControl(parent, image, x, y) {
    // The other methods use these six pointers without null checks, so they must all be set here,
    // even for parts that get no image.
    track_ = GetBaseSprite();
    up_ = AddSprite(1);
    down_ = AddSprite(2);
    thumb_ = AddSprite(3);
    grip_ = AddSprite(4);
    cap_ = AddSprite(5);
}

CSpriteEx* CUiTrackBar::GetPartSprite(int part) const {
    switch (part) {
        case TRACK_PART_TRACK: return track_;
        case TRACK_PART_UP: return up_;
        case TRACK_PART_DOWN: return down_;
        case TRACK_PART_THUMB: return thumb_;
        case TRACK_PART_GRIP: return grip_;
        case TRACK_PART_CAP: return cap_;
        default: return nullptr;
    }
}

void CUiTrackBar::SetPartImages(int part, int x, int y, const std::string& off, const std::string& on,
                                const std::string& over) {
    CSpriteEx* sprite = GetPartSprite(part);
    if (!sprite) return;
    sprite->SetStateName(SPRITE_STATE_OFF, off);
    sprite->SetStateName(SPRITE_STATE_ON, on);
    sprite->SetStateName(SPRITE_STATE_OVER, over);
    sprite->SetState(SPRITE_STATE_OFF, 0);
    // For the thumb only the coordinate across the track lasts, since PlaceThumb computes the one
    // along it. A grip or cap that has an image gets both coordinates from PlaceThumb.
    sprite->SetLocalPosition(static_cast<float>(x), static_cast<float>(y));
}

void CUiTrackBar::SetTrackRect(int x, int y, int w, int h) {
    trackRect_ = Rect<int>(x, y, w, h);
    PlaceThumb();
}

void CUiTrackBar::SetCount(int count) {
    count_ = count;
    // The value is pulled into the new range without an event: value 9 with a count of 5 becomes
    // 4, and listeners are not told.
    if (value_ >= count_) value_ = count_ > 0 ? count_ - 1 : 0;
    PlaceThumb();
}

// Stretches the thumb image to the share of the track that a page of values covers. Set the image,
// the track rect and the count first, because the scale is worked out only here. With a track of
// 200, 50 values and a page of 10 the length is 40, so an image 80 long is scaled by 0.5.
void CUiTrackBar::SetThumbLength(int values) {
    thumbSpan_ = values;
    const float length = GetThumbLength();
    const Rect<float> source = thumb_->GetSourceRect();
    const float imageLength = vertical_ ? source.h : source.w;
    if (imageLength > 0.0f) {
        if (vertical_) {
            thumb_->SetScale(1.0f, length / imageLength);
        } else {
            thumb_->SetScale(length / imageLength, 1.0f);
        }
    }
    PlaceThumb();
}

void CUiTrackBar::SetValueRaw(int v) {
    const int old = value_;
    value_ = v;
    if (value_ < 0) value_ = 0;
    // A bar without values keeps 0 rather than -1.
    if (value_ >= count_) value_ = count_ > 0 ? count_ - 1 : 0;
    PlaceThumb();
    // The clamped value is compared, so pushing on at either end of the range reports nothing.
    if (value_ != old) FireValueChanged();
}

// A disabled bar still changes its value and moves its thumb, but returns 1 without firing the
// event.
int CUiTrackBar::FireValueChanged() { return IsEnabled() ? FireEvent(UI_EVENT_VALUE_CHANGED) : 1; }

float CUiTrackBar::GetTrackSpan() const {
    return static_cast<float>(vertical_ ? trackRect_.h : trackRect_.w);
}

float CUiTrackBar::GetThumbLength() const {
    const int span = vertical_ ? trackRect_.h : trackRect_.w;
    // A page of 0 means that the thumb keeps the length of its image.
    if (thumbSpan_ == 0) {
        const Rect<float> source = thumb_->GetSourceRect();
        return vertical_ ? source.h : source.w;
    }
    // No values, or a page at least as long as the list: the thumb fills the track.
    if (count_ <= 0 || thumbSpan_ >= count_) return static_cast<float>(span);
    // Multiplying before dividing keeps the whole-number result useful: 200 * 3 / 7 is 85, while 3
    // / 7 taken first would be 0.
    return static_cast<float>(span * thumbSpan_ / count_);
}

Point2D<int> CUiTrackBar::PointerInControl() const {
    const UiInput& in = GetUiInput();
    const Point2D<float> s = GetScreenPosition();
    return {static_cast<int>(static_cast<float>(in.pointerX) - s.x),
            static_cast<int>(static_cast<float>(in.pointerY) - s.y)};
}

// The buttons and the thumb are tested before the track, because they can lie over it and would
// otherwise be reported as track.
int CUiTrackBar::GetPartAt() {
    if (up_->HitTest(0)) return TRACK_PART_UP;
    if (down_->HitTest(0)) return TRACK_PART_DOWN;
    if (thumb_->HitTest(0)) return TRACK_PART_THUMB;
    const Point2D<int> p = PointerInControl();
    // A vertical thumb is also tested as a rectangle of its computed length, which covers it when
    // the sprite's own test says no.
    if (vertical_) {
        const Point2D<float> t = thumb_->GetLocalPosition();
        const float w = thumb_->GetSourceRect().w;
        const float length = GetThumbLength();
        const float px = static_cast<float>(p.x);
        const float py = static_cast<float>(p.y);
        if (t.x <= px && px < t.x + w && t.y <= py && py < t.y + length) return TRACK_PART_THUMB;
    }
    if (track_->HasImage()) return track_->HitTest(0) ? TRACK_PART_TRACK : TRACK_PART_NONE;
    // A track without an image can still be clicked, through its rectangle.
    const Rect<int>& r = trackRect_;
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h ? TRACK_PART_TRACK : TRACK_PART_NONE;
}

// Puts the thumb at value / (count - 1) of the free track, which is the track less the thumb. For
// a vertical track at y 10 with height 200, a thumb of 40 and 11 values, value 5 gives a share of
// 0.5 and y = 10 + 160 * 0.5 = 90. The coordinate across the track is kept.
void CUiTrackBar::PlaceThumb() {
    const float length = GetThumbLength();
    const float free = GetTrackSpan() - length;
    // One value (or none) leaves the thumb at the start of the track instead of dividing by zero.
    const float share = count_ > 1 ? static_cast<float>(value_) / static_cast<float>(count_ - 1) : 0.0f;
    const Point2D<float> current = thumb_->GetLocalPosition();
    Point2D<float> t;
    if (vertical_) {
        t = Point2D<float>(current.x, static_cast<float>(trackRect_.y) + free * share);
    } else {
        t = Point2D<float>(static_cast<float>(trackRect_.x) + free * share, current.y);
    }
    thumb_->SetLocalPosition(t.x, t.y);
    const Rect<float> thumbSource = thumb_->GetSourceRect();
    if (grip_->HasImage()) {
        const Rect<float> gripSource = grip_->GetSourceRect();
        const int dx = (static_cast<int>(thumbSource.w) - static_cast<int>(gripSource.w)) / 2;
        grip_->SetLocalPosition(t.x + static_cast<float>(dx), t.y + (length - gripSource.h) / 2.0f);
    }
    // The cap starts two pixels before the thumb's lower end in a vertical bar: a thumb at 90 with
    // length 40 puts it at 128.
    if (cap_->HasImage()) cap_->SetLocalPosition(t.x, t.y + length - 2.0f);
}

// Reverses PlaceThumb, taking the pointer as the wanted centre of the thumb. With the track at y
// 10, a thumb of 40, 160 free and 11 values, a pointer at 110 gives b = 110 - 10 - 20 = 80 and the
// value 10 * 80 / 160 = 5. Fractions are cut off, and results outside the range are left to
// SetValueRaw to clamp.
void CUiTrackBar::DragThumb() {
    const float length = GetThumbLength();
    const float free = GetTrackSpan() - length;
    // A thumb that fills the track (or a track shorter than the thumb) has nowhere to go.
    if (free <= 0.0f || count_ <= 1) return;
    const Point2D<int> p = PointerInControl();
    float d = static_cast<float>(vertical_ ? p.y : p.x);
    // A thumb held by the pointer keeps the distance at which it was grabbed. A press on the bare
    // track skips this, so the thumb's centre jumps to the pointer.
    if (part_ == TRACK_PART_THUMB && GetCaptured() == this) d -= static_cast<float>(grabOffset_);
    const float b = d - static_cast<float>(vertical_ ? trackRect_.y : trackRect_.x) - length / 2.0f;
    SetValueRaw(static_cast<int>(static_cast<float>(count_ - 1) * b / free));
}

void CUiTrackBar::FadeThumb(int state) {
    thumb_->FadeState(state, kPartFadeMs);
    grip_->FadeState(state, kPartFadeMs);
    cap_->FadeState(state, kPartFadeMs);
}

void CUiTrackBar::SetHover(int hovered) {
    if (IsHovered() && hovered == 0) {
        // The result is used without a null check, so a part added between these two constants
        // needs its own case in GetPartSprite.
        for (int part = TRACK_PART_TRACK; part <= TRACK_PART_CAP; ++part) {
            GetPartSprite(part)->FadeState(SPRITE_STATE_OFF, kPartFadeMs);
        }
    }
    CUiControl::SetHover(hovered);
}

int CUiTrackBar::OnMouse(int x, int y) {
    if (!InRect(x, y)) {
        part_ = TRACK_PART_NONE;
        SetHover(0);
        return 0;
    }
    const int n = GetPartAt();
    // Fades and the hover sound belong to a change of part, so a pointer resting on one part does
    // not start them again.
    if (n != part_) {
        SetFocused(this);
        switch (part_) {
            case TRACK_PART_UP: up_->FadeState(SPRITE_STATE_OFF, kPartFadeMs); break;
            case TRACK_PART_DOWN: down_->FadeState(SPRITE_STATE_OFF, kPartFadeMs); break;
            case TRACK_PART_THUMB: FadeThumb(SPRITE_STATE_OFF); break;
            // The wheel handlers store this value and GetPartAt does not return it, so the next
            // OnMouse inside the bar sees a change of part and ends the highlight here.
            case TRACK_PART_WHEEL:
                thumb_->FadeState(SPRITE_STATE_OFF, kPartFadeMs);
                track_->FadeState(SPRITE_STATE_OFF, kPartFadeMs);
                break;
            default: break;
        }
        switch (n) {
            case TRACK_PART_UP:
                up_->FadeState(SPRITE_STATE_OVER, kPartFadeMs);
                PlaySlotSound(UI_SOUND_HOVER, 1);
                break;
            case TRACK_PART_DOWN:
                down_->FadeState(SPRITE_STATE_OVER, kPartFadeMs);
                PlaySlotSound(UI_SOUND_HOVER, 1);
                break;
            case TRACK_PART_THUMB:
                FadeThumb(SPRITE_STATE_OVER);
                PlaySlotSound(UI_SOUND_HOVER, 1);
                break;
            default: break;
        }
    }
    // Stored before the input is handled: OnKeyUp reaches OnClick, which compares part_ with the
    // part under the pointer, and the wheel handlers put their own value in its place.
    part_ = n;
    UiInput& in = GetUiInput();
    if (in.wheel == Korvo::kWheelDown) {
        OnWheelDown();
    } else if (in.wheel == Korvo::kWheelUp) {
        OnWheelUp();
    }
    if (in.keyPressed != 0) OnKeyDown();
    if (in.keyReleased != 0) OnKeyUp();
    if (part_ != TRACK_PART_NONE && !GetCaptured() && in.leftButton == Korvo::kButtonPushed) {
        const Point2D<int> p = PointerInControl();
        const Point2D<float> t = thumb_->GetLocalPosition();
        const float half = GetThumbLength() / 2.0f;
        // This is the pointer's distance from the thumb's centre, negative before it: pointer 100,
        // thumb at 90 and half length 20 give -10. DragThumb subtracts it again, so the thumb does
        // not jump when it is grabbed.
        grabOffset_ = vertical_ ? static_cast<int>(static_cast<float>(p.y) - t.y - half)
                                : static_cast<int>(static_cast<float>(p.x) - t.x - half);
        SetCaptured(this);
        OnPress();
    }
    SetHover(part_ != TRACK_PART_NONE ? 1 : 0);
    return part_ != TRACK_PART_NONE ? 1 : 0;
}

int CUiTrackBar::OnPress() {
    repeatCount_ = 0;
    // A press on the thumb lights the track too, since parts other than the two buttons fall
    // through to track_.
    CSpriteEx* pressed = part_ == TRACK_PART_UP ? up_ : part_ == TRACK_PART_DOWN ? down_ : track_;
    pressed->FadeState(SPRITE_STATE_ON, kPartFadeMs);
    FadeThumb(SPRITE_STATE_ON);
    return FireEvent(UI_EVENT_PRESS);
}

int CUiTrackBar::OnDrag() {
    if (part_ == TRACK_PART_TRACK || part_ == TRACK_PART_THUMB) {
        DragThumb();
    } else if (part_ == TRACK_PART_UP || part_ == TRACK_PART_DOWN) {
        ++repeatCount_;
        if (repeatCount_ == kRepeatFrom) PlaySlotSound(UI_SOUND_REPEAT, kRepeatLoops);
        // OnClick checks the pointer again, so a held button stops stepping while the pointer is
        // off it, though the count goes on.
        if (repeatCount_ >= kRepeatFrom) OnClick();
    }
    FireEvent(UI_EVENT_DRAG);
    return 1;
}

int CUiTrackBar::OnRelease() {
    PlaySlotSound(UI_SOUND_REPEAT, 0);
    switch (part_) {
        case TRACK_PART_TRACK: FadeThumb(SPRITE_STATE_OVER); break;
        case TRACK_PART_UP:
            up_->FadeState(SPRITE_STATE_OVER, kPartFadeMs);
            FadeThumb(SPRITE_STATE_OFF);
            break;
        case TRACK_PART_DOWN:
            down_->FadeState(SPRITE_STATE_OVER, kPartFadeMs);
            FadeThumb(SPRITE_STATE_OFF);
            break;
        case TRACK_PART_THUMB: FadeThumb(SPRITE_STATE_OFF); break;
        default: break;
    }
    track_->FadeState(SPRITE_STATE_OFF, kPartFadeMs);
    return FireEvent(UI_EVENT_RELEASE);
}

int CUiTrackBar::OnClick() {
    // A pointer that has left the pressed part changes nothing and fires no click.
    if (GetPartAt() != part_) return 1;
    // The top of a vertical track is value 0, so the up button has to lower the value: with step 1
    // and value 5 it gives 4, while in a horizontal bar the same part gives 6.
    const int s = vertical_ ? -step_ : step_;
    // Single clicks and the first repeat are heard and later repeats are silent. The count is
    // reset in OnPress, so it also silences a click that ends a long hold.
    if (repeatCount_ <= kRepeatFrom) PlaySlotSound(UI_SOUND_CLICK, 1);
    switch (part_) {
        case TRACK_PART_TRACK: DragThumb(); break;
        case TRACK_PART_UP: SetValueRaw(value_ + s); break;
        case TRACK_PART_DOWN: SetValueRaw(value_ - s); break;
        default: break;
    }
    CUiControl::OnClick();
    return 1;
}

int CUiTrackBar::OnLeave() {
    // The focus is given up only if this bar still holds it, so another control that has taken it
    // meanwhile keeps it.
    if (GetFocused() == this) SetFocused(nullptr);
    return FireEvent(UI_EVENT_LEAVE);
}

int CUiTrackBar::OnWheelUp() {
    StepDown();
    FadeThumb(SPRITE_STATE_ON);
    track_->FadeState(SPRITE_STATE_ON, kPartFadeMs);
    FireEvent(UI_EVENT_WHEEL_UP);
    part_ = TRACK_PART_WHEEL;
    return 1;
}

int CUiTrackBar::OnWheelDown() {
    StepUp();
    FadeThumb(SPRITE_STATE_ON);
    track_->FadeState(SPRITE_STATE_ON, kPartFadeMs);
    FireEvent(UI_EVENT_WHEEL_DOWN);
    part_ = TRACK_PART_WHEEL;
    return 1;
}

// Maps Up and Down, or Right and Left in a horizontal bar, to the two buttons. For other keys it
// returns null and leaves part as it was.
CSpriteEx* CUiTrackBar::KeyButton(int key, int* part) const {
    if (vertical_ ? key == Korvo::Key::Up : key == Korvo::Key::Right) {
        *part = TRACK_PART_UP;
        return up_;
    }
    if (vertical_ ? key == Korvo::Key::Down : key == Korvo::Key::Left) {
        *part = TRACK_PART_DOWN;
        return down_;
    }
    return nullptr;
}

int CUiTrackBar::OnKeyDown() {
    UiInput& in = GetUiInput();
    int part = 0;
    CSpriteEx* button = KeyButton(in.keyPressed, &part);
    if (!button) return 1;
    const Point2D<float> s = GetScreenPosition();
    const Point2D<float> local = button->GetLocalPosition();
    const Rect<float> source = button->GetSourceRect();
    // Moving the mouse to the middle of the button lets the next OnMouse store that button in
    // part_, which the click in OnKeyUp depends on. The value itself does not change until the key
    // is released.
    if (CApp* app = GetApp()) {
        app->SetMousePosition(Point2D<int>(static_cast<int>(s.x + local.x + static_cast<float>(static_cast<int>(source.w) / 2)),
                                           static_cast<int>(s.y + local.y + static_cast<float>(static_cast<int>(source.h) / 2))));
    }
    in.keyPressed = 0;
    FadeThumb(SPRITE_STATE_ON);
    track_->FadeState(SPRITE_STATE_ON, kPartFadeMs);
    button->FadeState(SPRITE_STATE_ON, kPartFadeMs);
    return 1;
}

int CUiTrackBar::OnKeyUp() {
    // Fired before the key is looked up, so keys without a button are reported too.
    FireEvent(UI_EVENT_KEY_UP);
    UiInput& in = GetUiInput();
    int part = 0;
    CSpriteEx* button = KeyButton(in.keyReleased, &part);
    if (!button) return 1;
    // OnClick goes by the part under the pointer and not by the key, and relies on OnKeyDown
    // having put the pointer on the button. keyReleased is cleared after it, so click handlers can
    // still read the key.
    OnClick();
    in.keyReleased = 0;
    FadeThumb(SPRITE_STATE_OFF);
    track_->FadeState(SPRITE_STATE_OFF, kPartFadeMs);
    button->FadeState(SPRITE_STATE_OVER, kPartFadeMs);
    return 1;
}

}  // namespace Tavimora
