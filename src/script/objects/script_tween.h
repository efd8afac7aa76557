// The tween start that the script pictures share: a duration in ms (a 32nd of it, shifted right by 5, while
// skip mode is on), from where the tween stands now to the target; an ms of 0 puts it at the target at once.
#pragma once

#include "gamelib/action.h"

namespace Tavimora::SquirrelBind {

template <typename T>
void StartScriptTween(Gamelib::CAction<T>& tween, int ms, const T& to, int easing, int wait, unsigned callTime,
                      bool skipping) {
    const unsigned full = ms > 0 ? static_cast<unsigned>(ms) : 0u;  // a negative time counts as 0
    tween.Init(skipping ? full >> 5 : full, callTime, easing, wait);
    tween.SetFrom(*tween.GetCurrent());
    tween.SetTo(to);
    tween.SetPlaying(1);
    if (ms == 0) tween.SetCurrent(to);
}

}  // namespace Tavimora::SquirrelBind
