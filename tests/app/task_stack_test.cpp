#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_state.h"
#include "app_fixture.h"
#include "common/faults.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "recording_task.h"

namespace Tavimora::Testing {
namespace {

class TaskStackTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(app_->PushTask("ADV"), 0);
    }

    RecordingTask* Add(const std::string& name, int updateAll = 0, int initResult = 0, bool overlay = false) {
        auto* task = new RecordingTask(app_, name, &log_, updateAll, initResult, overlay);
        app_->RegisterTask(task);
        return task;
    }

    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (CTask* task : app_->GetTaskStack()) names.push_back(task->GetName());
        return names;
    }

    size_t Count(const std::string& entry) const { return std::count(log_.begin(), log_.end(), entry); }

    std::vector<std::string> log_;
};

using Names = std::vector<std::string>;

TEST_F(TaskStackTest, PushByNameInitsOnceAndRefusesUnknownNames) {
    Add("A");
    EXPECT_EQ(app_->PushTask("A"), 0);
    EXPECT_EQ(app_->PushTask("A"), 0);
    EXPECT_EQ(Count("A:init"), 1u);
    EXPECT_EQ(app_->PushTask("NO_SUCH_TASK"), -1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "A"}));
}

TEST_F(TaskStackTest, RequestedTaskGoesFirstThenTheNamedTaskThenBackDown) {
    Add("A");
    RecordingTask* b = Add("B");
    ASSERT_EQ(app_->RequestTask("A"), 0);
    ASSERT_EQ(app_->SetNextTask("B"), 0);
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "A"}));
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "A", "B"}));

    // B ends with no next name: "ADV" is already on the stack, so play returns to A below it.
    b->ended = 1;
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "A"}));
    EXPECT_EQ(Count("B:term"), 1u);
}

// Only a transition to a named task (or back to the start task) marks the fade-in; a requested task leaves the
// flag as the script set it, so the next entry into the dress-up screen still grabs a fresh picture.
TEST_F(TaskStackTest, OnlyANamedTransitionSetsTheFadeInFlag) {
    RecordingTask* a = Add("A");
    const struct {
        const char* what;
        bool requested;
        int flagAfter;
    } rows[] = {{"requested task", true, 0}, {"named task", false, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app_->GetAppState()->SetFadeInTask(0);
        ASSERT_EQ(row.requested ? app_->RequestTask("A") : app_->SetNextTask("A"), 0);
        Frames(1);
        EXPECT_EQ(StackNames(), (Names{"ADV", "A"}));
        EXPECT_EQ(app_->GetAppState()->IsFadeInTask(), row.flagAfter);
        // Back down to the start task for the next row.
        a->ended = 1;
        Frames(1);
        a->ended = 0;
        EXPECT_EQ(StackNames(), (Names{"ADV"}));
    }
}

TEST_F(TaskStackTest, NamingATaskAlreadyOnTheStackPushesNothing) {
    Add("A");
    app_->SetNextTask("A");
    Frames(1);
    app_->SetNextTask("A");
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "A"}));
    EXPECT_EQ(app_->GetNextTaskName(), "");
    EXPECT_EQ(Count("A:init"), 1u);
}

TEST_F(TaskStackTest, UpdateAllOnTopUpdatesTheWholeStackBottomFirst) {
    Add("LOW");
    Add("TOP", 1);
    app_->PushTask("LOW");
    app_->PushTask("TOP");
    log_.clear();
    app_->UpdateFrame();
    EXPECT_EQ(log_, (Names{"LOW:update", "TOP:update"}));

    Add("ONLY");
    app_->PushTask("ONLY");
    log_.clear();
    app_->UpdateFrame();
    EXPECT_EQ(log_, (Names{"ONLY:update"}));
}

TEST_F(TaskStackTest, AnOverlayDrawsTheTasksBelowItFirst) {
    Add("BASE");
    Add("MENU_TEST", 1, 0, true);
    app_->PushTask("BASE");
    app_->PushTask("MENU_TEST");
    log_.clear();
    app_->RenderFrame();
    EXPECT_EQ(log_, (Names{"BASE:render", "MENU_TEST:render"}));
}

TEST_F(TaskStackTest, EndingTheSettingsScreenPlaysItsClosingSound) {
    Gamelib::CSound* exit = app_->FindSystemSe("se_sys_config_exit");
    ASSERT_NE(exit, nullptr);
    // The closing sound is chosen by the ending task's name: a stand-in named like the settings screen.
    app_->DestroyTasks();
    Add("ADV");
    RecordingTask* config = Add("CONFIG");
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    app_->SetNextTask("CONFIG");
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV", "CONFIG"}));
    EXPECT_FALSE(app_->GetSound()->IsPlaying(exit->GetSoundId(), -1));
    config->ended = 1;
    Frames(1);
    EXPECT_EQ(StackNames(), (Names{"ADV"}));
    EXPECT_TRUE(app_->GetSound()->IsPlaying(exit->GetSoundId(), -1));
}

TEST_F(TaskStackTest, AnUnknownNextTaskIsIgnored) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_->SetNextTask("NO_SUCH_TASK"), 0);
    Frames(1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("NO_SUCH_TASK"), std::string::npos);
    EXPECT_EQ(StackNames(), (Names{"ADV"}));
}

TEST_F(TaskStackTest, AScreenThatFailsToStartIsTakenOffAndPlayGoesOn) {
    Add("BAD", 0, -1);
    app_->SetNextTask("BAD");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Frame(), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(StackNames(), (Names{"ADV"}));
    EXPECT_EQ(log_, (Names{"BAD:init", "BAD:term"}));
}

TEST_F(TaskStackTest, AStartTaskThatFailsEndsTheRun) {
    app_->DestroyTasks();
    app_->RegisterTask(new RecordingTask(app_, "ADV", &log_, 0, -1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_->Run(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ADV"), std::string::npos);
}

TEST_F(TaskStackTest, ResetRebuildsTheFifteenTasks) {
    Add("EXTRA");
    app_->PushTask("EXTRA");
    app_->GetAppState()->SetSkipMode(1);
    ASSERT_EQ(app_->Reset(), 0);
    EXPECT_EQ(app_->FindTask("EXTRA"), nullptr);
    EXPECT_TRUE(app_->GetTaskStack().empty());
    for (const char* name : {"ADV", "FPS", "COORDINATE", "CONFIG", "ORDER", "MENU", "BACKLOG", "NAMING",
                             "SAVELOAD", "POSITION", "SAVE", "TITLE", "CLIENTLIST", "ENDINGLIST", "HELP"}) {
        ASSERT_NE(app_->FindTask(name), nullptr) << name;
        EXPECT_EQ(app_->FindTask(name)->GetName(), name);
    }
    EXPECT_EQ(app_->GetAppState()->IsSkipMode(), 0);
}

TEST_F(TaskStackTest, ATransitionFadesFromTheGrabbedScreenOver300Ms) {
    Add("A");
    Frames(1);
    app_->SetNextTask("A");
    Frames(1);
    Gamelib::CSprite* fade = app_->GetFadeSprite();
    EXPECT_TRUE(fade->IsFading());
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    // 300 ms at 60 frames a second.
    Frames(17);
    EXPECT_TRUE(fade->IsFading());
    Frames(1);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
}

}  // namespace
}  // namespace Tavimora::Testing
