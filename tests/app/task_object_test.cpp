/*
 * Checks how a task keeps the objects made for it: their order, their removal, and who may outlive
 * whom. The fixture pushes a recording task, and an object built with only the application and a
 * name attaches itself to that task, which then holds a reference to each child. Children add to a
 * shared counter when they die, so the tests can tell a dropped reference from a destroyed object.
 * The last test turns to key input and what a task below the top sees of it.
 */
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "recording_task.h"

namespace Tavimora::Testing {
namespace {

// A child that counts how often it dies.
class Child : public CTaskObject {
public:
    Child(CApp* app, const std::string& name, int* destroyed) : CTaskObject(app, name), destroyed_(destroyed) {}
    ~Child() override { ++*destroyed_; }
    int IsBusy() override { return 0; }
    int Update() override { return 0; }
    int Render() override { return 0; }

private:
    // Borrowed from the fixture: the destructor writes through it, so the counter must outlive the
    // child.
    int* destroyed_;
};

class TaskObjectTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        task_ = new RecordingTask(app_, "OWNER", &log_);
        app_->RegisterTask(task_);
        app_->PushTask("OWNER");
    }

    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const auto& [priority, child] : task_->GetChildren()) names.push_back(child->GetName());
        return names;
    }

    RecordingTask* task_ = nullptr;
    std::vector<std::string> log_;
    int destroyed_ = 0;
};

using Names = std::vector<std::string>;

// All three start with the default priority, which sorts before 5; SetPriority() then takes a
// child out of its place and puts it in again behind those of equal priority.
TEST_F(TaskObjectTest, ChildrenAreKeptByPriorityThenInsertion) {
    auto* first = new Child(app_, "first5", &destroyed_);
    auto* zero = new Child(app_, "zero", &destroyed_);
    auto* second = new Child(app_, "second5", &destroyed_);
    EXPECT_EQ(first->GetTask(), task_);
    first->SetPriority(5);
    second->SetPriority(5);
    EXPECT_EQ(Order(), (Names{"zero", "first5", "second5"}));
    (void)zero;

    // The same priority again moves a child behind its peers.
    first->SetPriority(5);
    EXPECT_EQ(Order(), (Names{"zero", "second5", "first5"}));
}

TEST_F(TaskObjectTest, RemoveObjectReleasesTheChildAndSaysWhetherItFoundOne) {
    new Child(app_, "a", &destroyed_);
    EXPECT_EQ(task_->RemoveObject("a"), 0);
    EXPECT_EQ(destroyed_, 1);
    EXPECT_EQ(task_->RemoveObject("a"), -1);
    EXPECT_EQ(task_->FindObject("a"), nullptr);
}

// The extra AddRef() makes two references. RemoveObject() drops the task's one and unlists the
// child at once, but the counter moves only with the last Release().
TEST_F(TaskObjectTest, AChildKeptElsewhereSurvivesRemovalAndLeavesTheMapWhenItDies) {
    auto* kept = new Child(app_, "kept", &destroyed_);
    kept->AddRef();
    EXPECT_EQ(task_->RemoveObject("kept"), 0);
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(task_->FindObject("kept"), nullptr);
    kept->Release();
    EXPECT_EQ(destroyed_, 1);
}

// The survivor's task pointer must be cleared when the task goes, or its later destructor would
// reach into a freed task. The counter shows the two deaths apart: 1 for the other child, 2 after
// the last Release().
TEST_F(TaskObjectTest, DestroyingATaskReleasesEachChildOnce) {
    auto* survivor = new Child(app_, "survivor", &destroyed_);
    new Child(app_, "other", &destroyed_);
    survivor->AddRef();
    app_->DestroyTasks();
    task_ = nullptr;
    EXPECT_EQ(destroyed_, 1);
    EXPECT_EQ(survivor->GetTask(), nullptr);
    survivor->Release();
    EXPECT_EQ(destroyed_, 2);
}

// An object a task owns without being one of its drawn children (the script's system object is one): it
// must leave its task safely whether it dies before the task, while the task's children die, or after.
TEST_F(TaskObjectTest, APlainTaskOwnedObjectDetachesByWhatItIs) {
    enum class Ends { kBeforeTheTask, AfterTheTask };
    for (Ends ends : {Ends::kBeforeTheTask, Ends::AfterTheTask}) {
        SCOPED_TRACE(ends == Ends::kBeforeTheTask ? "released first" : "released last");
        if (!task_) {
            task_ = new RecordingTask(app_, "OWNER", &log_);
            app_->RegisterTask(task_);
            app_->PushTask("OWNER");
        }
        auto* plain = new CTaskSysObject(app_, "plain");
        ASSERT_EQ(plain->GetTask(), task_);
        new Child(app_, "child", &destroyed_);
        // The counter runs on across the rounds: the first takes it from 0 to 1, so the second
        // must compare with 1 and expect 2.
        const int destroyedBefore = destroyed_;
        if (ends == Ends::kBeforeTheTask) {
            plain->Release();
            EXPECT_EQ(Order(), (Names{"child"}));
            EXPECT_EQ(destroyed_, destroyedBefore);
            // Leaves the task without children, as the next round uses the same task and adds a
            // child of the same name.
            EXPECT_EQ(task_->RemoveObject("child"), 0);
        } else {
            app_->DestroyTasks();
            task_ = nullptr;
            EXPECT_EQ(destroyed_, destroyedBefore + 1);
            EXPECT_EQ(plain->GetTask(), nullptr);
            plain->Release();
        }
    }
}

TEST_F(TaskObjectTest, KeyTriggersRepeatAtTheIntervalOnlyForTheTopTask) {
    Korvo::IInputInjector* input = Injector();
    Frames(20);
    input->SetKey(Korvo::Key::Space, true);
    Frames(1);
    // Held: fires, then not again until 200 ms have passed (12 frames at 60 per second).
    EXPECT_EQ(task_->IsKeyTriggered(Korvo::Key::Space, 0, 200), 1);
    int fired = 0;
    for (int i = 0; i < 11; ++i) {
        Frames(1);
        // Asked on every frame, so a refused call must not restart the interval: 11 frames are
        // about 183 ms, and the 12th reaches 200 ms, counted from the call that fired.
        fired += task_->IsKeyTriggered(Korvo::Key::Space, 0, 200);
    }
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(task_->IsKeyTriggered(Korvo::Key::Space, 0, 200), 1);

    // The task below sees the null keyboard.
    CTask* adv = app_->FindTask("ADV");
    EXPECT_EQ(adv->IsKeyDown(Korvo::Key::Space), 0);
    EXPECT_EQ(task_->IsKeyDown(Korvo::Key::Space), 1);
    // With 1 as argument, GetKeyboard() gives even a task below the top the real keyboard, where
    // the key is still held.
    EXPECT_EQ(adv->GetKeyboard(1)->IsKeyDown(Korvo::Key::Space), 1);
}

}  // namespace
}  // namespace Tavimora::Testing
