/*
 * Notes on stderr that the screen is passed over, and draws the tasks below it so that its single
 * frame does not leave the picture empty.
 */
#include "app/pending_task.h"

#include <cstdio>

#include "app/app.h"

namespace Tavimora {

CPendingScreenTask::CPendingScreenTask(CApp* app, const std::string& name, int updateAll) : CTask(app) {
    SetName(name);
    SetUpdateAll(updateAll);
}

int CPendingScreenTask::Init() {
    std::fprintf(stderr, "tavimora: the screen %s is not available yet; returning to the task below\n",
                 GetName().c_str());
    return 0;
}

int CPendingScreenTask::Render() {
    if (CApp* app = GetApp()) app->RenderTasksBelow(this);
    DrawFps();
    return 0;
}

}  // namespace Tavimora
