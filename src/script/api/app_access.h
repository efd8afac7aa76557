// What the script's global functions reach through the running application: its system state and its game
// state, each null when no application runs.
#pragma once

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"

namespace Tavimora::ScriptApi {

inline CAppState* State() {
    CApp* app = GetApp();
    return app ? app->GetAppState() : nullptr;
}

inline CAppGameState* Game() {
    CApp* app = GetApp();
    return app ? app->GetGameState() : nullptr;
}

}  // namespace Tavimora::ScriptApi
