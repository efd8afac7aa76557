// How the engine's managers are put together. The core creates the others in Initialize and hands each
// what it needs; nothing here is visible to the game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "korvo/files.h"
#include "korvo/graphics.h"
#include "korvo/sound.h"

namespace Korvo::Engine {

// The engine clock in ms, as ICore::GetTime reports it (stepped exactly when headless).
using ClockFn = std::function<std::uint32_t()>;

// Graphics draws every frame into a canvas of the virtual size on `renderer`; windowed, EndFrame then
// presents the canvas scaled to the window, headless the renderer is a software renderer on a surface.
struct GraphicsConfig {
    SDL_Renderer* renderer = nullptr;
    int width = 1024;
    int height = 576;
    bool present = false;  // windowed: present to the window at EndFrame
    // A software renderer's own target of the virtual size (headless, or a window without a hardware
    // rasterizer): the canvas is drawn there, and windowed it is presented through `window`'s surface.
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    IFileLoader* loader = nullptr;
    ClockFn clock;
};
IGraphics* CreateGraphicsDevice(const GraphicsConfig& config);
// Saves the whole last frame of a device CreateGraphicsDevice made at a path of this system, taken byte for
// byte (the command line's screenshots; IGraphics::SaveScreenshot takes the game's paths). Negative on failure.
int SaveFrameAt(IGraphics* graphics, const std::string& systemPath, const Point2D<int>& size);

// Sound: windowed, a mixer over the SDL audio device; headless (withDevice false) no device is opened and
// play positions follow the engine clock.
struct SoundConfig {
    IFileLoader* loader = nullptr;
    ClockFn clock;
    bool withDevice = false;
};
ISoundManager* CreateSoundManager(const SoundConfig& config);

// The archive file system and the loader that reads through its mounts (the loader holds a reference
// to the file system).
IFileSystem* CreateFileSystem();
IFileLoader* CreateFileLoader(IFileSystem* fileSystem);

}  // namespace Korvo::Engine
