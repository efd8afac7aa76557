// The order sheet "ORDER" over the story, on the stepped clock: its timed entrance, the wait for the player,
// the sheet that only OK leaves, and the save question whose first choice opens the save screen.
#include <gtest/gtest.h>

#include "app/app.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"
#include "screens/dressup/task_order.h"
#include "system_fixture.h"

namespace Tavimora::Testing {
namespace {

class OrderSheetTest : public SystemScreenTest {
protected:
    CTaskOrder* Order() const { return dynamic_cast<CTaskOrder*>(app_->FindTask("ORDER")); }
    CTaskOrder* OpenSheet() {
        CTaskOrder* order = Order();
        order->SetEpisodeTexture("media/cg/sys/cos/order/episode_demo.png");
        order->SetTitleTexture("media/cg/sys/cos/order/title_demo.png");
        order->SetDetailText("海辺での撮影です。");
        EXPECT_EQ(Open("ORDER"), 0);
        return order;
    }
    // Frames until the sheet reaches the state (at most two seconds).
    void UntilState(CTaskOrder* order, int state) {
        for (int i = 0; i < 120 && order->GetState() != state; ++i) Frames(1);
        ASSERT_EQ(order->GetState(), state);
    }
    // Up to the question, the OK button clicked.
    void ToQuestion(CTaskOrder* order) {
        UntilState(order, ORDER_TITLE_WAIT);
        Wait(300);
        Tap(kKeyReturn);
        UntilState(order, ORDER_SHEET_WAIT);
        Wait(250);
        Click(664 + 42, 383 + 12);
        UntilState(order, ORDER_QUESTION);
        Wait(300);
    }
};

TEST_F(OrderSheetTest, ClicksWaitForTheTitleAndEnterMovesOnAfterThreeHundredMs) {
    CTaskOrder* order = OpenSheet();
    ASSERT_EQ(Top(), "ORDER");
    // Clicks in states 0 to 3 change nothing: the entrance keeps its own time.
    for (int i = 0; i < 60 && order->GetState() < ORDER_TITLE_WAIT; ++i) {
        Click(600, 300);
        EXPECT_LE(order->GetState(), ORDER_TITLE_WAIT);
    }
    ASSERT_EQ(order->GetState(), ORDER_TITLE_WAIT);
    // A held Enter before 300 ms in state 4 waits; after them it moves on at once.
    Injector()->SetKey(kKeyReturn, true);
    Frames(1);
    EXPECT_EQ(order->GetState(), ORDER_TITLE_WAIT);
    Wait(300);
    EXPECT_EQ(order->GetState(), ORDER_SHEET_IN);
    Injector()->SetKey(kKeyReturn, false);
    UntilState(order, ORDER_SHEET_WAIT);
    Wait(250);  // the sheet and its button slide in

    // Keys and the wheel only bring the pointer to OK.
    Point(100, 100);
    Tap(kKeyTab);
    Wheel(5);
    EXPECT_EQ(order->GetState(), ORDER_SHEET_WAIT);
    Korvo::IMouse* mouse = app_->GetMouse(1);
    EXPECT_EQ(mouse->GetX(), 664 + 42);
    EXPECT_EQ(mouse->GetY(), 383 + 12);
}

TEST_F(OrderSheetTest, ReturnTakesOkOnceAKeyHasBroughtThePointerToIt) {
    CTaskOrder* order = OpenSheet();
    UntilState(order, ORDER_TITLE_WAIT);
    Wait(300);
    Tap(kKeyReturn);
    UntilState(order, ORDER_SHEET_WAIT);
    Wait(250);
    // Return held as a hand holds it (a few frames): with the pointer away from OK it leaves the sheet
    // standing; an arrow key brings the pointer to OK, and Return then takes it.
    auto pressReturn = [this] {
        Injector()->SetKey(kKeyReturn, true);
        Frames(4);
        Injector()->SetKey(kKeyReturn, false);
        Frames(2);
    };
    Point(100, 100);
    pressReturn();
    EXPECT_EQ(order->GetState(), ORDER_SHEET_WAIT);
    Tap(kKeyDown);
    pressReturn();
    EXPECT_EQ(order->GetState(), ORDER_SHEET_OUT);
}

TEST_F(OrderSheetTest, TheSecondChoiceEndsTheSheetWithoutTheSaveScreen) {
    CTaskOrder* order = OpenSheet();
    ToQuestion(order);
    Click(517 + 52, 306 + 16);
    UntilState(order, ORDER_ENTER);
    Frames(2);
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(order->IsSaveChosen(), 0);
}

TEST_F(OrderSheetTest, TheFirstChoiceOpensTheSaveScreenAndEndsOnceItCloses) {
    CTaskOrder* order = OpenSheet();
    ToQuestion(order);
    Click(404 + 52, 306 + 16);
    UntilState(order, ORDER_SAVE_SCREEN);
    Frames(2);
    EXPECT_EQ(Top(), "SAVELOAD");
    EXPECT_EQ(State()->GetSaveMode(), 1);
    // The save screen closes; the sheet ends once it is on top again and the fade is over.
    CTask* save = app_->GetTopTask();
    save->Term();
    app_->OnTaskEnd(save);
    EXPECT_EQ(Top(), "ORDER");
    Wait(600);
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(order->GetState(), ORDER_ENTER) << "ready for the next opening";

    // Opened again with nothing set anew: the same pictures and text.
    EXPECT_EQ(Open("ORDER"), 0);
    EXPECT_EQ(Top(), "ORDER");
    EXPECT_EQ(order->GetDetailText(), "海辺での撮影です。");
}

TEST_F(OrderSheetTest, AMissingPictureFailsInitAndASecondTermFadesNothing) {
    const int live = Korvo::GetLiveObjectCount();
    CTaskOrder* order = Order();
    order->SetEpisodeTexture("media/cg/sys/cos/order/episode_demo.png");
    order->SetTitleTexture("media/cg/sys/cos/order/no_such_title.png");
    Open("ORDER");
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live) << "Term released what the failed Init made";
    // The fade of the closing Term takes the transition's time, not 49 days.
    Wait(350);
    EXPECT_FALSE(app_->GetFadeSprite()->IsFading());
    order->Term();
    EXPECT_FALSE(app_->GetFadeSprite()->IsFading()) << "a second Term fades nothing";
}

}  // namespace
}  // namespace Tavimora::Testing
