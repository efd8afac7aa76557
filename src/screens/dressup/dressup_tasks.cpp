#include "screens/dressup/dressup_tasks.h"

#include "app/app.h"
#include "app/app_state.h"

namespace Tavimora {

int CTaskCoordinate::Init() {
    // Opened from the settings screen, the screens below keep running.
    CAppState* state = GetAppState();
    SetUpdateAll(state ? state->IsCoordinateFromConfig() : 0);
    return CPendingScreenTask::Init();
}

}  // namespace Tavimora
