// The demo screen index: F10 opens it over the story, Up/Down move its cursor with wrap and the list scrolls
// with it, Return or a click on a row opens that row's screen in place of the index; a right click, F10 or
// Backspace leave it; a row whose screen runs below the index is refused and that screen runs on untouched.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "fps/demo/fps_demo.h"
#include "fps/demo/fps_free_demo.h"
#include "fps/task_fps.h"
#include "screens/demo_index/task_demo_index.h"

namespace Tavimora::Testing {
namespace {

constexpr int kF10 = 0x44;
constexpr int kReturn = Korvo::Key::Return;
constexpr int kUp = Korvo::Key::Up;
constexpr int kDown = Korvo::Key::Down;

class DemoIndexTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(app_->PushTask("ADV"), 0);
        Frames(1);
    }

    // A key held for one frame and let go in the next.
    void Tap(int key) {
        Injector()->SetKey(key, true);
        Frames(1);
        Injector()->SetKey(key, false);
        Frames(1);
    }

    std::string Top() const { return app_->GetTopTask() ? app_->GetTopTask()->GetName() : std::string(); }
    CTaskDemoIndex* Index() const { return static_cast<CTaskDemoIndex*>(app_->FindTask(CTaskDemoIndex::kName)); }
};

TEST_F(DemoIndexTest, F10OpensTheIndexAndReturnOpensTheRowUnderTheCursor) {
    Tap(kF10);
    ASSERT_EQ(Top(), CTaskDemoIndex::kName);
    const int rows = static_cast<int>(DemoIndexRows().size());
    ASSERT_GT(rows, 0);
    // Up from the first row wraps to the last, Down from the last back to the first.
    EXPECT_EQ(Index()->GetCursor(), 0);
    Tap(kUp);
    EXPECT_EQ(Index()->GetCursor(), rows - 1);
    Tap(kDown);
    EXPECT_EQ(Index()->GetCursor(), 0);

    Tap(kReturn);
    EXPECT_EQ(Top(), DemoIndexRows()[0].task);
    // The index left the stack; the story stays below the opened screen.
    ASSERT_EQ(app_->GetTaskStack().size(), 2u);
    EXPECT_EQ(app_->GetTaskStack()[0]->GetName(), "ADV");
}

TEST_F(DemoIndexTest, AClickOnARowOpensItAndAClickBesideTheRowsDoesNothing) {
    Tap(kF10);
    ASSERT_EQ(Top(), CTaskDemoIndex::kName);
    const struct {
        const char* what;
        int x, y;
        bool opens;
    } clicks[] = {
        {"left of the rows", CTaskDemoIndex::kRowX - 20, CTaskDemoIndex::kFirstRowY + 5, false},
        {"above the rows", CTaskDemoIndex::kRowX + 10, CTaskDemoIndex::kFirstRowY - 5, false},
        {"on the first row", CTaskDemoIndex::kRowX + 10, CTaskDemoIndex::kFirstRowY + 5, true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.what);
        Injector()->MoveMouse(click.x, click.y);
        Frames(1);
        Injector()->SetMouseButton(0, true);
        Frames(1);
        Injector()->SetMouseButton(0, false);
        Frames(2);
        EXPECT_EQ(Top(), click.opens ? std::string(DemoIndexRows()[0].task) : std::string(CTaskDemoIndex::kName));
    }
}

TEST_F(DemoIndexTest, ARightClickF10OrBackspaceLeaveTheIndexForTheScreenBelow) {
    const struct {
        const char* what;
        int key;  // 0: the right button
    } ways[] = {{"right click", 0}, {"F10", kF10}, {"Backspace", Korvo::Key::Backspace}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Tap(kF10);
        ASSERT_EQ(Top(), CTaskDemoIndex::kName);
        if (way.key) {
            Tap(way.key);
        } else {
            Injector()->SetMouseButton(1, true);
            Frames(1);
            Injector()->SetMouseButton(1, false);
            Frames(1);
        }
        Frames(1);
        EXPECT_EQ(Top(), "ADV");
        EXPECT_EQ(app_->GetTaskStack().size(), 1u);
    }
}

TEST_F(DemoIndexTest, TheListScrollsSoThatTheCursorsRowStaysInSight) {
    Tap(kF10);
    ASSERT_EQ(Top(), CTaskDemoIndex::kName);
    const int rows = static_cast<int>(DemoIndexRows().size());
    ASSERT_GT(rows, CTaskDemoIndex::kVisibleRows);
    auto inSight = [&] {
        const int cursor = Index()->GetCursor(), top = Index()->GetFirstShownRow();
        return cursor >= top && cursor < top + CTaskDemoIndex::kVisibleRows;
    };
    // The wheel moves the cursor a row a turn, as Down (wheel down) and Up do.
    auto turn = [&](int wheel) {
        Injector()->TurnWheel(wheel);
        Frames(1);
    };
    // Down to the last row, on round to the first, and Up round to the last again: always in sight.
    for (int i = 0; i < rows - 1; ++i) {
        turn(Korvo::kWheelDown);
        ASSERT_TRUE(inSight()) << "row " << Index()->GetCursor();
    }
    EXPECT_EQ(Index()->GetCursor(), rows - 1);
    EXPECT_EQ(Index()->GetFirstShownRow(), rows - CTaskDemoIndex::kVisibleRows);
    Tap(kDown);
    EXPECT_EQ(Index()->GetCursor(), 0);
    EXPECT_EQ(Index()->GetFirstShownRow(), 0);
    turn(Korvo::kWheelUp);
    EXPECT_EQ(Index()->GetCursor(), rows - 1);
    EXPECT_TRUE(inSight());
    // The pointer on the last place of the list is on the last row, and a click there opens it.
    Injector()->MoveMouse(CTaskDemoIndex::kRowX + 10,
                          CTaskDemoIndex::kFirstRowY + (CTaskDemoIndex::kVisibleRows - 1) * CTaskDemoIndex::kRowHeight + 5);
    Frames(1);
    EXPECT_EQ(Index()->GetCursor(), rows - 1);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    Injector()->SetMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(Top(), DemoIndexRows()[static_cast<std::size_t>(rows - 1)].task);
}

// A pointer moved onto a row takes the cursor there; left resting on it, it leaves Up, Down and the scrolling
// list theirs, and moved again it takes the cursor back.
TEST_F(DemoIndexTest, APointerRestingOnARowLeavesUpAndDownTheirs) {
    Tap(kF10);
    ASSERT_EQ(Top(), CTaskDemoIndex::kName);
    const int rows = static_cast<int>(DemoIndexRows().size());
    ASSERT_GT(rows, CTaskDemoIndex::kVisibleRows + 1);
    const int lastShown = CTaskDemoIndex::kVisibleRows - 1;
    const int x = CTaskDemoIndex::kRowX + 10, y = CTaskDemoIndex::kFirstRowY + lastShown * CTaskDemoIndex::kRowHeight + 5;
    Injector()->MoveMouse(x, y);
    Frames(1);
    EXPECT_EQ(Index()->GetCursor(), lastShown);
    Tap(kUp);
    EXPECT_EQ(Index()->GetCursor(), lastShown - 1);
    Tap(kDown);
    Frames(10);  // past the key's repeat time
    Tap(kDown);
    EXPECT_EQ(Index()->GetCursor(), lastShown + 1) << "the list scrolls under the resting pointer";
    EXPECT_EQ(Index()->GetFirstShownRow(), 1);
    Injector()->MoveMouse(x, y - CTaskDemoIndex::kRowHeight);
    Frames(1);
    EXPECT_EQ(Index()->GetCursor(), lastShown) << "moved, the pointer takes the cursor back";
}

// The free shoot runs; the index opened over it refuses the studio shoot's row (its set-up would turn the
// running take into another one under its feet) and says so; the free shoot goes on as it was.
TEST_F(DemoIndexTest, ARowWhoseScreenRunsBelowIsRefusedAndThatScreenRunsOn) {
    auto* fps = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
    ASSERT_NE(fps, nullptr);
    ASSERT_EQ(LoadDemoHeroine(app_), 0);
    FillFreeShoot(app_, fps, "studio");
    ASSERT_EQ(app_->PushTask("FPS"), 0);
    Frames(3);
    ASSERT_EQ(Top(), "FPS");
    int studioRow = -1;
    for (std::size_t i = 0; i < DemoIndexRows().size(); ++i)
        if (DemoIndexRows()[i].setUp == &SetUpStudioShoot) studioRow = static_cast<int>(i);
    ASSERT_GE(studioRow, 0);

    Tap(kF10);
    ASSERT_EQ(Top(), CTaskDemoIndex::kName);
    EXPECT_EQ(Index()->Pick(studioRow), -1);
    EXPECT_FALSE(Index()->GetNotice().empty());
    Frames(2);
    EXPECT_EQ(Top(), CTaskDemoIndex::kName);
    EXPECT_EQ(fps->IsFreeMode(), 1);

    // Back in the free shoot (a right click leaves the index), a right click opens its action panel.
    for (int click = 0; click < 2; ++click) {
        Injector()->SetMouseButton(1, true);
        Frames(1);
        Injector()->SetMouseButton(1, false);
        Frames(2);
        ASSERT_EQ(Top(), "FPS");
    }
    Frames(2);
    EXPECT_EQ(fps->IsFreeMode(), 1);
    EXPECT_EQ(fps->IsFreePanelOpen(), 1);
}

}  // namespace
}  // namespace Tavimora::Testing
