// The eight one-line descriptions of the machine that the launcher shows.
#pragma once

#include <SDL.h>

#include <string>

namespace Korvo::Engine {

struct DeviceFacts {
    bool headless = false;
    SDL_Renderer* renderer = nullptr;
    int displayWidth = 0, displayHeight = 0;
};

constexpr int kDeviceInfoCount = 8;

// Line `index` (0..7): system, processor, memory, display, video driver, renderer, audio driver, engine.
std::string DescribeDevice(int index, const DeviceFacts& facts);

}  // namespace Korvo::Engine
