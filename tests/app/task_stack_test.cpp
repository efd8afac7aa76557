#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// Overlays draw the tasks below them first; stacked on one another, every task is still drawn once a frame,
// bottom first, and an overlay drawn on its own (not on top) draws only what lies below it.
TEST_F(TaskStackTest, OverlaysDrawEachTaskBelowThemOnceBottomFirst) {
    struct Layer {
        const char* name;
        bool overlay;
    };
    const struct {
        const char* what;
        std::vector<Layer> stack;  // bottom first
        Names drawn;
    } rows[] = {
        {"one overlay", {{"BASE", false}, {"MENU_TEST", true}}, {"BASE:render", "MENU_TEST:render"}},
        {"overlay on overlay", {{"BASE", false}, {"LOAD", true}, {"DRESS", true}},
         {"BASE:render", "LOAD:render", "DRESS:render"}},
        {"three overlays", {{"BASE", true}, {"LOAD", true}, {"NAME", true}, {"LIST", true}},
         {"BASE:render", "LOAD:render", "NAME:render", "LIST:render"}},
        {"plain task between overlays", {{"BASE", false}, {"LOAD", true}, {"SHOOT", false}, {"DRESS", true}},
         {"BASE:render", "LOAD:render", "SHOOT:render", "DRESS:render"}},
        {"plain task over an overlay", {{"BASE", false}, {"LOAD", true}, {"SHOOT", false}}, {"SHOOT:render"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app_->DestroyTasks();
        std::vector<RecordingTask*> tasks;
        for (const Layer& layer : row.stack) tasks.push_back(Add(layer.name, 1, 0, layer.overlay));
        for (const Layer& layer : row.stack) ASSERT_EQ(app_->PushTask(layer.name), 0);
        log_.clear();
        app_->RenderFrame();
        EXPECT_EQ(log_, row.drawn);
        // The second task drawn by itself, as a screen that is not on top.
        log_.clear();
        tasks[1]->Render();
        EXPECT_EQ(log_, row.stack[1].overlay ? (Names{"BASE:render", tasks[1]->GetName() + ":render"})
                                             : (Names{tasks[1]->GetName() + ":render"}));
    }
}

// Whatever tears the tasks down (a restart, the end of the run), the running ones end top first while every
// other task still lives, and only then is any task released; a task that is not running is not ended again.
TEST_F(TaskStackTest, TeardownEndsTheRunningTasksTopFirstBeforeAnyIsReleased) {
    const struct {
        const char* how;
        std::function<void(CApp*)> tearDown;
    } rows[] = {{"restart", [](CApp* app) { app->Reset(); }}, {"shutdown", [](CApp* app) { app->Shutdown(); }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        if (app_->GetTaskStack().empty()) {
            ASSERT_EQ(app_->PushTask("ADV"), 0);
        }
        // Each ending task notes the stack as it finds it: every task on it still registered and whole.
        auto noteStack = [this] {
            std::string seen = "stack";
            for (CTask* task : app_->GetTaskStack()) {
                seen += ' ';
                seen += task->GetName();
                if (app_->FindTask(task->GetName()) != task) seen += "(gone)";
            }
            log_.push_back(seen);
        };
        for (const char* name : {"LOW", "HIGH", "IDLE"}) Add(name)->onTerm = noteStack;
        ASSERT_EQ(app_->PushTask("LOW"), 0);
        ASSERT_EQ(app_->PushTask("HIGH"), 0);
        log_.clear();
        row.tearDown(app_);
        ASSERT_EQ(log_.size(), 7u) << testing::PrintToString(log_);
        EXPECT_EQ(Names(log_.begin(), log_.begin() + 4),
                  (Names{"HIGH:term", "stack ADV LOW HIGH", "LOW:term", "stack ADV LOW"}));
        Names released(log_.begin() + 4, log_.end());
        std::sort(released.begin(), released.end());
        EXPECT_EQ(released, (Names{"HIGH:release", "IDLE:release", "LOW:release"}));
        EXPECT_TRUE(app_->GetTaskStack().empty());
    }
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
