// What the player earns is on the disk when it is earned, not only at the next slot save or a clean end: a
// cleared ending and a client's result at once, the read marks and unlocks when a shoot is over and at every
// return to the title. A crash or a kill after that takes none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_fixture.h"
#include "recording_task.h"

namespace Tavimora::Testing {
namespace {

class ProgressKeptTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        // Screens that do nothing, under the names whose transitions keep the progress.
        app_->DestroyTasks();
        for (const char* name : {"ADV", "TITLE", "FPS"}) app_->RegisterTask(new RecordingTask(app_, name, &log_));
        ASSERT_EQ(app_->PushTask("ADV"), 0);
    }
    // The system files as the next start reads them.
    std::unique_ptr<CAppState> OnDisk() const {
        auto stored = std::make_unique<CAppState>(nullptr);
        stored->Load();
        return stored;
    }
    bool Exists(const char* name) const { return std::filesystem::exists(home_.ProductFolder() / name); }

    std::vector<std::string> log_;
};

TEST_F(ProgressKeptTest, AClearedEndingAndAClientsResultAreKeptAtOnce) {
    CAppState* state = app_->GetAppState();
    state->AddClearEnding("a01");
    state->AddAchievedCliant(11, 12, 800, 2400, "A");
    const auto stored = OnDisk();
    EXPECT_EQ(stored->IsClearEnding("a01"), 1);
    EXPECT_EQ(stored->GetAchievedClient(11).score, 2400u);
}

TEST_F(ProgressKeptTest, ReadMarksAndUnlocksAreKeptWhenAShootEndsAndBackAtTheTitle) {
    CAppState* state = app_->GetAppState();
    state->MarkTextRead("ep01.nut", 5);
    state->UnlockPose(1, 2, 3);
    EXPECT_EQ(OnDisk()->IsTextRead("ep01.nut", 5), 0) << "nothing is written while the story is read";

    // A shoot ends: its unlocks are kept.
    ASSERT_EQ(app_->SetNextTask("FPS"), 0);
    Frames(1);
    static_cast<RecordingTask*>(app_->FindTask("FPS"))->ended = 1;
    Frames(1);
    ASSERT_FALSE(app_->IsTaskOnStack("FPS"));
    EXPECT_EQ(OnDisk()->IsPoseUnlocked("studio", 2, 3), 1);
    EXPECT_EQ(OnDisk()->IsTextRead("ep01.nut", 5), 1);

    // The title again: what was read since is kept too.
    state->MarkTextRead("ending.nut", 301);
    ASSERT_EQ(app_->SetNextTask("TITLE"), 0);
    Frames(1);
    ASSERT_TRUE(app_->IsTaskOnStack("TITLE"));
    EXPECT_EQ(OnDisk()->IsTextRead("ending.nut", 301), 1);
    // The costume database was never read in this run: its file, which may hold unlocks this run does not
    // know, is not written.
    EXPECT_FALSE(Exists("costume.dat"));
}

}  // namespace
}  // namespace Tavimora::Testing
