// The demo screen index: F10 opens it over the story, Up/Down move its cursor with wrap, Return or a click on a
// row opens that row's screen in place of the index.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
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

}  // namespace
}  // namespace Tavimora::Testing
