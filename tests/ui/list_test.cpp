// Parents, lists and the dialog: child order, fading and closing, row layout and clipping, rows added
// later, the cursor, ScrollIntoView, list items' keys, and the dialog's one answer.
#include <gtest/gtest.h>

#include <vector>

#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog.h"
#include "ui/ui_list.h"
#include "ui/ui_list_item.h"
#include "ui_fixture.h"

namespace Tavimora::Testing {
namespace {

// Tests build a list through MakeList, act on it, run frames with Step and then compare positions,
// pointer or recorded events. The list reports to recorder_ and its rows to updates_, so counts of
// scroll changes are not mixed with row updates.
class ListTest : public UiFixture {
protected:
    // A list at (100, 100), 200 pixels high, with `rows` rows of 50 pixels that record their updates.
    CUiList* MakeList(int rows) {
        auto* list = new CUiList(root_, "", 100, 100);
        list->SetSize(200, 200);
        list->SetEvent(&recorder_, &Recorder::On, UI_EVENT_VALUE_CHANGED);
        for (int i = 0; i < rows; ++i) AddRow(list, i);
        return list;
    }
    CUiListItem* AddRow(CUiList* list, int id) {
        auto* row = new CUiListItem(list, "", 0, 0);
        row->SetSize(200, 50);
        // The id equals the row's index, so the ids from UpdatedRows read directly as row numbers.
        row->SetId(id);
        row->SetEvent(&updates_, &Recorder::On, UI_EVENT_UPDATE);
        return row;
    }
    // Returns the ids in the order the updates were reported and empties the record, so each call
    // covers what happened since the last clear. It reads the ids through the recorded senders, so
    // the rows must still exist when it is called.
    std::vector<int> UpdatedRows() {
        std::vector<int> ids;
        for (const auto& [sender, code] : updates_.events) ids.push_back(sender->GetId());
        updates_.events.clear();
        return ids;
    }
    void RenderUi() { root_->Render(); }

    Recorder recorder_;
    Recorder updates_;
};

TEST_F(ListTest, ChildOrderDrawsFirstToLastAndAsksTheLastFirst) {
    auto* k = new CUiControl(root_, "", 0, 0);
    auto* l = new CUiControl(root_, "", 0, 0);
    auto* m = new CUiControl(root_, "", 0, 0);
    EXPECT_EQ(root_->GetChildren(), (std::vector<CUiControl*>{k, l, m}));
    // Order 0 puts m at the front, while k and l keep their relative order behind it.
    m->SetOrder(0);
    EXPECT_EQ(root_->GetChildren(), (std::vector<CUiControl*>{m, k, l}));
    k->SetName("K");
    EXPECT_EQ(root_->FindChild("K"), k);
    l->SetId(7);
    EXPECT_EQ(root_->FindChildById(7), l);
}

TEST_F(ListTest, RowsAreLaidOutByHeightAndOnlyVisibleOnesAreUpdated) {
    CUiList* list = MakeList(7);
    list->SetScroll(30);
    list->SetCursorIndex(1);
    list->SetCursor("", 5, 3);
    // Whatever was recorded during setup is dropped, so the ids checked below come from a single
    // Step.
    updates_.events.clear();
    Step();
    const std::vector<CUiControl*>& children = list->GetChildren();
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(children[static_cast<size_t>(i)]->GetPosition().y, -30.0f + 50.0f * static_cast<float>(i)) << i;
    }
    // Rows at -30, 20, 70, 120 and 170 are in the band; 220 and 270 are not.
    EXPECT_EQ(UpdatedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    CUiControl* cursor = list->GetCursorControl();
    ASSERT_NE(cursor, nullptr);
    // Row 1 lies at 50 - 30 = 20, and the cursor's own offset (5, 3) is added to the row's
    // position, which gives (5, 23).
    EXPECT_EQ(cursor->GetPosition(), Point2D<float>(5.0f, 23.0f));
    EXPECT_EQ(cursor->IsVisible(), 1);
    // A cursor index without a row hides the cursor.
    for (int index : {-1, 7}) {
        list->SetCursorIndex(index);
        Step();
        EXPECT_EQ(cursor->IsVisible(), 0) << index;
    }
}

TEST_F(ListTest, RowsAddedAfterTheFirstUpdateAreLaidOutLikeTheOthers) {
    CUiList* list = MakeList(2);
    // This update lays out the first two rows, so the rows added next meet a list that has already
    // been arranged.
    Step();
    CUiListItem* late = AddRow(list, 2);
    CUiListItem* later = AddRow(list, 3);
    updates_.events.clear();
    Step();
    EXPECT_FLOAT_EQ(late->GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(later->GetPosition().y, 150.0f);
    EXPECT_EQ(UpdatedRows(), (std::vector<int>{0, 1, 2, 3}));
    // The cursor is not a row: the late rows are counted for the cursor and for ScrollIntoView.
    list->SetCursorIndex(3);
    Step();
    EXPECT_FLOAT_EQ(list->GetCursorControl()->GetPosition().y, 150.0f);
    CUiListItem* last = AddRow(list, 4);
    // No Step runs between adding the row and this call, so the new row has to count before any
    // update has placed it. It spans 200 to 250 in a list 200 high, so the scroll becomes 50.
    EXPECT_EQ(list->ScrollIntoView(last), 1);
    EXPECT_EQ(list->GetScroll(), 50);
}

TEST_F(ListTest, ScrollIntoViewScrollsJustEnoughAndReportsTheChange) {
    struct Case {
        const char* name;
        int scroll, row;
        int changed, scrollAfter;
    };
    // Rows span 50 * row to 50 * row + 50, and the view spans scroll to scroll + 200. Row 5 ends
    // at 300, so its bottom edge needs scroll 100; row 2 spans 100 to 150 and already fits in 30
    // to 230; rows 0 and 1 lie above the view's top, so the scroll becomes their own top, 0 or 50.
    const std::vector<Case> cases = {
        {"sixth row below the list", 30, 5, 1, 100},
        {"fully visible row", 30, 2, 0, 30},
        {"first row cut at the top", 30, 0, 1, 0},
        {"row far above", 250, 1, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUiList* list = MakeList(7);
        list->SetScroll(c.scroll);
        Step();
        // Cleared after SetScroll and Step, so the count below holds just what ScrollIntoView
        // reports.
        recorder_.events.clear();
        EXPECT_EQ(list->ScrollIntoView(list->GetChildren()[static_cast<size_t>(c.row)]), c.changed);
        EXPECT_EQ(list->GetScroll(), c.scrollAfter);
        // The expected return value doubles as the expected number of events: 1 for a scroll that
        // moved, 0 for one that did not.
        EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), c.changed);
        // A disabled list scrolls without telling.
        list->SetEnable(0);
        list->SetScroll(c.scroll);
        list->ScrollIntoView(list->GetChildren()[static_cast<size_t>(c.row)]);
        EXPECT_EQ(recorder_.Count(UI_EVENT_VALUE_CHANGED), c.changed);
        root_->DeleteChildren();
    }
}

TEST_F(ListTest, ListItemKeysMoveTheFocusWithinTheListAndTabLeavesIt) {
    CUiList* list = MakeList(7);
    // Created after the list, so it is the next sibling in root_ and the control that Tab reaches
    // at the end.
    auto* after = new CUiButton(root_, "", 400, 100);
    after->SetSize(100, 40);
    Step();
    // Down on a row focuses the next row: the pointer moves to its centre (screen 200, 175).
    Move(200, 125);
    Step();
    Key(208, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(200, 175));
    // The key is released and a frame run before the next press, so each press is seen as a new
    // one.
    Key(208, false);
    Step();
    // Down on the fourth visible row scrolls the fifth into view first.
    Move(200, 275);
    Step();
    Key(208, true);
    Step();
    EXPECT_EQ(list->GetScroll(), 50);
    // Row 4 has its centre at 225 in the list; with scroll 50 that is screen y 100 + 225 - 50 =
    // 275, where the pointer already was. The scroll value above is therefore what shows that the
    // focus moved on.
    EXPECT_EQ(Pointer(), Point2D<int>(200, 275));
    Key(208, false);
    Step();
    // Up on the first row does nothing.
    list->SetScroll(0);
    Step();
    // Inside row 0 but away from its centre at y 125, so a focus move onto that same row would
    // show as a changed pointer.
    Move(200, 110);
    Step();
    Key(200, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(200, 110));
    Key(200, false);
    Step();
    // Tab leaves the list for the control after it.
    Key(15, true);
    Step();
    EXPECT_EQ(Pointer(), Point2D<int>(450, 120));
    Key(15, false);
    Step();
}

TEST_F(ListTest, FocusStepsCountOnlyFocusableSiblingsAndContinueAfterASubPanel) {
    auto* a = new CUiButton(root_, "", 100, 100);
    auto* plain = new CUiControl(root_, "", 200, 100);
    auto* b = new CUiButton(root_, "", 300, 100);
    auto* disabled = new CUiButton(root_, "", 400, 100);
    auto* c = new CUiButton(root_, "", 500, 100);
    auto* panel = new CUiParent(root_, "", 0, 300);
    panel->SetSize(1024, 200);
    auto* inner1 = new CUiButton(panel, "", 100, 0);
    auto* inner2 = new CUiButton(panel, "", 300, 0);
    auto* last = new CUiButton(root_, "", 700, 100);
    // With every control 100 x 40, a focused control puts the pointer at its screen position plus
    // (50, 20); inner1, at (100, 0) in a panel at y 300, gives (150, 320).
    for (CUiControl* control : std::vector<CUiControl*>{a, plain, b, disabled, c, inner1, inner2, last}) {
        control->SetSize(100, 40);
    }
    disabled->SetDisable(1);
    struct Case {
        const char* name;
        CUiParent* parent;
        CUiControl* from;
        int n, wrap, result;
        Point2D<int> pointer;
    };
    // The result and the pointer are checked apart because they can differ: stepping past the last
    // sibling with wrap returns 0 and yet moves the pointer. From a, the plain control is not
    // counted, so two steps pass b and land on c.
    const std::vector<Case> cases = {
        {"two steps skip one focusable sibling", root_, a, 2, 0, 1, {550, 120}},
        {"one step back", root_, c, -1, 0, 1, {350, 120}},
        {"a sub-panel takes the focus on its first child", root_, c, 1, 0, 1, {150, 320}},
        {"the end of a sub-panel continues after it", panel, inner2, 1, 1, 0, {750, 120}},
        {"the end of the screen wraps to its first", root_, last, 1, 1, 0, {150, 120}},
        {"no wrap at the end of a list of siblings", panel, inner2, 1, 0, 0, {0, 0}},
        {"not a child", panel, a, 1, 1, 0, {0, 0}},
    };
    // Inside the loop c is the case and hides the button c that the table uses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No control has its centre at (0, 0), so a pointer still there afterwards means the focus
        // did not move.
        app_->SetMousePosition(Point2D<int>(0, 0));
        EXPECT_EQ(c.parent->FocusStep(c.from, c.n, c.wrap), c.result);
        EXPECT_EQ(Pointer(), c.pointer);
    }
}

TEST_F(ListTest, APanelFadingInFromZeroStaysOpenAndAFadeOutClosesIt) {
    auto* panel = new CUiParent(root_, "", 0, 0);
    auto* child = new CUiControl(panel, "", 0, 0);
    panel->FadeIn(300, 0);
    EXPECT_EQ(panel->GetAlpha(), 0);
    EXPECT_EQ(child->GetAlpha(), 0);
    // One frame and one render at the very start of the fade show that a low alpha closes a panel
    // only when it is fading out to close.
    Step();
    RenderUi();
    EXPECT_EQ(panel->IsAlive(), 1);
    Steps(20);
    EXPECT_EQ(panel->GetAlpha(), 1000);
    // 300 ms at 60 frames a second: closed in the frame the alpha reaches 0.
    panel->FadeOutAndClose(300, 0);
    panel->FadeTo(1000, 0, 0);  // ignored while closing
    int renders = 0;
    // The limit of 400 ends the loop if the panel never closes. IsAlive is asked before the next
    // Step because the Step after closing takes the panel out of the tree.
    while (panel->IsAlive() && renders < 400) {
        Step();
        RenderUi();
        ++renders;
    }
    // 300 ms is 18 frames at 60 a second; one frame either way is accepted.
    EXPECT_GE(renders, 17);
    EXPECT_LE(renders, 19);
    // Rendering marks the panel as closed but leaves it among the children; the following Step
    // removes it.
    EXPECT_EQ(root_->GetChildCount(), 1);
    Step();
    EXPECT_EQ(root_->GetChildCount(), 0);
    // Without a duration the panel closes at the next render.
    auto* quick = new CUiParent(root_, "", 0, 0);
    quick->FadeOutAndClose(0, 0);
    RenderUi();
    EXPECT_EQ(quick->IsAlive(), 0);
}

TEST_F(ListTest, TheDialogAnswersOnceWithItselfAsSender) {
    struct Case {
        const char* name;
        int x;
        int answers;
        int result;
    };
    // The dialog at (100, 100); YES at (368, 60) and NO at (481, 60) in it, 117 x 35 each.
    const std::vector<Case> cases = {
        {"YES", 100 + 368 + 50, 1, 1},
        {"NO", 100 + 481 + 50, 1, 0},
        {"the dialog's own picture", 100 + 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        auto* dialog = new CUiDialog(root_, "panel", 100, 100);
        dialog->SetSize(650, 120);
        // In screen coordinates YES covers x 468 to 585 and NO 581 to 698, both y 160 to 195, so y
        // 175 with the x values 518 and 631 falls inside exactly one button.
        dialog->GetYesButton()->SetSize(117, 35);
        dialog->GetNoButton()->SetSize(117, 35);
        // Both click codes are subscribed, so a second report from the same press would raise the
        // number of events and fail the size check.
        dialog->SetEvent(&recorder, &Recorder::On, UI_EVENT_CLICK | UI_EVENT_DOUBLE_CLICK);
        EXPECT_EQ(dialog->FindChild("YES"), dialog->GetYesButton());
        EXPECT_EQ(dialog->FindChild("NO"), dialog->GetNoButton());
        Move(c.x, 175);
        Step();
        Button(true);
        Step();
        Button(false);
        Step();
        // A fatal check, because events[0] is read below and must exist.
        ASSERT_EQ(recorder.events.size(), static_cast<size_t>(c.answers));
        if (c.answers) {
            EXPECT_EQ(recorder.events[0].first, dialog);
            EXPECT_EQ(recorder.events[0].second, UI_EVENT_CLICK);
        }
        // Result 0 stands both for NO and for a dialog not yet answered; the number of events
        // tells the two apart.
        EXPECT_EQ(dialog->GetResult(), c.result);
        // The pointer leaves the dialog, which ends at (750, 220), and a frame runs before the
        // dialog is deleted, so the next case starts with the pointer elsewhere.
        Move(900, 500);
        Step();
        root_->DeleteChildren();
    }
}

}  // namespace
}  // namespace Tavimora::Testing
