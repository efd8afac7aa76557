// The title menu: which items the progress enables, keyboard navigation, opening and closing a group, what
// each choice leaves for the script or opens, and the list group's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/app_state_records.h"
#include "app/dialog.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/system_fixture.h"
#include "screens/title/title_tasks.h"

namespace Tavimora::Testing {
namespace {

// Fixture for the open menu. The helpers act through the mouse at the positions the buttons
// report, so a click passes the menu's own hit test and enabled check.
class TitleTest : public SystemScreenTest {
protected:
    // Looked up on each call, because a test may close the menu and open another one. The cast is
    // unchecked: the task found as "TITLE" has to be a CTaskTitle.
    CTaskTitle* Title() const { return static_cast<CTaskTitle*>(app_->FindTask("TITLE")); }
    // Every ending cleared ("z01" among them) and a save in slot 1.
    void SeedProgress() {
        State()->AddClearEnding("a01");
        State()->AddClearEnding("z01");
        SaveIndexRecord record;
        record.slot = 1;
        State()->SetSaveIndex(1, record);
        // Slot 1 again, matching the record above; the test of game_latest expects this number as
        // the current slot. Tests seed before they open the menu.
        State()->SetLastSaveSlot(1);
    }
    // Opens the menu and waits until its top level takes input.
    void OpenMenu() {
        ASSERT_EQ(Open("TITLE"), 0);
        Wait(400);
        ASSERT_EQ(Title()->GetState(), kTitleTopIdle);
    }
    // Taken from the button's present position, so it follows a button that has moved. Half of a
    // 75-pixel button rounds down to 37: game_new at (554, 238) gives (591, 275). The linernotes
    // button exists only once progress is seeded, so ask for it only then.
    Point2D<int> Centre(const std::string& name) const {
        const Point2D<float> p = *Title()->GetButton(name)->GetStateSprite(Gamelib::kButtonOff)->GetPosition();
        const bool big = name == "linernotes";
        return {int(p.x) + (big ? 49 : 37), int(p.y) + (big ? 49 : 37)};
    }
    void ClickButton(const std::string& name) {
        const Point2D<int> c = Centre(name);
        Click(c.x, c.y);
    }
    // Needs the top level idle and the group enabled; the wait covers the opening movement, after
    // which the group's items can be clicked.
    void OpenGroup(const std::string& group) {
        ClickButton(group);
        Wait(800);
        ASSERT_EQ(Title()->GetState(), kTitleGroupIdle);
    }
    bool PointerOn(const std::string& name) {
        Korvo::IMouse* mouse = app_->GetMouse(1);
        const Point2D<int> c = Centre(name);
        return mouse->GetX() == c.x && mouse->GetY() == c.y;
    }
};

TEST_F(TitleTest, TheProgressDecidesWhichItemsAreDisabled) {
    ASSERT_EQ(Open("TITLE"), 0);
    // The state without any progress. A disabled item still has a button, whereas linernotes has
    // none at all until the endings are cleared.
    const std::set<std::string> expected = {"free", "list", "name", "game_latest", "game_load"};
    for (const char* name : {"game", "free", "list", "name", "config", "exit", "game_latest", "game_load",
                             "game_new", "free_coord", "free_start", "list_client", "list_ending"}) {
        EXPECT_EQ(Title()->IsDisabled(name), expected.count(name) ? 1 : 0) << name;
        ASSERT_NE(Title()->GetButton(name), nullptr) << name;
    }
    EXPECT_EQ(Title()->GetButton("linernotes"), nullptr);
    // Closes the menu by hand, so that the next Open builds a new one from the seeded progress.
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());

    SeedProgress();
    ASSERT_EQ(Open("TITLE"), 0);
    for (const char* name : {"free", "list", "name", "game_latest", "game_load"}) EXPECT_EQ(Title()->IsDisabled(name), 0);
    ASSERT_NE(Title()->GetButton("linernotes"), nullptr);
}

TEST_F(TitleTest, AClickOnADisabledGroupOpensNothing) {
    OpenMenu();
    ClickButton("free");
    // Nothing is seeded, so "free" is disabled; a few frames are enough for an opening to show as
    // a change of state.
    Frames(3);
    EXPECT_EQ(Title()->GetState(), kTitleTopIdle);
}

TEST_F(TitleTest, KeysAndTheWheelMoveThePointerAlongTheRowsWithWrap) {
    SeedProgress();
    OpenMenu();
    Injector()->MoveMouse(5, 5);
    struct Step {
        int key;  // 0: a wheel turn down
        const char* to;
    };
    // The rows are game, free, list and then name, config, exit, with linernotes alone below.
    // Right from exit wraps to name, Up from game wraps to linernotes, and Down from exit passes
    // the bottom and arrives at list. Each step starts where the one before ended, so the order
    // matters.
    const Step steps[] = {{kKeyRight, "game"}, {kKeyRight, "free"}, {kKeyTab, "list"},  {0, "game"},
                          {kKeyUp, "linernotes"}, {kKeyLeft, "exit"}, {kKeyDown, "list"}, {kKeyLeft, "free"},
                          {kKeyDown, "config"}, {kKeyRight, "exit"}, {kKeyRight, "name"}, {kKeyDown, "linernotes"}};
    for (const Step& s : steps) {
        if (s.key) {
            Tap(s.key);
        } else {
            Wheel(Korvo::kWheelDown);
            Frames(1);
        }
        Wait(200);
        EXPECT_TRUE(PointerOn(s.to)) << s.to;
    }
}

TEST_F(TitleTest, AGroupOpensUnderItsGuideAndARightClickBringsTheTopLevelBack) {
    SeedProgress();
    OpenMenu();
    RightClick();
    Frames(2);
    EXPECT_EQ(Title()->GetState(), kTitleTopIdle) << "a right click at the top level does nothing";

    OpenGroup("game");
    EXPECT_EQ(Title()->GetGuideKey(), "guide_game");
    EXPECT_EQ(Title()->GetActiveList(), (std::vector<std::string>{"game_latest", "game_load", "game_new"}));
    // Group items stand 80 apart from x 394 at y 238, so the third is at 394 + 2 * 80 = 554.
    EXPECT_EQ(*Title()->GetButton("game_new")->GetStateSprite(Gamelib::kButtonOff)->GetPosition(),
              Point2D<float>(554, 238));
    Injector()->MoveMouse(5, 5);
    Frames(1);
    Tap(kKeyRight);
    EXPECT_TRUE(PointerOn("game_latest")) << "with nothing hovered a key goes to the group's first item";

    RightClick();
    Frames(1);
    // Checked one frame after the click, before the wait below gives the sound time to end.
    EXPECT_TRUE(Title()->GetSound("guid_on")->IsPlaying());
    Wait(700);
    EXPECT_EQ(Title()->GetState(), kTitleTopIdle);
    EXPECT_EQ(Title()->GetActiveList().front(), "game");
    // Back in the top row at y 193, so closing the group has also returned the buttons to their
    // places.
    EXPECT_EQ(*Title()->GetButton("free")->GetStateSprite(Gamelib::kButtonOff)->GetPosition(), Point2D<float>(474, 193));
}

TEST_F(TitleTest, NewGameAndTheFreeModesEndWithTheirCodeAfterTheCollapse) {
    struct Case {
        const char* group;
        const char* item;
        int code;
    };
    const Case cases[] = {{"game", "game_new", 2}, {"free", "free_coord", 3}, {"free", "free_start", 4}};
    SeedProgress();
    for (const Case& c : cases) {
        OpenMenu();
        OpenGroup(c.group);
        ClickButton(c.item);
        // The limit of 2000 makes a menu that never ends fail the checks below instead of hanging
        // the test.
        const unsigned chosen = Now();
        while (Top() == "TITLE" && Now() - chosen < 2000) Frames(1);
        EXPECT_EQ(Top(), "ADV") << c.item;
        // The lower bound shows that the collapse plays before the menu ends, the upper one that
        // nothing more delays it.
        EXPECT_GE(Now() - chosen, 700u) << c.item;
        EXPECT_LE(Now() - chosen, 800u) << c.item;
        EXPECT_EQ(State()->GetSelectTitleItem(), c.code) << c.item;
    }
}

TEST_F(TitleTest, TheGalleriesAndLoadOpenAboveAndTheGroupIsStillOpenAfterwards) {
    SeedProgress();
    OpenMenu();
    OpenGroup("list");
    ClickButton("list_client");
    Frames(2);
    EXPECT_EQ(Top(), "CLIENTLIST");
    EXPECT_EQ(State()->GetSelectTitleItem(), 5);
    RightClick();
    Frames(2);
    EXPECT_EQ(Top(), "TITLE");
    // The group was never closed, so the second gallery can be clicked without opening it again.
    EXPECT_EQ(Title()->GetState(), kTitleGroupIdle);
    EXPECT_EQ(Title()->GetGuideKey(), "guide_list");

    ClickButton("list_ending");
    Frames(2);
    EXPECT_EQ(Top(), "ENDINGLIST");
    EXPECT_EQ(State()->GetSelectTitleItem(), 6);
}

TEST_F(TitleTest, LatestLoadsTheLastSlotOnce) {
    SeedProgress();
    OpenMenu();
    OpenGroup("game");
    ClickButton("game_latest");
    // Longer than the collapse of 700 to 800 measured for the other choices, so the load has been
    // asked for by now.
    Wait(900);
    EXPECT_EQ(State()->GetSelectTitleItem(), 1);
    EXPECT_EQ(app_->IsSlotLoadPending(), 1);
    EXPECT_EQ(app_->GetCurrentSlot(), 1);
    // The load's fade away from the last frame was started once: it goes on, not restarted each frame while the
    // menu waits for the reset.
    const float alpha = app_->GetFadeSprite()->GetAlpha();
    Frames(3);
    // A fade restarted on each frame would stay near its starting alpha, so a strict fall proves
    // that it runs on.
    EXPECT_LT(app_->GetFadeSprite()->GetAlpha(), alpha);
}

TEST_F(TitleTest, NameHidesTheGuideUntilTheNamingScreenCloses) {
    SeedProgress();
    OpenMenu();
    ClickButton("name");
    Frames(2);
    ASSERT_EQ(Top(), "NAMING");
    Wait(200);
    EXPECT_EQ(Title()->GetGuidePicture()->GetAlpha(), 0.0f);
    // The confirm button of the naming screen, at (677, 335). Opened from the menu, that screen
    // returns to the menu.
    Click(635 + 42, 323 + 12);
    Frames(2);
    ASSERT_EQ(Top(), "TITLE");
    Wait(200);
    EXPECT_EQ(Title()->GetGuidePicture()->GetAlpha(), 1.0f);
}

TEST_F(TitleTest, ExitAsksToQuit) {
    OpenMenu();
    ClickButton("exit");
    Frames(1);
    EXPECT_EQ(app_->GetDialog()->GetKind(), kDialogQuit);
}

// Built on the plain app fixture because the load that has to fail is named in the call to Start.
class TitleSheetMissingTest : public AppFixture {};

TEST_F(TitleSheetMissingTest, TheMenuDoesNotOpenAndPlayGoesOnBelow) {
    ASSERT_EQ(Start({"LoadTexture:media/cg/sys/title/title_00.png"}), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    // Capture starts before the request, so that the message about the missing sheet is caught.
    testing::internal::CaptureStderr();
    app_->RequestTask("TITLE");
    Frames(2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("title_00.png"), std::string::npos) << err;
    EXPECT_EQ(app_->GetTopTask()->GetName(), "ADV");
}

// The list group's two items say 依頼人 and エンディング in the one size of type, under a sign each: the longer
// word is not shrunk beside the shorter.
TEST_F(TitleTest, TheListItemsWordsShareOneSize) {
    SeedProgress();
    OpenMenu();
    OpenGroup("list");
    // Moves the pointer off the items, so that both are drawn at rest, with white words.
    Point(10, 10);
    Wait(200);
    const std::vector<std::uint32_t> shot = Keep("title-list-group");
    ASSERT_EQ(shot.size(), 1024u * 576u);
    // The rows and columns of white (the words of an item at rest) in the band of the words, y 47 to 69 of the
    // 75 x 75 button.
    auto words = [&](int left) {
        // With no white pixel found these give a height of -1 - 1000 + 1 = -1000, which fails the
        // minimum below.
        int top = 1000, bottom = -1, first = 1000, last = -1;
        for (int y = 238 + 47; y < 238 + 70; ++y)
            for (int x = left + 1; x < left + 74; ++x) {
                const std::uint32_t c = Rgb(shot, x, y);
                // The darkest channel decides: 0xFFE0FF has 224 and is skipped, while 225 in all
                // three counts as white.
                if (std::min({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) < 225) continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
                first = std::min(first, x), last = std::max(last, x);
            }
        return std::pair<int, int>(bottom - top + 1, last - first + 1);
    };
    const auto client = words(394), ending = words(474);
    // The minimum keeps two words that are equally small, or both missing, from passing as the
    // same size.
    EXPECT_GE(client.first, 9);
    EXPECT_LE(std::abs(client.first - ending.first), 2) << "依頼人 " << client.first << " rows, エンディング "
                                                         << ending.first;
    // Six characters against three: at one size of type the longer word has to take more columns.
    EXPECT_GT(ending.second, client.second) << "the longer word is the wider";
}

}  // namespace
}  // namespace Tavimora::Testing
