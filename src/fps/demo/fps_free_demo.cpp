#include "fps/demo/fps_free_demo.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "fps/demo/fps_demo.h"
#include "fps/free_atlas.h"
#include "fps/task_fps.h"

namespace Tavimora {

namespace {

// The unlocked poses of the studio (level, pose): standing at level 2, sitting at level 2, lying at level 3.
constexpr int kUnlocked[][2] = {{2, 1}, {2, 2}, {3, 3}};
const char* const kReplies[] = {"voice/fps/talk_reply_a", "voice/fps/talk_reply_b"};

}  // namespace

void FillFreeShoot(CApp* app, CTaskFPS* task, const char* place) {
    FillStudioShoot(app, task);
    FillFreeCamera(task);
    task->SetFreeMode(1);
    task->SetTakeReport(0);
    if (CAppState* state = app ? app->GetAppState() : nullptr) {
        state->SetTakeLocation(1, place, 0);
        for (const auto& [level, pose] : kUnlocked) state->UnlockPose(1, level, pose);
    }
    // No targets: the free mode has none to show.
    task->ClearTarget();
    task->ClearAllTargetGroups();
    // Her poses: at level 1 three of each kind, each a motion of its own; levels 2 and 3 keep the shoot's.
    FillFreePoses(task);
    task->ClearMotion(4, 1);
    task->AddMotion(4, 1, "live", "fps/motion/studio_finish.anm", "fps/motion/studio_box_a.anm", 0);
    // Talk lines in the order of the talk list, the same twenty at every level.
    task->ClearTalk();
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < kFreeBaseTalks; ++i)
            task->AddTalk(level, std::string(kFreeFolder) + "talk/txt_" + FreeTalkName(i, false) + ".png",
                          kReplies[i % 2]);
}

int SetUpFreeShoot(CApp* app) {
    auto* task = app ? dynamic_cast<CTaskFPS*>(app->FindTask("FPS")) : nullptr;
    if (!task) {
        std::fprintf(stderr, "FPS demo: the task \"FPS\" is not registered\n");
        return -1;
    }
    if (LoadDemoHeroine(app) < 0) return -1;
    FillFreeShoot(app, task, "studio");
    return 0;
}

}  // namespace Tavimora
