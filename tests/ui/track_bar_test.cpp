// The track bar: value and count rules, thumb length and placement (also for counts that would divide by
// zero), dragging with the grab offset kept, clicks on the track, auto-repeat, wheel and arrow keys.
#include <gtest/gtest.h>

#include <vector>

#include "gamelib/sound.h"
#include "ui/sprite_ex.h"
#include "ui/ui_track_bar.h"
#include "ui_fixture.h"

namespace Tavimora::Testing {
namespace {

// A vertical bar at (300, 100): up button (0, 0), track (0, 20) 20 x 200, down button (0, 220), 20 x 20 parts.
class TrackBarTest : public UiFixture {
protected:
    CUiTrackBar* MakeBar(int count) {
        auto* bar = new CUiTrackBar(root_, "track", 300, 100);
        bar->SetSize(20, 240);
        bar->SetPartImages(TRACK_PART_TRACK, 0, 20, "track", "track", "track");
        bar->SetPartImages(TRACK_PART_UP, 0, 0, "up_off", "up_on", "up_over");
        bar->SetPartImages(TRACK_PART_DOWN, 0, 220, "down_off", "down_on", "down_over");
        bar->SetPartImages(TRACK_PART_THUMB, 0, 20, "thumb_off", "thumb_on", "thumb_over");
        bar->SetTrackRect(0, 20, 20, 200);
        bar->SetCount(count);
        bar->SetEvent(&recorder_, &Recorder::On, UI_EVENT_VALUE_CHANGED);
        root_->Update();
        return bar;
    }
    static float ThumbTop(CUiTrackBar* bar) { return bar->GetPartSprite(TRACK_PART_THUMB)->GetLocalPosition().y; }

    Recorder recorder_;
};

TEST_F(TrackBarTest, ThumbLengthAndPlacementNeverDivideByZero) {
    struct Case {
        const char* name;
        int count, span, value;
        float length, top;
    };
    const std::vector<Case> cases = {
        {"image length, value 5 of 11", 11, 0, 5, 20.0f, 20.0f + 90.0f},
        {"last value at the end", 11, 0, 10, 20.0f, 200.0f},
        {"a page of 20 of 100 values", 100, 20, 0, 40.0f, 20.0f},
        {"a page of 20 of 100 values, last", 100, 20, 99, 40.0f, 180.0f},
        {"one value", 1, 0, 0, 20.0f, 20.0f},
        {"one value with a page", 1, 1, 0, 200.0f, 20.0f},
        {"no values", 0, 0, 0, 20.0f, 20.0f},
        {"no values with a page", 0, 5, 0, 200.0f, 20.0f},
        {"every row fits: a page longer than the count", 30, 50, 0, 200.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUiTrackBar* bar = MakeBar(c.count);
        bar->SetThumbLength(c.span);
        bar->SetValue(c.value);
        EXPECT_FLOAT_EQ(bar->GetThumbLength(), c.length);
        EXPECT_FLOAT_EQ(ThumbTop(bar), c.top);
        EXPECT_GE(bar->GetValue(), 0);
        // Dragging or clicking such a bar never moves the thumb past its track.
        bar->DragThumb();
        EXPECT_GE(ThumbTop(bar), 20.0f);
        EXPECT_LE(ThumbTop(bar) + bar->GetThumbLength(), 220.0f);
        root_->DeleteChildren();
    }
}

TEST_F(TrackBarTest, ValueRulesAndValueChangedEvents) {
    CUiTrackBar* bar = MakeBar(100);
    bar->SetValue(99);
    EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), 1);
    // A smaller count clamps without an event.
    bar->SetCount(50);
    EXPECT_EQ(bar->GetValue(), 49);
    EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), 1);
    // The same value, or a clamped one that lands on it, fires nothing.
    bar->SetValueRaw(49);
    bar->SetValueRaw(500);
    EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), 1);
    bar->SetValueRaw(0);
    bar->SetValueRaw(-5);
    EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), 2);
    // A disabled bar changes its value silently.
    bar->SetEnable(0);
    bar->SetValue(7);
    EXPECT_EQ(bar->GetValue(), 7);
    EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), 2);
    // Reversed: value 0 outside is the bottom inside.
    bar->SetEnable(1);
    bar->SetCount(10);
    bar->SetReverse(1);
    bar->SetValue(0);
    EXPECT_EQ(bar->GetRawValue(), 9);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_FLOAT_EQ(ThumbTop(bar), 200.0f);
}

TEST_F(TrackBarTest, DraggingTheThumbKeepsTheGrabOffset) {
    CUiTrackBar* bar = MakeBar(181);  // one value per pixel of the 180 the thumb can travel
    // The thumb covers screen y 120..140; grab it 5 pixels below its centre.
    Move(310, 135);
    Step();
    Button(true);
    Step();
    ASSERT_EQ(CUiControl::GetCaptured(), bar);
    for (int y : {185, 240, 160}) {
        SCOPED_TRACE(y);
        Move(310, y);
        Step();
        const float centre = 100.0f + ThumbTop(bar) + 10.0f;
        EXPECT_FLOAT_EQ(static_cast<float>(y) - centre, 5.0f);
    }
    Button(false);
    Step();
    EXPECT_EQ(bar->GetValue(), 160 - 5 - 100 - 20 - 10);
}

TEST_F(TrackBarTest, PressingTheTrackCentresTheThumbOnThePointer) {
    CUiTrackBar* bar = MakeBar(181);
    Move(310, 270);
    Step();
    Button(true);
    Step();
    Step();  // one drag frame
    EXPECT_EQ(bar->GetValue(), 140);
    EXPECT_FLOAT_EQ(100.0f + ThumbTop(bar) + 10.0f, 270.0f);
    Button(false);
    Step();
    EXPECT_EQ(bar->GetValue(), 140);
}

TEST_F(TrackBarTest, HoldingAButtonRepeatsFromTheFifthDragFrame) {
    struct Case {
        const char* name;
        int dragFrames;
        int valueWhileHeld;
        int valueAfterRelease;
        unsigned clickSounds;
        unsigned repeatSounds;
    };
    const std::vector<Case> cases = {
        {"a click", 0, 0, 1, 1, 0},
        {"four drag frames: nothing yet", 4, 0, 1, 1, 0},
        {"five drag frames: the first repeat, and the release still counts five", 5, 1, 2, 2, 1},
        {"ten drag frames", 10, 6, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUiTrackBar* bar = MakeBar(100);
        bar->SetSound("media/sound/se/se_sys_short_over.ogg", "media/sound/se/se_sys_short_click.ogg");
        Gamelib::CSound* repeat = resource_->LoadSound("media/sound/se/se_sys_cos_finish.ogg", 10, 2);
        ASSERT_NE(repeat, nullptr);
        bar->SetSoundHandle(UI_SOUND_REPEAT, repeat);
        Gamelib::CSound* click = bar->GetSoundHandle(UI_SOUND_CLICK);
        const unsigned clickVoice = click->GetVoiceIndex();
        const unsigned repeatVoice = repeat->GetVoiceIndex();
        Move(310, 330);  // the down button
        Step();
        Button(true);
        Step();
        Steps(c.dragFrames);
        EXPECT_EQ(bar->GetValue(), c.valueWhileHeld);
        Button(false);
        Step();
        EXPECT_EQ(bar->GetValue(), c.valueAfterRelease);
        EXPECT_EQ(click->GetVoiceIndex() - clickVoice, c.clickSounds);
        EXPECT_EQ((repeat->GetVoiceIndex() + 10 - repeatVoice) % 10, c.repeatSounds);
        Move(900, 500);
        Step();
        root_->DeleteChildren();
    }
}

TEST_F(TrackBarTest, WheelAndArrowKeysStepTheValue) {
    CUiTrackBar* bar = MakeBar(100);
    bar->SetStep(3);
    Move(310, 200);
    Step();
    Injector()->TurnWheel(5);
    Steps(2);
    EXPECT_EQ(bar->GetValue(), 3);
    Injector()->TurnWheel(6);
    Steps(2);
    EXPECT_EQ(bar->GetValue(), 0);
    bar->SetValue(10);
    // Up moves the pointer onto the up button; its release steps the value up the bar.
    Key(200, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(310, 110));
    Key(200, false);
    Step();
    Step();
    EXPECT_EQ(bar->GetValue(), 7);
    Key(208, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(310, 330));
    Key(208, false);
    Steps(2);
    EXPECT_EQ(bar->GetValue(), 10);
}

TEST_F(TrackBarTest, AHorizontalBarGrowsToTheRight) {
    auto* bar = new CUiTrackBar(root_, "", 300, 100);
    bar->SetVertical(0);
    bar->SetSize(240, 20);
    bar->SetPartImages(TRACK_PART_DOWN, 0, 0, "down_off", "down_on", "down_over");
    bar->SetPartImages(TRACK_PART_UP, 220, 0, "up_off", "up_on", "up_over");
    bar->SetPartImages(TRACK_PART_THUMB, 20, 0, "thumb_off", "thumb_on", "thumb_over");
    bar->SetTrackRect(20, 0, 200, 20);
    bar->SetCount(11);
    bar->SetValue(5);
    EXPECT_FLOAT_EQ(bar->GetPartSprite(TRACK_PART_THUMB)->GetLocalPosition().x, 110.0f);
    root_->Update();
    // A click on the right button adds a step.
    Move(530, 110);
    Step();
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(bar->GetValue(), 6);
    // Left moves the pointer onto the left button; its release takes a step back.
    Key(203, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(310, 110));
    Key(203, false);
    Steps(2);
    EXPECT_EQ(bar->GetValue(), 5);
    // Clicking the track (no picture: its rectangle) centres the thumb on the pointer.
    Move(300 + 20 + 10 + 144, 110);
    Step();
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(bar->GetValue(), 8);
}

}  // namespace
}  // namespace Tavimora::Testing
