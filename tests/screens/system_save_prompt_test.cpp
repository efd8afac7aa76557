// The save prompt: the wipe, the pointer that keys alternate between the buttons, what each choice opens, and
// the band's picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"

namespace Tavimora::Testing {
namespace {

// Centres of the two buttons (104 x 33 at (404, 306) and (517, 306)).
constexpr int kSaveX = 404 + 52, kCancelX = 517 + 52, kButtonY = 306 + 16;

// Every test starts with the prompt just opened and its band still wiping in, so those that need
// the buttons wait 300 ms first. The task pointer is taken once and used again after the prompt is
// reopened.
class SavePromptTest : public SystemScreenTest {
protected:
    void SetUp() override {
        SystemScreenTest::SetUp();
        // The save mode is cleared before opening, so a 1 found later comes from choosing to save.
        State()->SetSaveMode(0);
        ASSERT_EQ(Open("SAVE"), 0);
        prompt_ = static_cast<CTaskSave*>(app_->FindTask("SAVE"));
    }
    CTaskSave* prompt_ = nullptr;
};

TEST_F(SavePromptTest, InputDuringTheWipeInIsIgnored) {
    Point(kSaveX, kButtonY);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    RightClick();
    Frames(1);
    // Shows that the click and the right click above really fell within the wipe. The phase is
    // already kChoosing at this point, so the phase alone does not tell whether input is accepted.
    ASSERT_TRUE(prompt_->GetMask()->IsMoving());
    EXPECT_EQ(prompt_->GetPhase(), CTaskSave::kChoosing);
    EXPECT_EQ(prompt_->IsSaveChosen(), 0);
    // The right click never closes it either, once open.
    Wait(300);
    RightClick();
    Frames(2);
    EXPECT_EQ(Top(), "SAVE");
    // At x 0 the mask has come to rest, with the wipe finished.
    EXPECT_FLOAT_EQ(prompt_->GetMask()->GetPosition()->x, 0.0f);
}

// Once wiped in, the prompt is a deep band across the story with a save card at its left, not a bare pale one.
TEST_F(SavePromptTest, TheBandIsDeepWithASaveCard) {
    Wait(300);
    const std::vector<std::uint32_t> shot = Keep("saveprompt-band");
    // The size is checked before any pixel is read out of the picture.
    ASSERT_EQ(shot.size(), 1024u * 576u);
    for (const int x : {100, 800, 1000}) {
        const std::uint32_t c = Rgb(shot, x, 290);
        // The brightest of the three channels has to stay under 90, so a strong tint counts as too
        // light just as a pale grey does.
        EXPECT_LT(std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF}), 90u) << "the band at x " << x << std::hex << ": " << c;
    }
    EXPECT_TRUE(Near(shot, 232, 284, 0x78A0E6)) << "the lens on the save card" << std::hex << ": " << Rgb(shot, 232, 284);
}

TEST_F(SavePromptTest, KeysAndTheWheelPutThePointerOnTheButtonsInTurn) {
    Wait(300);
    Point(10, 10);
    // The first column is the key, with 0 for the wheel. From a pointer on neither button the
    // first step goes to the save button, and each later one swaps to the other, whichever key it
    // is.
    const int cases[][2] = {{kKeyRight, kSaveX}, {kKeyTab, kCancelX}, {kKeyUp, kSaveX}, {0, kCancelX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        if (c[0]) {
            Tap(c[0]);
        } else {
            Wheel(5);
            Frames(1);
        }
        Korvo::IMouse* mouse = app_->GetMouse(1);
        EXPECT_EQ(mouse->GetX(), c[1]);
        EXPECT_EQ(mouse->GetY(), kButtonY);
    }
}

TEST_F(SavePromptTest, ChoosingEndsTheWipeOut200MsLater) {
    struct Case {
        int x;
        const char* next;
        int saveMode;
    };
    // Cancel runs first, while the save mode is still 0 from SetUp; choosing to save then leaves
    // it at 1.
    const Case cases[] = {{kCancelX, "ADV", 0}, {kSaveX, "SAVELOAD", 1}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        if (!first) {
            ASSERT_EQ(Open("SAVE"), 0);
        }
        first = false;
        Wait(300);
        Click(c.x, kButtonY);
        // Stops the test if the click chose nothing, because the loop below runs until the prompt
        // ends.
        ASSERT_EQ(prompt_->GetPhase(), CTaskSave::kWipeOut);
        EXPECT_TRUE(SystemSePlaying("se_sys_order_click"));
        const unsigned chosen = Now();
        while (!prompt_->IsEnd()) Frames(1);
        EXPECT_GE(Now() - chosen, 200u);
        // The wipe ends on a frame, so up to 40 ms are allowed beyond its 200.
        EXPECT_LT(Now() - chosen, 240u);
        EXPECT_EQ(State()->IsSaveMode(), c.saveMode);
        EXPECT_EQ(Top(), c.next);
        while (Top() != "ADV") app_->OnTaskEnd(app_->GetTopTask());
    }
}

TEST_F(SavePromptTest, RepeatedOpeningsLeaveNoEngineObjects) {
    // The prompt opened by SetUp is closed first, so the baseline count is taken with only ADV
    // open.
    prompt_->Term();
    app_->OnTaskEnd(prompt_);
    ASSERT_EQ(Top(), "ADV");
    const int live = Korvo::GetLiveObjectCount();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Open("SAVE"), 0);
        // The last two rounds close the prompt before its first frame, which Term has to handle as
        // well.
        if (i < 3) Frames(1);
        prompt_->Term();
        app_->OnTaskEnd(prompt_);
    }
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

// The sheet that fails to load is named in Start, so this fixture does not open the prompt in
// SetUp.
class SavePromptMissingSheetTest : public AppFixture {};

TEST_F(SavePromptMissingSheetTest, TheScreenIsPoppedWithAMessageAndPlayGoesOn) {
    ASSERT_EQ(Start({"LoadTexture:media/cg/sys/cos/order_00.png"}), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    testing::internal::CaptureStderr();
    // The failed opening is reported by a negative result and a message naming the task, and ADV
    // has to be on top again.
    EXPECT_LT(app_->PushTask("SAVE"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SAVE"), std::string::npos) << err;
    EXPECT_EQ(app_->GetTopTask()->GetName(), "ADV");
    // Runs the story on for two frames after the failed screen was removed.
    Frames(2);
}

}  // namespace
}  // namespace Tavimora::Testing
