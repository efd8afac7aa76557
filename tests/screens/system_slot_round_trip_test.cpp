// A story state saved into slot 12 through the save screen and loaded back through the slot load: the history,
// the position chart and slot 12's row show what they showed before.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_state.h"
#include "gamelib/sprite.h"
#include "screens/system/demo/system_demo.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"
#include "ui/sprite_ex.h"
#include "ui/ui_list.h"

namespace Tavimora::Testing {
namespace {

class SlotRoundTripTest : public SystemScreenTest {
protected:
    template <typename T>
    T* Screen(const char* name) const {
        return static_cast<T*>(app_->FindTask(name));
    }
    // The pictures of slot 12's row, by name.
    std::vector<std::string> RowPictures() const {
        std::vector<std::string> names;
        CUiControl* row = Screen<CTaskSaveLoad>("SAVELOAD")->GetSlotList()->FindChildById(12);
        for (int i = 1; i < row->GetSpriteCount(); ++i) names.push_back(row->GetSprite(i)->GetStateName(0));
        return names;
    }
    Point2D<float> Pin() const { return *Screen<CTaskPosition>("POSITION")->GetPin()->GetPosition(); }
    void Close() {
        app_->GetTopTask()->Term();
        app_->OnTaskEnd(app_->GetTopTask());
    }
};

TEST_F(SlotRoundTripTest, HistoryPositionAndRowComeBackFromSlot12) {
    SeedSystemDemoStory(app_);
    const std::vector<BacklogEntry> history = app_->GetGameState()->GetBacklog();
    ASSERT_EQ(Open("POSITION"), 0);
    const Point2D<float> pin = Pin();
    Close();

    State()->SetSaveMode(1);
    ASSERT_EQ(Open("SAVELOAD"), 0);
    Frames(2);
    // Slot 12 is the twelfth 30-pixel row of the list at (76, 144).
    Click(376, 144 + 30 * 11 + 15);
    ASSERT_EQ(Screen<CTaskSaveLoad>("SAVELOAD")->GetDialogState(), kSaveLoadSave);
    Wait(400);
    Click(394 + 58, 291 + 17);
    for (int i = 0; i < 60 && Screen<CTaskSaveLoad>("SAVELOAD")->GetDialogState() != kSaveLoadNone; ++i) Frames(1);
    ASSERT_EQ(Screen<CTaskSaveLoad>("SAVELOAD")->IsUnsaved(), 0);
    const std::vector<std::string> row = RowPictures();
    EXPECT_NE(std::find(row.begin(), row.end(), "media/cg/sys/save/episode/Episode1.png"), row.end());
    Close();

    // Another state in between; the load brings slot 12 back.
    app_->GetGameState()->ClearBacklog();
    app_->GetGameState()->SetParameter_Subculture(0);
    app_->GetGameState()->SetLumiraPositionName("ep00.png");
    ASSERT_EQ(app_->LoadFromSlot(12), 0);
    // The frame loop fades out and asks for a restart; the entry point then resets the application, which reads
    // the slot, and starts the story again.
    for (int i = 0; i < 120 && !State()->IsRestartRequested(); ++i) Frames(1);
    ASSERT_EQ(State()->IsRestartRequested(), 1);
    ASSERT_EQ(app_->Reset(), 0);
    ASSERT_EQ(app_->IsSlotLoadPending(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);

    EXPECT_EQ(app_->GetGameState()->GetBacklog(), history);
    EXPECT_EQ(app_->GetGameState()->GetLumiraPositionName(), "ep01.png");
    ASSERT_EQ(Open("BACKLOG"), 0);
    const auto& rows = Screen<CTaskBacklog>("BACKLOG")->GetRows();
    ASSERT_EQ(rows.size(), history.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, history[i].text) << i;
        EXPECT_EQ(rows[i].voice, history[i].voice) << i;
    }
    Close();
    ASSERT_EQ(Open("POSITION"), 0);
    EXPECT_EQ(Pin().x, pin.x);
    EXPECT_EQ(Pin().y, pin.y);
    Close();
    State()->SetSaveMode(0);
    ASSERT_EQ(Open("SAVELOAD"), 0);
    EXPECT_EQ(RowPictures(), row);
}

}  // namespace
}  // namespace Tavimora::Testing
