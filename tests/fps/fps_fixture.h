// An application on the demo media with the heroine dressed and the studio shoot filled into the registered task
// "FPS", driven frame by frame: headless on the stepped clock (60 frames a second), or in a window where a
// fixture starts the game so.
#pragma once

#include <functional>

#include "app/app_fixture.h"
#include "app/game_state.h"
#include "fps/demo/fps_demo.h"
#include "fps/task_fps.h"
#include "heroine/demo/demo_units.h"

namespace Tavimora::Testing {

class FpsFixture : public AppFixture {
protected:
    // The stage's world: places and distances of the tests are given in metres times this.
    static constexpr float kMetre = Demo::kStageUnitsPerMetre;

    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(StartGame(), 0);
        task_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        ASSERT_NE(task_, nullptr);
        ASSERT_EQ(LoadDemoHeroine(app_), 0);
        FillStudioShoot(app_, task_);
    }

    // Starts the game (headless); Initialize's result.
    virtual int StartGame() { return Start(); }

    // Pushes the task and runs its first frame.
    void Push() {
        ASSERT_EQ(app_->PushTask("FPS"), 0);
        ASSERT_EQ(app_->GetTopTask(), task_);
        Frame();
    }
    // No opening flight and no ready time: play begins within a few frames (the frames of the software
    // renderer under the sanitizers are slow).
    void Quick() {
        task_->ClearCameraMotion(0);
        task_->SetReadyTime(0);
    }
    // Runs frames until `done` holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (Frame() <= 0) return false;
        }
        return done();
    }
    unsigned Now() const { return app_->GetTime(); }

    CTaskFPS* task_ = nullptr;
};

}  // namespace Tavimora::Testing
