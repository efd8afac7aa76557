// The story objects in a headless application: a stand-in adventure task that holds its "script" while a
// child is busy (asking the children in priority order, the first busy one ends the search), runs one step
// of the script in each frame it is free, then updates and draws its children, as the adventure task does.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "app/task.h"
#include "app/app_fixture.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_system.h"

namespace Tavimora::Testing {

class StoryTask : public CTask {
public:
    explicit StoryTask(CApp* app) : CTask(app) { SetName("STORY"); }
    int Init() override { return 0; }
    void Term() override {}
    int Update() override {
        blocked = 0;
        for (const auto& [priority, child] : GetChildren()) {
            if (child->IsBusy()) {
                blocked = 1;
                break;
            }
        }
        if (!blocked) {
            ++wakes;
            if (!script.empty()) {
                auto step = script.front();
                script.pop_front();
                step();
            }
        }
        UpdateCamera();
        for (const auto& [priority, child] : GetChildren()) child->Update();
        return 0;
    }
    int Render() override {
        BeginScene();
        RenderObjects();
        for (const auto& [priority, child] : GetChildren()) {
            if (!child->IsErase()) child->Render();
        }
        EndScene();
        return 0;
    }
    int IsEnd() override { return 0; }

    std::deque<std::function<void()>> script;
    int blocked = 0;
    int wakes = 0;
};

class StoryFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        SquirrelBind::AdvTextSystem::ResetRepeat();
        task_ = new StoryTask(app_);
        app_->RegisterTask(task_);
        // Registered as "STORY", named "ADV" on the stack, so skip and auto mode count as in the story.
        task_->SetName("ADV");
        ASSERT_EQ(app_->PushTask("STORY"), 0);
        state_ = app_->GetAppState();
        game_ = app_->GetGameState();
    }

    void TearDown() override {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) (*it)->Release();
        objects_.clear();
        AppFixture::TearDown();
    }

    // "AdvSys" with its icon sprites, drawn last.
    SquirrelBind::AdvSys* MakeSys() {
        auto* sys = new SquirrelBind::AdvSys(app_, "sys");
        objects_.push_back(sys);
        sys->Init();
        return sys;
    }

    SquirrelBind::AdvTextSystem* MakeWindow(const std::string& name = "text") {
        auto* window = new SquirrelBind::AdvTextSystem(app_, name);
        objects_.push_back(window);
        window->SetFont("black28");
        window->SetPositionXY(100, 420);
        window->SetTextBoxSize(820, 120);
        return window;
    }

    // A step of the stand-in script, run in the first frame no child is busy.
    void Then(std::function<void()> step) { task_->script.push_back(std::move(step)); }

    // A press frame and a release frame.
    void Click(int x, int y) {
        Injector()->MoveMouse(x, y);
        Injector()->SetMouseButton(0, true);
        Frames(1);
        Injector()->SetMouseButton(0, false);
        Frames(1);
    }

    unsigned Now() const { return app_->GetTime(); }

    StoryTask* task_ = nullptr;
    CAppState* state_ = nullptr;
    CAppGameState* game_ = nullptr;
    std::vector<CObject*> objects_;
};

}  // namespace Tavimora::Testing
