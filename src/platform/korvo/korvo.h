// Everything the game may call of the engine.
#pragma once

#include "core.h"
#include "files.h"
#include "graphics.h"
#include "input.h"
#include "interface.h"
#include "math.h"
#include "model.h"
#include "sound.h"
#include "sync.h"
#include "window.h"
