// The right-click menu: focus by keys and wheel, the hover slide, the choices and what its Term leaves behind.
#include <gtest/gtest.h>

#include "app/dialog.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"

namespace Tavimora::Testing {
namespace {

// The tests drive the menu through injected keys, wheel, pointer and clicks, let frames run, and
// then read focus, sprite positions, alphas and the chosen action back from the task. SetUp leaves
// a freshly opened menu on top, so each test starts with no item focused. The task is looked up
// once and its pointer kept: tests read the action after the menu has closed and go on using the
// pointer after reopening it. What a choice does is judged outside the menu, by the top task and
// by the message window and skip flags in the application state.
class MenuTest : public SystemScreenTest {
protected:
    void SetUp() override {
        SystemScreenTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null menu_.
        ASSERT_EQ(Open("MENU"), 0);
        menu_ = static_cast<CTaskMenu*>(app_->FindTask("MENU"));
    }
    // A spot inside the half-size button of an item at rest.
    Point2D<int> Spot(const std::string& item) const {
        const Point2D<int> home = menu_->GetHome(item);
        return {home.x + 60, home.y + 60};
    }
    void ClickItem(const std::string& item) {
        const Point2D<int> at = Spot(item);
        Click(at.x, at.y);
    }
    // The sprite of the off state stands for the whole button, so its x can be compared with the
    // item's home.
    float ButtonX(const std::string& item) const {
        return menu_->GetButton(item)->GetStateSprite(Gamelib::kButtonOff)->GetPosition()->x;
    }
    CTaskMenu* menu_ = nullptr;
};

TEST_F(MenuTest, FocusMovesByKeysAndWheelAndWrapsAtBothEnds) {
    struct Step {
        const char* what;
        int key;    // 0: the wheel state below
        int wheel;
        const char* focus;
    };
    // The rows form one walk: each starts from the focus the row before it left. Down, Tab and
    // wheel 5 step forward, Up and wheel 6 step back, so the last five rows swing between exit and
    // backlog.
    const Step steps[] = {
        {"Right with no focus", kKeyRight, 0, "title"}, {"Left from title wraps", kKeyLeft, 0, "config"},
        {"Right from config wraps", kKeyRight, 0, "title"}, {"Down", kKeyDown, 0, "exit"},
        {"Tab", kKeyTab, 0, "backlog"},                   {"Up", kKeyUp, 0, "exit"},
        {"wheel down", 0, 5, "backlog"},                   {"wheel up", 0, 6, "exit"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.key) {
            Tap(step.key);
        } else {
            Wheel(step.wheel);
            Frames(1);
        }
        EXPECT_EQ(menu_->GetFocusedItem(), step.focus);
    }
    EXPECT_EQ(menu_->IsEnd(), 0);
}

// With nothing focused, either direction lands on title. Left reaches config only when title
// already has the focus, as in the walk above.
TEST_F(MenuTest, LeftWithNoFocusGivesTitle) {
    Tap(kKeyLeft);
    EXPECT_EQ(menu_->GetFocusedItem(), "title");
}

TEST_F(MenuTest, RightHeldStepsAtThePressAndEvery150Ms) {
    Injector()->SetKey(kKeyRight, true);
    std::string last;
    std::vector<unsigned> steps;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // Only a change of focus is timed, so the first entry is the step made by the press and
        // the later ones are repeats.
        if (menu_->GetFocusedItem() != last) {
            steps.push_back(Now());
            last = menu_->GetFocusedItem();
        }
    }
    Injector()->SetKey(kKeyRight, false);
    // Adding 0.999 before the cut rounds a fractional interval up: 16.67 ms gives 17. A repeat is
    // noticed only when a frame runs, so a gap may pass 150 ms by less than one frame.
    const unsigned frame = static_cast<unsigned>(app_->GetCore()->GetFrameInterval() + 0.999f);
    // Four steps give three gaps to measure; with fewer than two the loop below would check
    // nothing.
    ASSERT_GE(steps.size(), 4u);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 150u);
        EXPECT_LT(steps[i] - steps[i - 1], 150u + frame);
    }
}

TEST_F(MenuTest, FirstHoverSlidesTheNeighboursAsideAndLeavingSlidesThemBack) {
    const Point2D<int> at = Spot("position");
    Point(at.x, at.y);
    // The wait must outlast the slide and the fade, because the positions and alphas below are
    // compared with their final values.
    Wait(250);
    for (const char* item : CTaskMenu::kItems) {
        SCOPED_TRACE(item);
        const std::string name = item;
        const int home = menu_->GetHome(name).x;
        // The hovered item keeps its home, title, exit and backlog go left by kSlide, and the rest
        // go right by the same amount. The ring travels with its button, 2 pixels further left, so
        // title's ring ends at home - kSlide - 2.
        const int expected = name == "position"                                           ? home
                             : (name == "title" || name == "exit" || name == "backlog") ? home - CTaskMenu::kSlide
                                                                                          : home + CTaskMenu::kSlide;
        EXPECT_FLOAT_EQ(ButtonX(name), float(expected));
        EXPECT_FLOAT_EQ(menu_->GetRing(name)->GetPosition()->x, float(expected - 2));
    }
    EXPECT_FLOAT_EQ(menu_->GetRing("position")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(menu_->GetButton("position")->GetStateSprite(Gamelib::kButtonOff)->GetScale()->x, 1.0f);
    EXPECT_FLOAT_EQ(menu_->GetRing("title")->GetAlpha(), 0.0f);
    EXPECT_EQ(menu_->GetFocusedItem(), "position");

    Point(5, 5);
    Wait(250);
    for (const char* item : CTaskMenu::kItems) {
        SCOPED_TRACE(item);
        EXPECT_FLOAT_EQ(ButtonX(item), float(menu_->GetHome(item).x));
    }
    EXPECT_FLOAT_EQ(menu_->GetRing("position")->GetAlpha(), 0.0f);
}

TEST_F(MenuTest, ARightClickEndsWith99AndOnlyItsSound) {
    // Set after opening, so the check at the end sees only what the cancel does to the flag.
    State()->SetMessageWindowHidden(0);
    RightClick();
    EXPECT_EQ(menu_->GetAction(), kMenuCancel);
    EXPECT_TRUE(SystemSePlaying("se_sys_short_click"));
    EXPECT_FALSE(SystemSePlaying("se_sys_dialog_click_yes"));
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
    EXPECT_EQ(State()->IsSkipMode(), 0);
}

TEST_F(MenuTest, ChoicesRequestTheirScreenOrSetTheirFlagAtTermOnce) {
    struct Case {
        const char* item;
        int action;
        const char* top;  // after the transition
        int hidden;
        int skip;
    };
    // Hide and skip return to ADV and act through a flag alone. Backlog and position open their
    // screen and also hide the message window, while config opens its screen with the window left
    // showing.
    const Case cases[] = {
        {"hide", kMenuHide, "ADV", 1, 0},
        {"skip", kMenuSkip, "ADV", 0, 1},
        {"backlog", kMenuBacklog, "BACKLOG", 1, 0},
        {"position", kMenuPosition, "POSITION", 1, 0},
        {"config", kMenuConfig, "CONFIG", 0, 0},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The first case uses the menu from SetUp. Before each later one the screens above ADV are
        // popped and both flags cleared, since the 1 left by hide would otherwise still stand when
        // skip expects 0.
        if (!first) {
            while (Top() != "ADV") app_->OnTaskEnd(app_->GetTopTask());
            State()->SetMessageWindowHidden(0);
            State()->SetSkipMode(0);
            ASSERT_EQ(Open("MENU"), 0);
        }
        first = false;
        ClickItem(c.item);
        EXPECT_EQ(menu_->GetAction(), c.action);
        EXPECT_EQ(Top(), c.top);
        EXPECT_EQ(State()->IsMessageWindowHidden(), c.hidden);
        EXPECT_EQ(State()->IsSkipMode(), c.skip);
    }
    // The closed menu's Term runs again (as its destructor does): the last opening's choice is not applied again.
    State()->SetMessageWindowHidden(0);
    State()->SetSkipMode(0);
    menu_->Term();
    EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
}

TEST_F(MenuTest, TheDialogItemsKeepTheMenuOpenAndItIgnoresInputUnderTheDialog) {
    ClickItem("exit");
    EXPECT_TRUE(app_->GetDialog()->IsOpen());
    EXPECT_EQ(app_->GetDialog()->GetKind(), kDialogQuit);
    Frames(1);
    EXPECT_EQ(Top(), "MENU");
    // Taken once the dialog is up, so the key, the hover and the right click that follow all have
    // to leave it as it is.
    const std::string focus = menu_->GetFocusedItem();
    Tap(kKeyRight);
    const Point2D<int> at = Spot("config");
    Point(at.x, at.y);
    // As long as the wait in the hover test, so config's ring would be visible by now if the menu
    // had reacted to the pointer.
    Wait(250);
    RightClick();
    Frames(1);
    EXPECT_EQ(menu_->GetFocusedItem(), focus);
    EXPECT_FLOAT_EQ(menu_->GetRing("config")->GetAlpha(), 0.0f);
    EXPECT_EQ(menu_->IsEnd(), 0);
    EXPECT_EQ(Top(), "MENU");
}

TEST_F(MenuTest, RepeatedOpeningsLeaveNoEngineObjects) {
    // The menu opened by SetUp is closed first, so that the repeated openings start from ADV.
    RightClick();
    ASSERT_EQ(Top(), "ADV");
    ExpectOpeningsLeaveNoEngineObjects("MENU", 5);
}

}  // namespace
}  // namespace Tavimora::Testing
