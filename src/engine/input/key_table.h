// The keyboard as DirectInput numbers it: SDL scancodes to DirectInput scan codes, and the Windows
// virtual-key code of each for the key messages of the window procedure.
#pragma once

#include <SDL.h>

namespace Korvo::Engine {

constexpr int kKeyCount = 256;

// The DirectInput scan code of an SDL scancode, 0 when the key has none.
int DirectInputKeyFromScancode(SDL_Scancode scancode);

// The virtual-key code WM_KEYDOWN carries for a DirectInput scan code, 0 when none.
unsigned VirtualKeyFromDirectInputKey(int key);

}  // namespace Korvo::Engine
