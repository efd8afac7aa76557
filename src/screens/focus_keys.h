#pragma once
// The keys that move the keyboard focus among a screen's buttons (the order, save and position screens).

#include "korvo/input.h"

namespace Tavimora {

inline constexpr int kFocusKeys[] = {Korvo::Key::Right, Korvo::Key::Down, Korvo::Key::Tab, Korvo::Key::Left,
                                     Korvo::Key::Up};

}  // namespace Tavimora
