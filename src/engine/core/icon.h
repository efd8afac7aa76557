// The window icon: drawn at start-up, so the game needs no icon file.
#pragma once

#include <SDL.h>

namespace Korvo::Engine {

// A new 32 x 32 surface (the caller frees it), or null.
SDL_Surface* CreateWindowIcon();

}  // namespace Korvo::Engine
