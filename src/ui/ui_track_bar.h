// The slider and scroll bar: an integer value from 0 to count - 1 shown by a thumb on a track, with two step
// buttons, driven by dragging, clicking the track, holding a button (auto-repeat), the wheel and the arrows.
#pragma once

#include <string>

#include "ui/ui_input_control.h"
#include "value_types.h"

namespace Tavimora {

// Parts of the bar under the pointer.
enum TrackBarPart {
    TRACK_PART_NONE = 0,
    TRACK_PART_TRACK = 1,
    TRACK_PART_UP = 2,
    TRACK_PART_DOWN = 3,
    TRACK_PART_THUMB = 4,
    TRACK_PART_GRIP = 5,
    TRACK_PART_CAP = 6,
    TRACK_PART_WHEEL = 7,
};

// The stored value_ always counts in the unreversed direction; GetValue and SetValue mirror it
// when reversed_ is set, while GetRawValue and SetValueRaw bypass the mirror. Code that mixes the
// two pairs on a reversed bar gets mirrored positions.
class CUiTrackBar : public CUiInputControl {
public:
    CUiTrackBar(CUiControl* parent, const std::string& image, int x, int y);

    void SetHover(int hovered) override;
    // The coordinates passed in are ignored: GetPartAt takes no arguments, and any part other than
    // TRACK_PART_NONE counts as a hit.
    int HitTest(int, int) override { return GetPartAt() != TRACK_PART_NONE ? 1 : 0; }
    int OnMouse(int x, int y) override;
    int OnPress() override;
    int OnDrag() override;
    int OnRelease() override;
    int OnClick() override;
    int OnLeave() override;
    int OnWheelUp() override;
    int OnWheelDown() override;
    int OnKeyDown() override;
    int OnKeyUp() override;

    void SetPartImages(int part, int x, int y, const std::string& off, const std::string& on, const std::string& over);
    void SetTrackRect(int x, int y, int w, int h);
    void SetCount(int count);
    int GetCount() const { return count_; }
    void SetThumbLength(int values);
    void SetStep(int step) { step_ = step; }
    void SetVertical(int vertical) { vertical_ = vertical; }
    // Changes the flag only and leaves value_ alone, so the public value jumps to its mirror: with
    // 100 values and value_ 0, GetValue goes from 0 to 99.
    void SetReverse(int reversed) { reversed_ = reversed; }
    int GetValue() const { return reversed_ ? count_ - 1 - value_ : value_; }
    int GetRawValue() const { return value_; }
    // Mirrors with the same formula as GetValue, so the two undo each other: reversed with 100
    // values, SetValue(89) passes 10 on, and a stored 10 reads back as 89.
    void SetValue(int v) { SetValueRaw(reversed_ ? count_ - 1 - v : v); }
    // Steps in the public direction, so a reversed bar moves value_ the other way: from a stored
    // 10 the public 89 becomes 90, and 9 goes to SetValueRaw.
    void StepUp() { SetValue(GetValue() + step_); }
    void StepDown() { SetValue(GetValue() - step_); }
    void SetValueRaw(int v);
    int FireValueChanged();
    float GetTrackSpan() const;
    float GetThumbLength() const;
    int GetPartAt();
    int GetPart() const { return part_; }
    int GetRepeatCount() const { return repeatCount_; }
    void PlaceThumb();
    void DragThumb();
    CSpriteEx* GetPartSprite(int part) const;

private:
    Point2D<int> PointerInControl() const;
    void FadeThumb(int state);
    CSpriteEx* KeyButton(int key, int* part) const;

    CSpriteEx* track_;
    CSpriteEx* up_;
    CSpriteEx* down_;
    CSpriteEx* thumb_;
    CSpriteEx* grip_;
    CSpriteEx* cap_;
    int vertical_ = 1;
    int count_ = 100;
    int value_ = 0;
    int step_ = 1;
    int thumbSpan_ = 0;
    Rect<int> trackRect_;
    int part_ = TRACK_PART_NONE;
    int repeatCount_ = 0;
    int grabOffset_ = 0;
    int reversed_ = 0;
};

}  // namespace Tavimora
