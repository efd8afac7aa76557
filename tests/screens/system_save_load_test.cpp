// The save and load screen: row texts, what a click on a slot asks in each mode, leaving unsaved, saving into a
// slot (only its row rebuilt), a failed save, and the answer handled before the next click.
#include <gtest/gtest.h>

#include "app/app_state_records.h"
#include "app/dialog.h"
#include "app/game_state.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"
#include "ui/ui_list.h"
#include "ui/ui_track_bar.h"

namespace Tavimora::Testing {
namespace {

// Slot rows are 30 px high from the list's top (76, 144); the click lands in the row's middle.
Point2D<int> RowSpot(int slot) { return {76 + 300, 144 + 30 * (slot - 1) + 15}; }

// Drives the save and load screen the way a player does: a click on a row makes the screen open
// the application's dialog, and Answer clicks a button there and waits for the screen to act on
// it. The screen's dialog state tells which question is pending and goes back to kSaveLoadNone
// once the answer has been handled.
class SaveLoadTest : public SystemScreenTest {
protected:
    // The mode, 1 for saving and 0 for loading, is set before the screen opens. Two frames run
    // before a test sends its first input.
    void OpenIn(int saveMode) {
        State()->SetSaveMode(saveMode);
        ASSERT_EQ(Open("SAVELOAD"), 0);
        Frames(2);
    }
    // Looked up by name on each call. Tests also call it after the screen has closed, to read
    // IsEnd.
    CTaskSaveLoad* Screen() const { return static_cast<CTaskSaveLoad*>(app_->FindTask("SAVELOAD")); }
    void ClickSlot(int slot) {
        const Point2D<int> at = RowSpot(slot);
        Click(at.x, at.y);
    }
    // Waits for the dialog's buttons, clicks YES or NO and runs until the screen has taken the answer.
    void Answer(bool yes) {
        ASSERT_TRUE(app_->GetDialog()->IsOpen());
        Wait(400);
        // The centres of the two buttons: YES at (452, 308) and NO at (572, 308).
        Click(yes ? 394 + 58 : 514 + 58, 291 + 17);
        // The limit of 60 frames turns an answer that is never taken into a failure instead of an
        // endless loop.
        for (int i = 0; i < 60 && Screen()->GetDialogState() != kSaveLoadNone; ++i) Frames(1);
        ASSERT_EQ(Screen()->GetDialogState(), kSaveLoadNone);
    }
    void ClickClose() { Click(860 + 62, 245 + 62); }
    bool SlotUsed(int slot) const {
        std::map<int, SaveIndexRecord> index;
        app_->GetSaveIndex(index);
        return index.count(slot) != 0;
    }
};

// RowTexts and PadNumber are static, so this test needs no application and no fixture.
TEST(SaveLoadRowTexts, PlayTimeAndDateTexts) {
    struct Case {
        unsigned ms;
        int year;
        const char* minutes;
        const char* seconds;
        const char* yearText;
    };
    // 3725000 ms is 3725 s, or 62 minutes and 5 seconds. 60000000 ms is 1000 minutes, one more
    // than three digits hold, so the row stops at 999 and 59. The year keeps its last two digits.
    const Case cases[] = {
        {0, 2011, "000", "00", "11"},
        {3725000, 2026, "062", "05", "26"},
        {60000000, 2000, "999", "59", "00"},
        {4000000000u, 2099, "999", "59", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        SaveIndexRecord record;
        // The record's field is signed: 4000000000 is stored as -294967296. The row still has to
        // show 999 and 59, so the play time must be read back as unsigned.
        record.playTime = static_cast<std::int32_t>(c.ms);
        record.year = c.year;
        record.month = 3;
        record.day = 9;
        record.hour = 7;
        record.minute = 5;
        std::string texts[7];
        CTaskSaveLoad::RowTexts(&record, texts);
        EXPECT_EQ(texts[0], c.minutes);
        EXPECT_EQ(texts[1], c.seconds);
        EXPECT_EQ(texts[2], c.yearText);
        EXPECT_EQ(texts[3], "03");
        EXPECT_EQ(texts[6], "05");
    }
    std::string empty[7];
    // A null record stands for an empty slot and gives zeros in the same widths, three digits for
    // the minutes and two for the rest.
    CTaskSaveLoad::RowTexts(nullptr, empty);
    EXPECT_EQ(empty[0], "000");
    for (int i = 1; i < 7; ++i) EXPECT_EQ(empty[i], "00");
    EXPECT_EQ(CTaskSaveLoad::PadNumber(7, 3), "007");
    // Padding only widens: a number longer than the width is returned whole.
    EXPECT_EQ(CTaskSaveLoad::PadNumber(1234, 2), "1234");
}

TEST_F(SaveLoadTest, LoadModeAnEmptySlotOnlySelectsAndAUsedSlotAsksToLoad) {
    // Saved before the screen opens, so slot 2 is listed as used while slot 1 stays empty.
    ASSERT_EQ(app_->SaveToSlot(2), 0);
    OpenIn(0);
    ClickSlot(1);
    EXPECT_FALSE(app_->GetDialog()->IsOpen());
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadNone);
    ClickSlot(2);
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadLoad);
    EXPECT_EQ(app_->GetDialog()->GetKind(), kDialogLoad);
    Answer(false);
    EXPECT_EQ(app_->IsSlotLoadPending(), 0);
    // In load mode nothing counts as unsaved, so the close button ends the screen without a
    // question.
    ClickClose();
    EXPECT_EQ(Screen()->IsEnd(), 1);
}

TEST_F(SaveLoadTest, LeavingUnsavedAsksAndNoKeepsTheScreen) {
    OpenIn(1);
    ClickClose();
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadLeave);
    EXPECT_EQ(app_->GetDialog()->GetKind(), kDialogConfirmSave);
    Answer(false);
    EXPECT_EQ(Top(), "SAVELOAD");
    ClickClose();
    // Yes here means leaving without saving, so the screen closes and slot 1 stays unused.
    Answer(true);
    EXPECT_EQ(Top(), "ADV");
    EXPECT_FALSE(SlotUsed(1));
}

TEST_F(SaveLoadTest, SavingRebuildsOnlyThatRowAndTheCloseButtonThenClosesAtOnce) {
    app_->GetGameState()->SetEpisodeName("Episode1.png");
    OpenIn(1);
    // A copy, so the counts from before the save stay put while the screen goes on counting.
    const std::map<int, int> before = Screen()->GetBuildCounts();
    ClickSlot(3);
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadSave);
    Answer(true);
    EXPECT_TRUE(SlotUsed(3));
    // Clearing the unsaved state is what lets the close button below end the screen without
    // asking.
    EXPECT_EQ(Screen()->IsUnsaved(), 0);
    const std::map<int, int>& after = Screen()->GetBuildCounts();
    for (int slot = 1; slot <= CTaskSaveLoad::kSlots; ++slot) {
        EXPECT_EQ(after.at(slot), before.at(slot) + (slot == 3 ? 1 : 0)) << slot;
    }
    // A used slot asks to overwrite.
    ClickSlot(3);
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadOverwrite);
    Answer(false);
    ClickClose();
    EXPECT_EQ(Screen()->IsEnd(), 1);
}

TEST_F(SaveLoadTest, AYesInOneFrameAndAClickOnAnotherRowInTheNextSaveToTheFirstSlot) {
    OpenIn(1);
    ClickSlot(4);
    ASSERT_EQ(Screen()->GetChosenSlot(), 4);
    Answer(true);
    // Answer returns as soon as the dialog state is back to none, so this click follows directly.
    // Slot 4 has to be written before the choice moves on: slot 5 becomes the chosen one and is
    // only asked about.
    ClickSlot(5);
    EXPECT_TRUE(SlotUsed(4));
    EXPECT_FALSE(SlotUsed(5));
    EXPECT_EQ(Screen()->GetChosenSlot(), 5);
    EXPECT_EQ(Screen()->GetDialogState(), kSaveLoadSave);
}

TEST_F(SaveLoadTest, TheWheelAndTheSliderScrollTheListOneRowAStep) {
    OpenIn(0);
    Point(400, 300);
    Wheel(5);
    Frames(1);
    EXPECT_EQ(Screen()->GetSlider()->GetValue(), 30);
    EXPECT_EQ(Screen()->GetSlotList()->GetScroll(), 30);
    // Far beyond the range: the list stops at its last position, 2629. Setting the slider moves
    // the list at once, with no frame in between.
    Screen()->GetSlider()->SetValue(5000);
    EXPECT_EQ(Screen()->GetSlotList()->GetScroll(), 2629);
}

// Built on AppFixture because the failing file write has to be named in Start, before the
// application runs. The test therefore pushes the tasks and makes the clicks itself.
class SaveLoadFailedSaveTest : public AppFixture {};

TEST_F(SaveLoadFailedSaveTest, AFailedSaveKeepsTheOldRowSaysSoAndStaysUnsaved) {
    ASSERT_EQ(Start({"CFileWrite:save.dat.tmp"}), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    app_->GetAppState()->SetSaveMode(1);
    ASSERT_EQ(app_->PushTask("SAVELOAD"), 0);
    auto* screen = static_cast<CTaskSaveLoad*>(app_->FindTask("SAVELOAD"));
    Frames(2);
    const Point2D<int> at = RowSpot(6);
    Injector()->MoveMouse(at.x, at.y);
    Frames(2);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    ASSERT_EQ(screen->GetDialogState(), kSaveLoadSave);
    // Gives the dialog's buttons time to appear, as the wait in Answer does.
    for (int i = 0; i < 30; ++i) Frames(1);
    Injector()->MoveMouse(394 + 58, 291 + 17);
    Frames(2);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    // Capturing starts before the release, because the release completes the click on YES and the
    // save with its message comes in the frames after it.
    testing::internal::CaptureStderr();
    Injector()->SetMouseButton(0, false);
    for (int i = 0; i < 60 && screen->GetDialogState() != kSaveLoadNone; ++i) Frames(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen->GetDialogState(), kSaveLoadNone);
    EXPECT_EQ(screen->IsUnsaved(), 1);
    // The message has to name the slot.
    EXPECT_NE(err.find("6"), std::string::npos) << err;
    Gamelib::CSound* miss = app_->FindSystemSe("se_sys_target_miss");
    ASSERT_NE(miss, nullptr);
    EXPECT_TRUE(miss->IsPlaying());
    std::map<int, SaveIndexRecord> index;
    app_->GetSaveIndex(index);
    EXPECT_EQ(index.count(6), 0u);
}

TEST_F(SaveLoadTest, RepeatedOpeningsLeaveNoEngineObjects) {
    State()->SetSaveMode(0);
    // A first opening loads the save font's glyph page, which the font keeps.
    ASSERT_EQ(Open("SAVELOAD"), 0);
    Frames(1);
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());
    // The baseline is taken after one complete opening and closing, so that what the font keeps is
    // already counted in it.
    const int live = Korvo::GetLiveObjectCount();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Open("SAVELOAD"), 0);
        // The last two openings are closed before a frame has run, so Term also has to release a
        // screen that was never updated.
        if (i < 3) Frames(1);
        app_->GetTopTask()->Term();
        app_->OnTaskEnd(app_->GetTopTask());
        ASSERT_EQ(Top(), "ADV");
    }
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

}  // namespace
}  // namespace Tavimora::Testing
