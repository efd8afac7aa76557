// What the script objects make of a script's arguments: a text that may be null, a duration that may be negative,
// skip mode, and angles the script gives in degrees.
#pragma once

#include <string>

#include "app/app_state.h"

namespace Tavimora::SquirrelBind {

inline constexpr float kDegreesPerRadian = 57.29577951308232f;

// 1 while the player skips through the story (durations then run a 32nd as long).
inline int IsSkipping(CAppState* state) { return state && state->IsSkipMode(); }

inline std::string Text(const char* s) { return s ? s : ""; }

// A negative script duration counts as 0 (it would otherwise wrap into weeks).
inline unsigned Milliseconds(int ms) { return ms > 0 ? static_cast<unsigned>(ms) : 0u; }

}  // namespace Tavimora::SquirrelBind
