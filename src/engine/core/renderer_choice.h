// Which renderer draws into the window. A GPU's accelerated renderer presents the frame; where the only
// OpenGL is a software rasterizer (Mesa's llvmpipe and its kin, which load a whole compiler and rasterise each
// frame again through GL), SDL's software renderer draws the frame into a surface of our own and that surface
// is copied into the window. The SDL_RENDER_DRIVER hint (environment or SDL_SetHint) always wins.
#pragma once

#include <SDL.h>

#include <string>

namespace Korvo::Engine {

enum class RendererPlan {
    kHinted,       // SDL_CreateRenderer picks the driver the hint names
    kAccelerated,  // try the accelerated renderer; a software rasterizer behind it makes it kSoftware
    kSoftware,     // SDL's software renderer on a canvas surface, presented through the window surface
};

struct RendererFacts {
    std::string hint;         // SDL_RENDER_DRIVER, "" when unset
    bool gpuDevice = false;   // a DRM render node (/dev/dri/renderD*) is present
};

// The plan before any renderer is made: the hint first ("software" means our software plan), then no GPU
// device means no hardware rasterizer to find.
RendererPlan PlanRenderer(const RendererFacts& facts);

// True for the OpenGL renderer names of software rasterizers ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "softpipe", "Software Rasterizer", "SWR", ...).
bool IsSoftwareRasterizer(const std::string& glRenderer);

// The facts of this machine and process.
RendererFacts ReadRendererFacts();

// The renderer of a window, made by the rule above. Software, `canvas` receives the surface of the virtual
// size the renderer draws into (the caller frees it after the renderer); accelerated, it stays null. Null
// (with a message) when no renderer can be made.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, int width, int height, SDL_Surface*& canvas);

}  // namespace Korvo::Engine
