/*
 * Chooses and makes the renderer for a window. ReadRendererFacts gathers the hint and the presence
 * of a render node, PlanRenderer turns them into a plan, and CreateWindowRenderer carries it out.
 * The accelerated plan is provisional: the renderer must exist before its OpenGL name can be read,
 * and a software rasterizer found there is replaced by SDL's own. A non-null canvas afterwards
 * tells the caller that frames land in that surface and not in the window.
 */
#include "core/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace Korvo::Engine {

namespace {

constexpr Uint32 kAcceleratedFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The GL_RENDERER string of an OpenGL renderer just made (its context is current); "" for other drivers.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    const std::string name = info.name;
    // A prefix test, so the OpenGL ES drivers, whose names also start this way, are asked too.
    if (name.rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// Makes the canvas and a renderer drawing into it. The window surface is tried first, so a failure
// there costs no canvas; a later failure frees the canvas and nulls the pointer, leaving the
// caller nothing to clean up.
SDL_Renderer* CreateSoftware(SDL_Window* window, int width, int height, SDL_Surface*& canvas) {
    // The window surface must stay a plain X image: without this hint SDL backs it with a GL texture,
    // which would bring the software rasterizer back in.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) == nullptr) {
        std::fprintf(stderr, "core: the window has no surface: %s\n", SDL_GetError());
        return nullptr;
    }
    canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = canvas != nullptr ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    if (renderer == nullptr && canvas != nullptr) {
        SDL_FreeSurface(canvas);
        canvas = nullptr;
    }
    return renderer;
}

}  // namespace

RendererPlan PlanRenderer(const RendererFacts& facts) {
    // A hint of "Software" gives kSoftware whatever its case; any other non-empty hint skips the
    // GPU check.
    if (!facts.hint.empty()) return Lower(facts.hint) == "software" ? RendererPlan::kSoftware : RendererPlan::kHinted;
    return facts.gpuDevice ? RendererPlan::kAccelerated : RendererPlan::kSoftware;
}

bool IsSoftwareRasterizer(const std::string& glRenderer) {
    const std::string name = Lower(glRenderer);
    // Matched anywhere in the lowered name, since versions and other details may surround it. A
    // renderer without an OpenGL name matches nothing and is kept as hardware.
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr", "lavapipe"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

RendererFacts ReadRendererFacts() {
    RendererFacts facts;
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) facts.hint = hint;
    std::error_code error;
    // With the error code, a missing directory gives an empty range instead of an exception, and
    // gpuDevice stays false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            facts.gpuDevice = true;
            break;
        }
    }
    return facts;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, int width, int height, SDL_Surface*& canvas) {
    canvas = nullptr;
    SDL_Renderer* renderer = nullptr;
    switch (PlanRenderer(ReadRendererFacts())) {
        case RendererPlan::kHinted:
            renderer = SDL_CreateRenderer(window, -1, kAcceleratedFlags);
            // The second try no longer demands acceleration or vsync, but still asks for render
            // targets.
            if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
            break;
        case RendererPlan::kAccelerated: {
            renderer = SDL_CreateRenderer(window, -1, kAcceleratedFlags);
            const std::string gl = renderer != nullptr ? GlRendererName(renderer) : std::string();
            if (renderer != nullptr && !IsSoftwareRasterizer(gl)) break;
            const bool hadAccelerated = renderer != nullptr;
            // Destroyed before the software attempt, because SDL does not allow a window's surface
            // to be combined with a renderer on the same window.
            if (hadAccelerated) SDL_DestroyRenderer(renderer);
            renderer = CreateSoftware(window, width, height, canvas);
            // A window that cannot give a plain surface keeps the accelerated renderer after all.
            if (renderer == nullptr && hadAccelerated) renderer = SDL_CreateRenderer(window, -1, kAcceleratedFlags);
            break;
        }
        case RendererPlan::kSoftware:
            renderer = CreateSoftware(window, width, height, canvas);
            // The canvas is null again here, so the caller treats this as a renderer that draws
            // straight into the window.
            if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
            break;
    }
    if (renderer == nullptr) std::fprintf(stderr, "core: no renderer for the window: %s\n", SDL_GetError());
    return renderer;
}

}  // namespace Korvo::Engine
