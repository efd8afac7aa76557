// Windowed: the SDL events of one frame become input events and the window messages Windows would send.
#pragma once

#include "core/window.h"
#include "input/input.h"

namespace Korvo::Engine {

// Drains SDL's event queue into `input` and `window`'s message queue, and reports the pointer (unless
// `systemPointer` is false: a run an input script drives takes its pointer from the script alone) and the
// window's place for this frame.
void PumpWindowEvents(Window& window, Input& input, bool systemPointer = true);

}  // namespace Korvo::Engine
