// Triangle lists that SDL's software rasteriser (and the engine's, which draws as it does) would read outside
// their texture with: positions and texture coordinates that are not numbers, corners thousands of pixels off
// the canvas (a degenerate projection), triangles too large for the renderer's 32-bit texel arithmetic and
// corners all on the texture's far edge. Made safe, each draws within its texture on the CPU (this test program
// links the rasteriser with every check) and alike through SDL; a safe list is left as it is. Then the engine's
// own paths: a sprite placed by a matrix that is not a number or that throws its corners far off, plain and
// through a mask, and the heroine placed by such a matrix, or with her face right at the eye.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "graphics/geometry_guard.h"
#include "graphics/triangle_raster.h"
#include "model_fixture.h"
#include "software_canvas.h"

namespace geometry_guard_test {
namespace {

using Korvo::Engine::CanRasterOnCpu;
using Korvo::Engine::GuardGeometry;
using Korvo::Engine::SafeTriangle;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

SDL_Vertex Corner(float x, float y, float u, float v) { return {{x, y}, {255, 255, 255, 255}, {u, v}}; }

// Twice a triangle's area in pixels.
double Area(const SDL_Vertex* t) {
    return std::fabs(double(t[1].position.x - t[0].position.x) * (t[2].position.y - t[0].position.y) -
                     double(t[1].position.y - t[0].position.y) * (t[2].position.x - t[0].position.x));
}

class GeometryGuardTest : public ::testing::Test {
protected:
    static constexpr int kW = 96, kH = 64;

    void SetUp() override { ASSERT_TRUE(canvas_.Make(kW, kH)); }

    // Draws the list on a cleared canvas through SDL (with a texture of the texels) and on the CPU (`cpuList`
    // instead when given); the two pictures.
    void DrawBoth(const std::vector<SDL_Vertex>& list, const std::vector<std::uint32_t>& texels, int w, int h,
                  std::vector<std::uint32_t>& bySdl, std::vector<std::uint32_t>& byCpu,
                  const std::vector<SDL_Vertex>* cpuList = nullptr) {
        SDL_Texture* texture =
            SDL_CreateTexture(canvas_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        ASSERT_NE(texture, nullptr);
        SDL_UpdateTexture(texture, nullptr, texels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_FillRect(canvas_.surface, nullptr, 0xFF000000u);
        if (!list.empty()) SDL_RenderGeometry(canvas_.renderer, texture, list.data(), int(list.size()), nullptr, 0);
        SDL_RenderFlush(canvas_.renderer);
        bySdl.assign(static_cast<const std::uint32_t*>(canvas_.surface->pixels),
                     static_cast<const std::uint32_t*>(canvas_.surface->pixels) + kW * kH);
        SDL_DestroyTexture(texture);
        byCpu.assign(std::size_t(kW) * kH, 0xFF000000u);
        const Korvo::Engine::TriangleTexels source{texels.data(), w, h};
        const std::vector<SDL_Vertex>& drawn = cpuList ? *cpuList : list;
        ASSERT_TRUE(CanRasterOnCpu(source, drawn.data(), int(drawn.size())));
        Korvo::Engine::RasterTriangles({byCpu.data(), kW, kW, kH}, source, drawn.data(), int(drawn.size()));
    }

    graphics_test::SoftwareCanvas canvas_;
};

TEST_F(GeometryGuardTest, UnsafeTrianglesAreLeftOutCutBackOrSplitAndWhatIsLeftIsSafe) {
    enum class Kept { kNone, kSome, kSplit };
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
        int texture;  // its width and height (0: untextured)
        Kept kept;
    } cases[] = {
        {"a position not a number", {Corner(10, 10, 0, 0), Corner(kNaN, 10, 1, 0), Corner(10, 40, 0, 1)}, 64,
         Kept::kNone},
        {"a texture coordinate not a number", {Corner(10, 10, 0, 0), Corner(40, 10, kNaN, 0), Corner(10, 40, 0, 1)},
         64, Kept::kNone},
        {"a position infinite", {Corner(10, 10, 0, 0), Corner(kInfinity, 10, 1, 0), Corner(10, 40, 0, 1)}, 0,
         Kept::kNone},
        {"a corner a million pixels off (just in front of the eye)",
         {Corner(10, 10, 0, 0), Corner(40, 10, 1, 0), Corner(-2.0e6f, 3.0e6f, 0, 1)}, 64, Kept::kSome},
        {"corners at the largest floats", {Corner(-3e38f, 10, 0, 0), Corner(3e38f, 20, 1, 0), Corner(10, 3e38f, 0, 1)},
         64, Kept::kSome},
        {"untextured, a corner far off", {Corner(10, 10, 0, 0), Corner(9000, 10, 0, 0), Corner(10, 40, 0, 0)}, 0,
         Kept::kSome},
        {"screen-wide, a 1024-texel picture",
         {Corner(-900, -900, 0, 0), Corner(2000, -800, 1, 0), Corner(0, 1500, 0, 1)}, 1024, Kept::kSplit},
        {"every corner on the picture's far edge", {Corner(10, 10, 1, 1), Corner(40, 10, 1, 1), Corner(10, 40, 1, 0)},
         64, Kept::kSome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SafeTriangle(c.list.data(), c.texture, c.texture));
        std::vector<SDL_Vertex> out;
        ASSERT_TRUE(GuardGeometry(c.list.data(), 3, c.texture, c.texture, out));
        ASSERT_EQ(out.size() % 3, 0u);
        for (std::size_t t = 0; t < out.size(); t += 3) EXPECT_TRUE(SafeTriangle(&out[t], c.texture, c.texture)) << t;
        switch (c.kept) {
            case Kept::kNone: EXPECT_TRUE(out.empty()); break;
            case Kept::kSome: EXPECT_FALSE(out.empty()); break;
            case Kept::kSplit: {
                // Pieces that together cover the triangle, each small enough.
                ASSERT_GT(out.size(), 3u);
                double area = 0;
                for (std::size_t t = 0; t < out.size(); t += 3) area += Area(&out[t]);
                EXPECT_NEAR(area, Area(c.list.data()), Area(c.list.data()) * 0.001);
                break;
            }
        }
    }
}

TEST_F(GeometryGuardTest, ASafeListIsLeftAsItIsAndSafeTrianglesKeepTheirPlace) {
    const std::vector<SDL_Vertex> safe = {Corner(1, 1, 0, 0), Corner(30, 5, 1, 0), Corner(9, 40, 0.5f, 1),
                                          Corner(50, 50, 0.2f, 0.2f), Corner(90, 60, 1, 1), Corner(60, 10, 0, 1)};
    std::vector<SDL_Vertex> out;
    EXPECT_FALSE(GuardGeometry(safe.data(), int(safe.size()), 64, 64, out));
    EXPECT_TRUE(out.empty());

    std::vector<SDL_Vertex> mixed(safe.begin(), safe.begin() + 3);
    mixed.insert(mixed.end(), {Corner(kNaN, 1, 0, 0), Corner(30, 5, 1, 0), Corner(9, 40, 0, 1)});
    mixed.insert(mixed.end(), safe.begin() + 3, safe.end());
    ASSERT_TRUE(GuardGeometry(mixed.data(), int(mixed.size()), 64, 64, out));
    ASSERT_EQ(out.size(), safe.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].position.x, safe[i].position.x) << i;
        EXPECT_EQ(out[i].tex_coord.y, safe[i].tex_coord.y) << i;
    }
}

TEST_F(GeometryGuardTest, GuardedListsDrawInsideTheirTextureAndAlikeOnTheCpuAndThroughSdl) {
    // A small picture in a buffer of exactly its size: the checked rasteriser reports any read beyond it.
    constexpr int kTex = 8;
    std::vector<std::uint32_t> texels(kTex * kTex);
    for (int i = 0; i < kTex * kTex; ++i) texels[std::size_t(i)] = 0xFF000000u | std::uint32_t(i * 0x030507);
    const std::uint32_t lastTexel = texels.back();
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
    } cases[] = {
        // The renderer would read the texel one past the picture's last, on its last row.
        {"every corner on the far corner", {Corner(10, 10, 1, 1), Corner(60, 12, 1, 1), Corner(20, 50, 1, 1)}},
        {"a corner a million pixels off", {Corner(10, 10, 0, 0), Corner(80, 10, 1, 0), Corner(-2.0e6f, 3.0e6f, 0, 1)}},
        {"a corner not a number", {Corner(10, 10, 0, 0), Corner(80, 10, kNaN, 0), Corner(10, 60, 0, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Vertex> safe;
        ASSERT_TRUE(GuardGeometry(c.list.data(), 3, kTex, kTex, safe));
        std::vector<std::uint32_t> bySdl, byCpu;
        DrawBoth(safe, texels, kTex, kTex, bySdl, byCpu);
        EXPECT_EQ(bySdl, byCpu);
    }
    // Corners all on the far corner show the picture's last texel, where a sampler that clamps reads.
    std::vector<SDL_Vertex> safe;
    const std::vector<SDL_Vertex> corner = cases[0].list;
    ASSERT_TRUE(GuardGeometry(corner.data(), 3, kTex, kTex, safe));
    std::vector<std::uint32_t> bySdl, byCpu;
    DrawBoth(safe, texels, kTex, kTex, bySdl, byCpu);
    EXPECT_EQ(byCpu[std::size_t(20) * kW + 25], lastTexel);
}

TEST_F(GeometryGuardTest, CornersOnTheFarEdgeAreDrawnOnTheCpuAsTheGuardedListIsThroughSdl) {
    // A model's list with such a triangle stays on the CPU (handing it to the renderer would break the frame's
    // drawing into pieces): drawn as it stands, it reads the last texels, never past the picture (the checked
    // rasteriser reports any read beyond it), and matches the guarded list drawn through SDL pixel for pixel.
    constexpr int kTexW = 8, kTexH = 6;
    std::vector<std::uint32_t> texels(kTexW * kTexH);
    for (int i = 0; i < kTexW * kTexH; ++i) texels[std::size_t(i)] = 0xFF000000u | std::uint32_t(i * 0x050307);
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
    } cases[] = {
        {"every corner on the right edge", {Corner(10, 10, 1, 0), Corner(70, 14, 1, 0.5f), Corner(20, 55, 1, 1)}},
        {"every corner on the bottom edge", {Corner(5, 8, 0, 1), Corner(80, 20, 0.6f, 1), Corner(30, 60, 1, 1)}},
        {"every corner on the far corner", {Corner(10, 10, 1, 1), Corner(60, 12, 1, 1), Corner(20, 50, 1, 1)}},
        {"after an ordinary triangle it overlaps",
         {Corner(0, 0, 0, 0), Corner(90, 5, 1, 0.2f), Corner(10, 60, 0.3f, 1), Corner(20, 10, 0.2f, 1),
          Corner(85, 30, 0.9f, 1), Corner(40, 62, 0.5f, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Vertex> safe;
        ASSERT_TRUE(GuardGeometry(c.list.data(), int(c.list.size()), kTexW, kTexH, safe));
        std::vector<std::uint32_t> bySdl, byCpu;
        DrawBoth(safe, texels, kTexW, kTexH, bySdl, byCpu, &c.list);
        EXPECT_EQ(bySdl, byCpu);
        int drawn = 0;
        for (const std::uint32_t p : byCpu) drawn += p != 0xFF000000u;
        EXPECT_GT(drawn, 100);
    }
}

// Drawing through the engine: a graphics device over the demo models (one test process for the two tests).
using GuardedDrawingTest = model_test::ModelTest;

TEST_F(GuardedDrawingTest, ASpritePlacedByABrokenMatrixDrawsSafely) {
    // Drawn plain (to the renderer's geometry) and through a mask over the whole screen (the engine's own).
    Korvo::ITexture* red = SolidTexture(4, 4, Tavimora::Color(255, 0, 0, 255));
    Korvo::ITexture* white = SolidTexture(4, 4, graphics_test::kWhite);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(white, nullptr);
    Korvo::IMaskSprite* mask = graphics_->CreateMaskSprite(white, 6);
    ASSERT_NE(mask, nullptr);
    mask->Begin();
    mask->SetTransform(Korvo::Matrix4x4::Scaling(256, 144, 1), Tavimora::Rect<float>(0, 0, 4, 4),
                       graphics_test::kWhite);
    mask->End();
    const struct {
        const char* what;
        Korvo::Matrix4x4 world;
        Korvo::IMaskSprite* mask;
        bool covers;  // the red covers the middle of the screen
    } cases[] = {
        {"over the whole screen, masked", Korvo::Matrix4x4::Scaling(256, 144, 1), mask, true},
        {"a matrix that is not a number", Korvo::Matrix4x4::Scaling(kNaN, kNaN, 1), nullptr, false},
        {"a matrix that is not a number, masked", Korvo::Matrix4x4::Scaling(kNaN, kNaN, 1), mask, false},
        {"corners ten million pixels off",
         Korvo::Matrix4x4::Translation(-2, -2, 0) * Korvo::Matrix4x4::Scaling(5e6f, 5e6f, 1) *
             Korvo::Matrix4x4::RotationZ(30) * Korvo::Matrix4x4::Translation(512, 288, 0),
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Korvo::ISprite* sprite = graphics_->CreateSprite(red, 0, 0, 0, 0, 0);
        sprite->Begin();
        sprite->SetTransform(c.world, Tavimora::Rect<float>(0, 0, 4, 4), graphics_test::kWhite);
        sprite->SetFilter(1);
        sprite->End();
        sprite->SetMask(c.mask);
        graphics_->BeginFrame();
        sprite->Render();
        graphics_->EndFrame();
        const Picture picture = Screenshot();
        EXPECT_EQ(picture.At(512, 288) == graphics_test::kRed, c.covers);
        sprite->Release();
    }
    mask->Release();
    white->Release();
    red->Release();
}

TEST_F(GuardedDrawingTest, TheHeroinePlacedByABrokenMatrixOrAtTheEyeDrawsSafely) {
    Korvo::ISceneModel* heroine = LoadInstance(model_test::kBase);
    ASSERT_NE(heroine, nullptr);
    LookAt({0, 86, -560}, {0, 84, 0});
    const struct {
        const char* what;
        Korvo::Matrix4x4 world;
        bool seen;
    } cases[] = {
        // Every vertex projects to a position that is not a number.
        {"a world matrix that is not a number", Korvo::Matrix4x4::Scaling(kNaN, kNaN, kNaN), false},
        // Her face just beyond the near plane, right at the eye: its corners land tens of thousands of pixels off
        // the canvas.
        {"her face at the eye", model_test::Described(Korvo::Matrix4x4::Translation(0, -66, -549.5f)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heroine->SetWorldMatrix(c.world);
        heroine->Animate(1);
        DrawFrame({heroine});
        const Picture picture = Screenshot();
        int drawn = 0;
        for (std::uint32_t p : picture.argb) drawn += (p | 0xFF000000u) != model_test::kBackground;
        EXPECT_EQ(drawn > 0, c.seen);
    }
}

}  // namespace
}  // namespace geometry_guard_test
