#include "fps/task_fps.h"

#include "app/app.h"

namespace Tavimora {

CTaskFPS::CTaskFPS(CApp* app) : CPendingScreenTask(app, "FPS", 0) {}

int CTaskFPS::Init() {
    // The scene receives its start-of-shoot mark for 300 ms.
    if (CApp* app = GetApp()) app->SetTimeMark();
    return CPendingScreenTask::Init();
}

}  // namespace Tavimora
