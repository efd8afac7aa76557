// Event sequences through the engine's input injection and the stepped clock (60 frames = 1000 ms).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui_fixture.h"

namespace Tavimora::Testing {
namespace {

// Feeds pointer, button, wheel and key input into a small tree of controls, one frame at a time,
// and compares the events a recorder received with the expected ones. Input is injected first and
// takes effect when the next Step runs the frame and the screen's input routine. Hover, focus and
// capture outlast a single case, so the looping tests delete their controls and move the pointer
// away before the next round. Timing rests on the stepped clock, which makes event order and time
// limits exact to the frame.
enum Op { kMove, kDown, kUp, kWheelUp, kWheelDown, kKeyDown, kKeyUp, kBlock };
// For kMove, a and b are the screen position; for the key operations a is the key code. The other
// operations use neither. Frames count from 1, and entries for the same frame are applied in list
// order.
struct Input {
    int frame;
    Op op;
    int a = 0;
    int b = 0;
};

class DispatchTest : public UiFixture {
protected:
    // Runs the script for `frames` frames; a blocked frame runs the engine but not the screen's input routine.
    void Run(const std::vector<Input>& script, int frames) {
        for (int frame = 1; frame <= frames; ++frame) {
            // Applies to the whole frame, wherever kBlock stands in the list: the other inputs of
            // that frame still reach the engine, but the screen first sees their result in the
            // next frame that is not blocked.
            bool blocked = false;
            for (const Input& in : script) {
                if (in.frame != frame) continue;
                switch (in.op) {
                    case kMove: Move(in.a, in.b); break;
                    case kDown: Button(true); break;
                    case kUp: Button(false); break;
                    case kWheelUp: Injector()->TurnWheel(6); break;
                    case kWheelDown: Injector()->TurnWheel(5); break;
                    case kKeyDown: Key(in.a, true); break;
                    case kKeyUp: Key(in.a, false); break;
                    case kBlock: blocked = true; break;
                }
            }
            if (blocked) {
                ASSERT_EQ(Frame(), 1);
            } else {
                Step();
            }
        }
    }
};

// Builds head, then code repeated times over, then tail. The keypad case with 3 gives enter, key
// down, three holds, key up and click. The count must not be negative, as the cast would turn it
// into a huge number.
std::vector<int> Repeat(std::vector<int> head, int code, int times, std::vector<int> tail) {
    head.insert(head.end(), static_cast<size_t>(times), code);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// In each case below, frames lies at least one past the last input, so an event that comes late or
// once too often still lands in the recorded list.
struct SequenceCase {
    std::string name;
    std::vector<Input> script;
    int frames;
    std::vector<int> expected;
};

// A double click replaces the second click if it comes less than 1000 ms after the first. The
// first click falls in frame 3: frame 62 is 59 frames or 983 ms later and still a double click,
// frame 63 is 60 frames or 1000 ms later and a plain click. A held key sends a hold in the frame
// it goes down and in each one until it is released: down in frame 2 and up in 32 makes 30 holds.
TEST_F(DispatchTest, EventSequencesOfOneButton) {
    // The button covers (100, 100) to (200, 140); (150, 120) is on it, (500, 500) off it.
    const std::vector<SequenceCase> cases = {
        {"click", {{1, kMove, 150, 120}, {2, kDown}, {3, kUp}}, 4,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_RELEASE, UI_EVENT_CLICK}},
        {"second click 133 ms later is a double click",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kUp}, {10, kDown}, {11, kUp}}, 12,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_RELEASE, UI_EVENT_CLICK, UI_EVENT_PRESS, UI_EVENT_RELEASE,
          UI_EVENT_DOUBLE_CLICK}},
        {"second click 983 ms later is a double click",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kUp}, {61, kDown}, {62, kUp}}, 63,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_RELEASE, UI_EVENT_CLICK, UI_EVENT_PRESS, UI_EVENT_RELEASE,
          UI_EVENT_DOUBLE_CLICK}},
        {"second click exactly 1000 ms later is a click",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kUp}, {62, kDown}, {63, kUp}}, 64,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_RELEASE, UI_EVENT_CLICK, UI_EVENT_PRESS, UI_EVENT_RELEASE,
          UI_EVENT_CLICK}},
        {"drag that leaves: release without click, leave after the capture",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kMove, 500, 500}, {4, kMove, 600, 500}, {5, kUp}}, 6,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_DRAG, UI_EVENT_DRAG, UI_EVENT_RELEASE, UI_EVENT_LEAVE}},
        {"drag that stays: release and click",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kMove, 160, 125}, {4, kMove, 500, 500}, {5, kMove, 170, 130},
          {6, kUp}},
         7,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_DRAG, UI_EVENT_DRAG, UI_EVENT_DRAG, UI_EVENT_RELEASE,
          UI_EVENT_CLICK}},
        {"release the screen did not see ends the capture with release and click",
         {{1, kMove, 150, 120}, {2, kDown}, {3, kUp}, {3, kBlock}}, 4,
         {UI_EVENT_ENTER, UI_EVENT_PRESS, UI_EVENT_RELEASE, UI_EVENT_CLICK}},
        {"wheel up", {{1, kMove, 150, 120}, {2, kWheelUp}}, 4, {UI_EVENT_ENTER, UI_EVENT_WHEEL_UP}},
        {"wheel down", {{1, kMove, 150, 120}, {2, kWheelDown}}, 4, {UI_EVENT_ENTER, UI_EVENT_WHEEL_DOWN}},
        {"wheel off the button", {{1, kMove, 500, 500}, {2, kWheelDown}}, 4, {}},
        {"Return held for 30 frames",
         {{1, kMove, 150, 120}, {2, kKeyDown, 28}, {32, kKeyUp, 28}}, 34,
         Repeat({UI_EVENT_ENTER, UI_EVENT_KEY_DOWN}, UI_EVENT_KEY_HOLD, 30, {UI_EVENT_KEY_UP, UI_EVENT_CLICK})},
        {"keypad Enter held for 3 frames",
         {{1, kMove, 150, 120}, {2, kKeyDown, 156}, {5, kKeyUp, 156}}, 6,
         Repeat({UI_EVENT_ENTER, UI_EVENT_KEY_DOWN}, UI_EVENT_KEY_HOLD, 3, {UI_EVENT_KEY_UP, UI_EVENT_CLICK})},
        {"Space held: key events but no click",
         {{1, kMove, 150, 120}, {2, kKeyDown, 57}, {3, kKeyUp, 57}}, 4,
         {UI_EVENT_ENTER, UI_EVENT_KEY_DOWN, UI_EVENT_KEY_HOLD, UI_EVENT_KEY_UP}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the button and outlives it: DeleteChildren at the end of the round
        // removes the button while the recorder it points to still exists.
        Recorder recorder;
        auto* button = new CUiButton(root_, "", 100, 100);
        button->SetSize(100, 40);
        // The double-click bit decides what a quick second click is reported as; the click-only
        // test below shows the result without it.
        button->SetEvent(&recorder, &Recorder::On, kInputMask | UI_EVENT_DOUBLE_CLICK);
        // The pointer starts away from the button, and nothing is held.
        Move(900, 500);
        Step();
        Run(c.script, c.frames);
        EXPECT_EQ(recorder.Codes(), c.expected);
        // No case may end with the pointer still captured, or the next button's input would go to
        // the old one.
        EXPECT_EQ(CUiControl::GetCaptured(), nullptr);
        root_->DeleteChildren();
        Step();
    }
}

TEST_F(DispatchTest, ClickOnlyMaskGivesAClickForEveryClick) {
    Recorder recorder;
    auto* button = new CUiInputControl(root_, "", 100, 100);
    button->SetSize(100, 40);
    button->SetEvent(&recorder, &Recorder::On, UI_EVENT_CLICK);
    Move(150, 120);
    Step();
    for (int i = 0; i < 2; ++i) {
        Button(true);
        Step();
        Button(false);
        // One frame down and eleven up put the clicks 12 frames or 200 ms apart, well inside the
        // double-click time. As the mask lacks the double-click bit, the second one arrives as an
        // ordinary click.
        Steps(11);
    }
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{UI_EVENT_CLICK, UI_EVENT_CLICK}));
}

TEST_F(DispatchTest, OverlappingSiblingsAreBothHoveredAndTheLaterOneGetsThePress) {
    Recorder recorder;
    auto* first = new CUiInputControl(root_, "", 100, 100);
    auto* second = new CUiInputControl(root_, "", 150, 100);
    for (CUiControl* c : {static_cast<CUiControl*>(first), static_cast<CUiControl*>(second)}) {
        c->SetSize(100, 40);
        c->SetEvent(&recorder, &Recorder::On, UI_EVENT_ENTER | UI_EVENT_PRESS);
    }
    // The first control spans x 100 to 200 and the second 150 to 250, so 175 lies on both.
    Move(175, 120);
    Step();
    // Both controls get the enter event, but only one is reported as hovered: the later in child
    // order, which also takes the press.
    EXPECT_EQ(GetHoveredControl(), second);
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(recorder.Codes(first), (std::vector<int>{UI_EVENT_ENTER}));
    EXPECT_EQ(recorder.Codes(second), (std::vector<int>{UI_EVENT_ENTER, UI_EVENT_PRESS}));
    // Moving the later one to the front of the child order gives the earlier one the press.
    second->SetOrder(0);
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(recorder.Codes(first), (std::vector<int>{UI_EVENT_ENTER, UI_EVENT_PRESS}));
}

TEST_F(DispatchTest, TabMovesThePointerThroughTheFocusableChildrenAndWraps) {
    auto* b1 = new CUiButton(root_, "", 100, 100);
    auto* b2 = new CUiButton(root_, "", 300, 100);
    auto* plain = new CUiControl(root_, "", 400, 100);  // not focusable
    auto* b3 = new CUiButton(root_, "", 500, 100);
    auto* hidden = new CUiButton(root_, "", 700, 100);
    for (CUiControl* c : std::vector<CUiControl*>{b1, b2, plain, b3, hidden}) c->SetSize(100, 40);
    hidden->SetVisible(0);
    Move(0, 0);
    Step();
    // The centres of b1, b2 and b3, then b1 again: Tab passes over the plain control and the
    // hidden button, and the fourth press wraps.
    const std::vector<Point2D<int>> expected = {{150, 120}, {350, 120}, {550, 120}, {150, 120}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Key(15, true);
        Step();
        EXPECT_EQ(Pointer(), expected[i]);
        Key(15, false);
        Step();
    }
    // The pointer move made by Tab also carries the focus along, so it ends on the button the
    // pointer was wrapped to.
    EXPECT_EQ(GetFocusedControl(), b1);
}

TEST_F(DispatchTest, ArrowKeysPreferTheControlStraightInThatDirection) {
    struct Case {
        int key;
        Point2D<int> expected;
    };
    // Pointer at (500, 400). Centres: above (500, 100), above-right but nearer (560, 350), below (500, 500),
    // left (100, 400), right (900, 395).
    const std::vector<Case> cases = {
        {200, {500, 100}}, {208, {500, 500}}, {203, {100, 400}}, {205, {900, 395}}};
    // Takes the centre and subtracts half of the 100 by 40 size: place(560, 350) puts the corner
    // at (510, 330). The expected pointer positions can then be the same numbers as the centres.
    auto place = [&](int cx, int cy) {
        auto* c = new CUiButton(root_, "", cx - 50, cy - 20);
        c->SetSize(100, 40);
    };
    // For the up key, this one is 300 pixels away and the next only about 78, yet this one must
    // win because it lies straight above. The right-hand control is 5 pixels off the line and is
    // still found.
    place(500, 100);
    place(560, 350);
    place(500, 500);
    place(100, 400);
    place(900, 395);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The previous key moved the pointer onto a control, so each case has to start again from
        // the middle.
        Move(500, 400);
        Step();
        Step();
        // The pointer rests where no control is.
        ASSERT_EQ(GetHoveredControl(), nullptr);
        Key(c.key, true);
        Step();
        EXPECT_EQ(Pointer(), c.expected);
        Key(c.key, false);
        Step();
    }
}

TEST_F(DispatchTest, HidingOrDisablingTheFocusedControlSendsLeaveFirst) {
    for (int disable = 0; disable < 2; ++disable) {
        Recorder recorder;
        auto* button = new CUiButton(root_, "", 100, 100);
        button->SetSize(100, 40);
        button->SetEvent(&recorder, &Recorder::On, UI_EVENT_ENTER | UI_EVENT_LEAVE);
        Move(150, 120);
        Step();
        ASSERT_EQ(GetFocusedControl(), button);
        if (disable) {
            button->SetEnable(0);
        } else {
            button->SetVisible(0);
        }
        // Checked without a Step in between: the leave event is sent and the focus dropped inside
        // the SetEnable or SetVisible call itself.
        EXPECT_EQ(recorder.Codes(), (std::vector<int>{UI_EVENT_ENTER, UI_EVENT_LEAVE}));
        EXPECT_EQ(GetFocusedControl(), nullptr);
        root_->DeleteChildren();
        // With the pointer away, the next round's button gets its enter event from a real move
        // onto it.
        Move(900, 500);
        Step();
    }
}

TEST_F(DispatchTest, APanelWithoutImageLetsThePointerThroughToItsChildren) {
    Recorder recorder;
    auto* panel = new CUiParent(root_, "", 100, 100);
    panel->SetSize(300, 200);
    panel->SetEvent(&recorder, &Recorder::On, UI_EVENT_ENTER | UI_EVENT_PRESS);
    auto* child = new CUiButton(panel, "", 50, 50);
    child->SetSize(100, 40);
    child->SetEvent(&recorder, &Recorder::On, UI_EVENT_ENTER | UI_EVENT_PRESS);
    Move(200, 170);  // (100, 70) in the panel, (50, 20) in the child
    Step();
    Button(true);
    Step();
    Button(false);
    Step();
    // The point lies inside the panel and the panel asked for the same events as the child, so the
    // empty list means it was passed over, not that it was missed.
    EXPECT_EQ(recorder.Codes(panel), std::vector<int>{});
    EXPECT_EQ(recorder.Codes(child), (std::vector<int>{UI_EVENT_ENTER, UI_EVENT_PRESS}));
    // A root moved elsewhere still lays its children out from (0, 0).
    root_->SetPosition(100, 100);
    // The panel's 100 plus the child's 50 give 150; with the root's own position added it would be
    // 250.
    EXPECT_EQ(child->GetScreenPosition(), Point2D<float>(150.0f, 150.0f));
}

TEST_F(DispatchTest, FadeToWithoutDurationTakesEffectAtOnce) {
    auto* control = new CUiControl(root_, "bt_off", 10, 10);
    // No frame runs between this call and the checks, so the new alpha must already be set, on the
    // control and on its base sprite.
    control->FadeTo(500, 0, 0);
    EXPECT_EQ(control->GetAlpha(), 500);
    EXPECT_EQ(control->GetBaseSprite()->GetAlpha1000(), 500);
    control->FadeTo(1000, 100, 0);
    // Three frames are 50 ms, half of the 100 ms fade, so the alpha is strictly between the two
    // ends. Four more make about 117 ms, past the end, where it must rest at exactly 1000.
    Steps(3);
    EXPECT_GT(control->GetAlpha(), 500);
    EXPECT_LT(control->GetAlpha(), 1000);
    Steps(4);
    EXPECT_EQ(control->GetAlpha(), 1000);
}

}  // namespace
}  // namespace Tavimora::Testing
