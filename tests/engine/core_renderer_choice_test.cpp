// The rule that picks the window's renderer: the SDL_RENDER_DRIVER hint first, then a GPU's accelerated
// renderer, and SDL's software renderer where the only OpenGL is a software rasterizer.
#include <gtest/gtest.h>

#include "core/renderer_choice.h"

namespace {

using Korvo::Engine::IsSoftwareRasterizer;
using Korvo::Engine::PlanRenderer;
using Korvo::Engine::RendererFacts;
using Korvo::Engine::RendererPlan;

TEST(RendererChoiceTest, TheHintWinsThenTheGpuDecides) {
    const struct {
        const char* hint;
        bool gpu;
        RendererPlan plan;
    } cases[] = {
        {"", false, RendererPlan::kSoftware},      // no GPU: no hardware rasterizer to look for
        {"", true, RendererPlan::kAccelerated},    // a GPU: accelerated, unless GL turns out to be software
        {"software", true, RendererPlan::kSoftware},
        {"Software", false, RendererPlan::kSoftware},
        {"opengl", false, RendererPlan::kHinted},  // asked for: kept even without a GPU
        {"opengles2", true, RendererPlan::kHinted},
    };
    for (const auto& c : cases) {
        RendererFacts facts;
        facts.hint = c.hint;
        facts.gpuDevice = c.gpu;
        EXPECT_EQ(PlanRenderer(facts), c.plan) << "hint \"" << c.hint << "\", gpu " << c.gpu;
    }
}

TEST(RendererChoiceTest, RecognisesSoftwareRasterizersByTheirGlName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasterizer(c.name), c.software) << c.name;
}

}  // namespace
