// Model triangles are drawn on the CPU straight into a surface canvas, and must give bit for bit what SDL's
// software renderer gives for the same SDL_RenderGeometry call: random textured triangles (both windings,
// tiny and large, partly off the canvas, uniform and per-vertex colours, translucent texels and vertices)
// against SDL itself, untextured ones by each draw blend mode, triangles as large as the coordinate and texel
// limits allow (the largest numbers the interpolation divides) and on either side of the short division's
// bound, lists drawn in bands by several threads against one thread, and the lists the CPU must leave to the
// renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "graphics/triangle_raster.h"
#include "software_canvas.h"

namespace {

using Korvo::Engine::CanRasterOnCpu;
using Korvo::Engine::RasterTriangles;
using Korvo::Engine::RenderContext;
using Korvo::Engine::TriangleTexels;

class TriangleRasterTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120, kTexW = 37, kTexH = 29;

    void SetUp() override {
        ASSERT_TRUE(canvas_.Make(kW, kH));
        texels_.resize(kTexW * kTexH);
        for (std::uint32_t& p : texels_) {
            p = rng_();
            const unsigned kind = rng_() % 4;
            if (kind == 0) p |= 0xFF000000u;
            if (kind == 1) p &= 0x00FFFFFFu;
        }
        texture_ = Texture(texels_);
        ASSERT_NE(texture_, nullptr);
    }
    void TearDown() override {
        for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
    }

    // The renderer's texture of kTexW x kTexH texels, blended (null when it cannot be made); released at tear-down.
    SDL_Texture* Texture(const std::vector<std::uint32_t>& texels) {
        SDL_Texture* texture =
            SDL_CreateTexture(canvas_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
        if (!texture) return nullptr;
        textures_.push_back(texture);
        SDL_UpdateTexture(texture, nullptr, texels.data(), kTexW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
    // Random opaque texels, every `clear`-th one clear and every `translucent`-th half see-through (0: none).
    std::vector<std::uint32_t> OpaqueTexels(int clear = 0, int translucent = 0) {
        std::vector<std::uint32_t> texels(kTexW * kTexH);
        for (size_t i = 0; i < texels.size(); ++i) {
            texels[i] = rng_() | 0xFF000000u;
            if (clear && i % clear == 0) texels[i] &= 0x00FFFFFFu;
            if (translucent && i % translucent == 0) texels[i] = (texels[i] & 0x00FFFFFFu) | 0x80000000u;
        }
        return texels;
    }

    std::vector<std::uint32_t> RandomCanvas() {
        std::vector<std::uint32_t> pixels(kW * kH);
        for (std::uint32_t& p : pixels) p = rng_() | (rng_() % 2 ? 0xFF000000u : 0u);
        return pixels;
    }
    void SetCanvas(const std::vector<std::uint32_t>& pixels) {
        for (int y = 0; y < kH; ++y)
            std::memcpy(canvas_.Row(y), &pixels[y * kW], kW * 4);
    }
    std::vector<std::uint32_t> Canvas() {
        SDL_RenderFlush(canvas_.renderer);
        std::vector<std::uint32_t> pixels(kW * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&pixels[y * kW], canvas_.Row(y), kW * 4);
        return pixels;
    }
    float Coordinate(float low, float high) { return low + (high - low) * float(rng_() % 100000) / 100000.0f; }
    SDL_Color Colour(bool plain) {
        if (plain) return {255, 255, 255, 255};
        return {Uint8(rng_()), Uint8(rng_()), Uint8(rng_()), Uint8(rng_() % 3 == 0 ? 255 : rng_())};
    }
    // A list of triangles of about `size` pixels, some reaching off the canvas.
    std::vector<SDL_Vertex> RandomTriangles(int count, float size, int colours) {
        std::vector<SDL_Vertex> out;
        for (int t = 0; t < count; ++t) {
            const float cx = Coordinate(-size, kW + size), cy = Coordinate(-size, kH + size);
            const SDL_Color uniform = Colour(colours == 0);
            for (int k = 0; k < 3; ++k) {
                SDL_Vertex v;
                v.position = {cx + Coordinate(-size, size), cy + Coordinate(-size, size)};
                v.color = colours == 2 ? Colour(false) : uniform;
                if (colours == 3) {
                    const Uint8 grey = Uint8(rng_());
                    v.color = {grey, grey, grey, Uint8(rng_() % 2 ? 255 : rng_())};
                }
                v.tex_coord = {Coordinate(0.0f, 1.0f), Coordinate(0.0f, 1.0f)};
                if (rng_() % 8 == 0) v.tex_coord.x = 1.0f;
                if (rng_() % 8 == 0) v.tex_coord.y = 0.0f;
                out.push_back(v);
            }
            // All three corners on the picture's right edge make the renderer read past it (such a triangle is
            // the geometry guard's to make safe, graphics_geometry_guard_test.cpp): one comes in from it.
            SDL_Vertex* made = &out[out.size() - 3];
            if (made[0].tex_coord.x == 1.0f && made[1].tex_coord.x == 1.0f && made[2].tex_coord.x == 1.0f)
                made[2].tex_coord.x = 0.5f;
        }
        return out;
    }

    // The triangles squeezed to slivers many times taller than wide (a limb's or a lock's far from the camera),
    // or as many times wider than tall (`across`).
    static std::vector<SDL_Vertex> Slivers(std::vector<SDL_Vertex> list, bool across) {
        for (size_t i = 0; i < list.size(); i += 3)
            for (size_t k = 1; k < 3; ++k) {
                float& p = across ? list[i + k].position.y : list[i + k].position.x;
                const float base = across ? list[i].position.y : list[i].position.x;
                p = base + (p - base) * 0.12f;
            }
        return list;
    }

    // Draws the list through SDL_RenderGeometry and on the CPU onto the same random canvas; the pixels that
    // differ, and the renderer's answer.
    struct Outcome {
        int wrong = 0, first = -1, rendererResult = 0;
        bool drew = false;
    };
    Outcome DrawBoth(const std::vector<SDL_Vertex>& list, bool textured, SDL_BlendMode blend) {
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        SDL_SetRenderDrawBlendMode(canvas_.renderer, blend);
        Outcome out;
        out.rendererResult =
            SDL_RenderGeometry(canvas_.renderer, textured ? texture_ : nullptr, list.data(), int(list.size()), nullptr,
                               0);
        const std::vector<std::uint32_t> expected = Canvas();
        std::vector<std::uint32_t> drawn = before;
        const RenderContext::Pixels pixels{drawn.data(), kW, kW, kH};
        if (textured)
            RasterTriangles(pixels, {texels_.data(), kTexW, kTexH}, list.data(), int(list.size()));
        else
            Korvo::Engine::FillTriangles(pixels, list.data(), int(list.size()), blend);
        for (int i = 0; i < kW * kH; ++i)
            if (drawn[i] != expected[i] && out.wrong++ == 0) out.first = i;
        out.drew = expected != before;
        return out;
    }

    std::mt19937 rng_{20261214};
    graphics_test::SoftwareCanvas canvas_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Texture*> textures_;
    std::vector<std::uint32_t> texels_;
};

TEST_F(TriangleRasterTest, TrianglesMatchTheSoftwareRenderersGeometry) {
    const struct {
        const char* what;
        float size;
        int colours;  // 0 white, 1 one colour a triangle, 2 a colour a vertex, 3 a grey a vertex
    } cases[] = {
        {"small, lit grey per vertex", 10.0f, 3}, {"large, lit grey per vertex", 70.0f, 3},
        {"tiny, white", 2.5f, 0},        {"tiny, lit per vertex", 3.0f, 2}, {"small, one colour", 12.0f, 1},
        {"small, lit per vertex", 15.0f, 2}, {"large, lit per vertex", 90.0f, 2}, {"large, white", 120.0f, 0},
    };
    const TriangleTexels texels{texels_.data(), kTexW, kTexH};
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            const std::vector<SDL_Vertex> triangles = RandomTriangles(40, c.size, c.colours);
            ASSERT_TRUE(CanRasterOnCpu(texels, triangles.data(), int(triangles.size()))) << c.what;
            const std::vector<std::uint32_t> before = RandomCanvas();
            SetCanvas(before);
            ASSERT_EQ(
                SDL_RenderGeometry(canvas_.renderer, texture_, triangles.data(), int(triangles.size()), nullptr, 0), 0);
            const std::vector<std::uint32_t> expected = Canvas();
            std::vector<std::uint32_t> drawn = before;
            const RenderContext::Pixels pixels{drawn.data(), kW, kW, kH};
            RasterTriangles(pixels, texels, triangles.data(), int(triangles.size()));
            int wrong = 0, first = -1;
            for (int i = 0; i < kW * kH; ++i)
                if (drawn[i] != expected[i] && wrong++ == 0) first = i;
            EXPECT_EQ(wrong, 0) << c.what << ", round " << round << ": first at (" << first % kW << ", " << first / kW
                                << ") " << std::hex << drawn[first] << " instead of " << expected[first];
            EXPECT_NE(expected, before) << c.what << ": the triangles drew something";
        }
    }
}

TEST_F(TriangleRasterTest, PlainTrianglesMatchTheSoftwareRenderersFill) {
    const struct {
        SDL_BlendMode blend;
        float size;
        int colours;  // 1 one colour a triangle, 2 a colour a vertex
    } cases[] = {
        {SDL_BLENDMODE_NONE, 3.0f, 2},   {SDL_BLENDMODE_NONE, 15.0f, 1}, {SDL_BLENDMODE_NONE, 90.0f, 2},
        {SDL_BLENDMODE_BLEND, 12.0f, 1}, {SDL_BLENDMODE_BLEND, 60.0f, 2}, {SDL_BLENDMODE_ADD, 12.0f, 1},
        {SDL_BLENDMODE_ADD, 60.0f, 2},
    };
    // The draw colour is not the fill's.
    SDL_SetRenderDrawColor(canvas_.renderer, 10, 200, 30, 77);
    for (const auto& c : cases) {
        const std::vector<SDL_Vertex> triangles = RandomTriangles(40, c.size, c.colours);
        ASSERT_TRUE(Korvo::Engine::CanFillOnCpu(triangles.data(), int(triangles.size()), c.blend));
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        SDL_SetRenderDrawBlendMode(canvas_.renderer, c.blend);
        ASSERT_EQ(SDL_RenderGeometry(canvas_.renderer, nullptr, triangles.data(), int(triangles.size()), nullptr, 0),
                  0);
        const std::vector<std::uint32_t> expected = Canvas();
        std::vector<std::uint32_t> drawn = before;
        Korvo::Engine::FillTriangles({drawn.data(), kW, kW, kH}, triangles.data(), int(triangles.size()), c.blend);
        int wrong = 0, first = -1;
        for (int i = 0; i < kW * kH; ++i)
            if (drawn[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0) << "blend " << c.blend << ", size " << c.size << ": first at (" << first % kW << ", "
                            << first / kW << ") " << std::hex << drawn[first] << " instead of " << expected[first];
        EXPECT_NE(expected, before);
    }
    const std::vector<SDL_Vertex> fine = RandomTriangles(2, 10.0f, 2);
    EXPECT_FALSE(Korvo::Engine::CanFillOnCpu(fine.data(), 6, SDL_BLENDMODE_MOD)) << "a blend mode left to SDL";
}

TEST_F(TriangleRasterTest, TrianglesAsLargeAsTheLimitsAllowMatchTheRenderer) {
    // The largest areas give the largest numerators of the interpolation: triangles reaching the +-4096 limit
    // (plain ones with a colour a vertex), and textured ones just inside the bound the texel arithmetic sets.
    const auto vertex = [](float x, float y, SDL_Color colour, float u, float v) {
        return SDL_Vertex{{x, y}, colour, {u, v}};
    };
    const SDL_Color red{250, 3, 40, 200}, green{7, 240, 90, 30}, blue{30, 60, 255, 255}, grey{90, 90, 90, 255};
    const struct {
        const char* what;
        bool textured;
        std::vector<SDL_Vertex> list;
    } cases[] = {
        {"plain, corner to corner of the limits", false,
         {vertex(-4096, -4096, red, 0, 0), vertex(4096, -4096, green, 0, 0), vertex(-4096, 4096, blue, 0, 0),
          vertex(4096, 4096, red, 0, 0), vertex(-4096, 4000, green, 0, 0), vertex(4000, -4096, blue, 0, 0)}},
        {"plain, a sliver through the canvas", false,
         {vertex(-4096, -4000, green, 0, 0), vertex(4096, 4096, red, 0, 0), vertex(-4000, -4096, blue, 0, 0)}},
        {"textured, the largest area the texels allow", true,
         {vertex(-1800, -1800, red, 0, 0), vertex(2000, -1800, grey, 1, 0.2f), vertex(-1800, 2000, blue, 0.3f, 1)}},
        // Spans divide by one 32-bit product while twice the area stays within 2^21 square pixels (for a picture
        // of at most 256 texels a side): legs of 1448 pixels are the last to (the largest area above takes the
        // long division).
        {"textured, the largest area of the short division", true,
         {vertex(-700, -700, grey, 0, 0), vertex(748, -700, grey, 1, 0.1f), vertex(-700, 748, blue, 0.2f, 1)}},
    };
    const TriangleTexels texels{texels_.data(), kTexW, kTexH};
    SDL_SetRenderDrawBlendMode(canvas_.renderer, SDL_BLENDMODE_BLEND);
    for (const auto& c : cases) {
        const int count = int(c.list.size());
        if (c.textured)
            ASSERT_TRUE(CanRasterOnCpu(texels, c.list.data(), count)) << c.what;
        else
            ASSERT_TRUE(Korvo::Engine::CanFillOnCpu(c.list.data(), count, SDL_BLENDMODE_BLEND)) << c.what;
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        ASSERT_EQ(
            SDL_RenderGeometry(canvas_.renderer, c.textured ? texture_ : nullptr, c.list.data(), count, nullptr, 0), 0);
        const std::vector<std::uint32_t> expected = Canvas();
        std::vector<std::uint32_t> drawn = before;
        const RenderContext::Pixels pixels{drawn.data(), kW, kW, kH};
        if (c.textured)
            RasterTriangles(pixels, texels, c.list.data(), count);
        else
            Korvo::Engine::FillTriangles(pixels, c.list.data(), count, SDL_BLENDMODE_BLEND);
        int wrong = 0, first = -1;
        for (int i = 0; i < kW * kH; ++i)
            if (drawn[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0) << c.what << ": first at (" << first % kW << ", " << first / kW << ") " << std::hex
                            << drawn[first] << " instead of " << expected[first];
        EXPECT_NE(expected, before) << c.what;
    }
}

TEST_F(TriangleRasterTest, PlainListsWithRectanglesMatchTheRenderer) {
    // The renderer fills two neighbouring triangles that make an axis-aligned rectangle of one colour as a
    // rectangle (blended, whatever the draw blend mode, and so is every triangle after it); a stage's floor
    // and backdrop are grids of such pairs. Grids split along either diagonal and wound either way, cells of
    // one colour or of a colour a corner, with loose triangles between them.
    enum class Split { kDown, kUp, kDownReversed };
    const auto grid = [&](std::vector<SDL_Vertex>& out, float x0, float y0, float cell, int n, Split split,
                          bool cornerColours, Uint8 alpha) {
        const SDL_Color one{Uint8(rng_()), Uint8(rng_()), Uint8(rng_()), alpha};
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float l = x0 + float(i) * cell, t = y0 + float(j) * cell, r = l + cell, b = t + cell;
                SDL_Color c[4] = {one, one, one, one};  // top-left, top-right, bottom-right, bottom-left
                if (cornerColours && (i + j) % 2 == 0) c[rng_() % 4].r ^= 0x40;
                const auto at = [&](int corner) {
                    const float x = corner == 0 || corner == 3 ? l : r, y = corner < 2 ? t : b;
                    // Untextured, the texture coordinates play no part, even where they differ.
                    return SDL_Vertex{{x, y}, c[corner], {Coordinate(0, 1), Coordinate(0, 1)}};
                };
                if (split == Split::kDown) {
                    for (int corner : {3, 0, 2, 2, 0, 1}) out.push_back(at(corner));
                } else if (split == Split::kUp) {
                    for (int corner : {0, 1, 3, 3, 1, 2}) out.push_back(at(corner));
                } else {
                    for (int corner : {0, 2, 1, 2, 0, 3}) out.push_back(at(corner));
                }
            }
    };
    const struct {
        const char* what;
        SDL_BlendMode blend;
        Split split;
        bool cornerColours, loose;
        Uint8 alpha;
        float cell;
    } cases[] = {
        {"opaque grid, blended", SDL_BLENDMODE_BLEND, Split::kDown, false, false, 255, 25.3f},
        {"translucent grid, blended", SDL_BLENDMODE_BLEND, Split::kDown, false, false, 140, 17.7f},
        {"grid with odd corners and loose triangles", SDL_BLENDMODE_BLEND, Split::kDown, true, true, 200, 21.1f},
        {"the other diagonal", SDL_BLENDMODE_BLEND, Split::kUp, false, true, 180, 19.5f},
        {"wound the other way", SDL_BLENDMODE_BLEND, Split::kDownReversed, false, true, 180, 19.5f},
        {"unblended list", SDL_BLENDMODE_NONE, Split::kDown, true, true, 120, 23.9f},
        {"added list", SDL_BLENDMODE_ADD, Split::kDown, true, true, 90, 23.9f},
        {"thin cells", SDL_BLENDMODE_BLEND, Split::kDown, false, true, 160, 0.6f},
    };
    for (const auto& c : cases) {
        std::vector<SDL_Vertex> list;
        if (c.loose) list = RandomTriangles(5, 20.0f, 2);
        grid(list, Coordinate(-30, 40), Coordinate(-30, 30), c.cell, 6, c.split, c.cornerColours, c.alpha);
        if (c.loose) {
            const std::vector<SDL_Vertex> more = RandomTriangles(5, 20.0f, 2);
            list.insert(list.end(), more.begin(), more.end());
            grid(list, Coordinate(20, 90), Coordinate(10, 60), c.cell * 0.7f, 4, c.split, false, 255);
        }
        ASSERT_TRUE(Korvo::Engine::CanFillOnCpu(list.data(), int(list.size()), c.blend)) << c.what;
        const Outcome o = DrawBoth(list, false, c.blend);
        EXPECT_EQ(o.wrong, 0) << c.what << ": first at (" << o.first % kW << ", " << o.first / kW << ")";
        EXPECT_TRUE(o.drew) << c.what;
    }
}

TEST_F(TriangleRasterTest, TexturedListsPastThePicturesEdgeAreRefusedWholeAsTheRendererDoes) {
    // The renderer draws no part of a textured list with any texture coordinate outside [0, 1] (a scrolled
    // layer's run up to 4.25); the CPU takes such lists and leaves the canvas as it is, like the renderer.
    const struct {
        const char* what;
        float u, v;
    } cases[] = {
        {"scrolled far past the right edge", 4.25f, 0.5f},
        {"just past the right edge", 1.0001f, 0.5f},
        {"before the top edge", 0.5f, -0.002f},
    };
    for (const auto& c : cases) {
        std::vector<SDL_Vertex> list = RandomTriangles(30, 40.0f, 2);
        list[41].tex_coord = {c.u, c.v};  // one vertex of one triangle
        ASSERT_TRUE(CanRasterOnCpu({texels_.data(), kTexW, kTexH}, list.data(), int(list.size()))) << c.what;
        const Outcome o = DrawBoth(list, true, SDL_BLENDMODE_BLEND);
        EXPECT_NE(o.rendererResult, 0) << c.what << ": the renderer refuses the list";
        EXPECT_FALSE(o.drew) << c.what;
        EXPECT_EQ(o.wrong, 0) << c.what;
    }
}

TEST_F(TriangleRasterTest, BandsDrawnByThreadsGiveTheOneThreadPicture) {
    // Lists long enough to be drawn in bands, of triangles of every size (many crossing band edges, some off
    // the canvas), textured and plain, with a flat one and one wholly off the canvas among them.
    const TriangleTexels texels{texels_.data(), kTexW, kTexH};
    std::vector<SDL_Vertex> lists[4] = {RandomTriangles(300, 8.0f, 2), RandomTriangles(300, 40.0f, 1),
                                        RandomTriangles(200, 90.0f, 2), RandomTriangles(150, 20.0f, 2)};
    for (int k = 3; k < 6; ++k) lists[0][k].position = {50.0f, 50.0f};
    for (int k = 0; k < 3; ++k) lists[1][k].position.y = -500.0f - float(k);
    const Korvo::Engine::RasterJob jobs[] = {
        {lists[0].data(), int(lists[0].size()), texels, SDL_BLENDMODE_BLEND},
        {lists[1].data(), int(lists[1].size()), {}, SDL_BLENDMODE_NONE},
        {lists[2].data(), int(lists[2].size()), texels, SDL_BLENDMODE_BLEND},
        {lists[3].data(), int(lists[3].size()), {}, SDL_BLENDMODE_BLEND},
    };
    const std::vector<std::uint32_t> before = RandomCanvas();
    std::vector<std::uint32_t> one = before, banded = before;
    const RenderContext::Pixels onePixels{one.data(), kW, kW, kH}, bandedPixels{banded.data(), kW, kW, kH};
    for (const auto& job : jobs) {
        if (job.texels.data)
            RasterTriangles(onePixels, job.texels, job.vertices, job.count);
        else
            Korvo::Engine::FillTriangles(onePixels, job.vertices, job.count, job.blend);
    }
    const int threads = Korvo::Engine::RasterBands();
    Korvo::Engine::SetRasterBands(4);  // a headless core asks for one
    Korvo::Engine::DrawJobs(bandedPixels, jobs, 4);
    Korvo::Engine::SetRasterBands(threads);
    int wrong = 0;
    for (int i = 0; i < kW * kH; ++i) wrong += banded[i] != one[i];
    EXPECT_EQ(wrong, 0) << Korvo::Engine::RasterBands() << " bands";
    EXPECT_NE(one, before);
}

TEST_F(TriangleRasterTest, LoneSliversLeaveTheirTranslucentPixelsToTheSecondPassOnEveryRow) {
    // A sliver taller than wide is walked column by column nearest first; the pixels it leaves to the in-order
    // pass (its picture's translucent texels) lie on many rows of one column, and each of those rows must be
    // looked at again. Drawn alone, no other triangle marks those rows for it.
    const TriangleTexels mixed{texels_.data(), kTexW, kTexH};
    const struct {
        const char* what;
        int colours;
    } cases[] = {{"white", 0}, {"lit grey", 3}};
    const int threads = Korvo::Engine::RasterBands();
    Korvo::Engine::SetRasterBands(1);
    for (const auto& c : cases) {
        std::vector<SDL_Vertex> list = Slivers(RandomTriangles(3, 14.0f, c.colours), false);
        for (SDL_Vertex& v : list) v.color.a = 255;  // opaque vertices: the lists are drawn nearest first
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        SDL_RenderGeometry(canvas_.renderer, texture_, list.data(), int(list.size()), nullptr, 0);
        const std::vector<std::uint32_t> expected = Canvas();
        ASSERT_TRUE(CanRasterOnCpu(mixed, list.data(), int(list.size()))) << c.what;
        const Korvo::Engine::RasterJob job{list.data(), int(list.size()), mixed, SDL_BLENDMODE_BLEND};
        std::vector<std::uint32_t> drawn = before;
        Korvo::Engine::DrawJobs({drawn.data(), kW, kW, kH}, &job, 1);
        int wrong = 0;
        for (int i = 0; i < kW * kH; ++i) wrong += drawn[i] != expected[i];
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_NE(expected, before) << c.what;
    }
    Korvo::Engine::SetRasterBands(threads);
}

TEST_F(TriangleRasterTest, OverlappingTexturedListsMatchTheRendererDrawnNearestFirst) {
    // Lists of textured triangles piled many deep, as a model's are: DrawJobs draws them nearest first, each
    // pixel taking the first opaque write it meets, and leaves the pixels whose first write shows what lies
    // below (a translucent texel or vertex) to an in-order pass. A picture of opaque texels with a few clear
    // and translucent ones, and the fixture's mixed one; a list the renderer refuses among them.
    const std::vector<std::uint32_t> mostlyOpaque = OpaqueTexels(13, 17);
    SDL_Texture* opaqueTexture = Texture(mostlyOpaque);
    ASSERT_NE(opaqueTexture, nullptr);
    const TriangleTexels opaque{mostlyOpaque.data(), kTexW, kTexH}, mixed{texels_.data(), kTexW, kTexH};
    const auto opaqueColours = [](std::vector<SDL_Vertex> list) {
        for (SDL_Vertex& v : list) v.color.a = 255;
        return list;
    };
    std::vector<SDL_Vertex> refused = RandomTriangles(20, 30.0f, 0);
    refused[4].tex_coord.x = 1.5f;
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
        bool opaqueTexels;
    } lists[] = {
        {"small, lit grey", opaqueColours(RandomTriangles(400, 9.0f, 3)), true},
        {"large, white", RandomTriangles(60, 60.0f, 0), true},
        {"refused", refused, true},
        {"small, mixed texels", opaqueColours(RandomTriangles(150, 12.0f, 2)), false},
        {"small, translucent vertices", RandomTriangles(150, 10.0f, 3), true},
        {"tiny, white", RandomTriangles(400, 3.0f, 0), true},
        {"tall slivers, lit grey", opaqueColours(Slivers(RandomTriangles(200, 25.0f, 3), false)), true},
        {"tall slivers, mixed texels", Slivers(RandomTriangles(100, 25.0f, 2), false), false},
        {"wide slivers, lit grey", opaqueColours(Slivers(RandomTriangles(100, 25.0f, 3), true)), true},
    };
    std::vector<Korvo::Engine::RasterJob> jobs;
    const std::vector<std::uint32_t> before = RandomCanvas();
    SetCanvas(before);
    for (const auto& l : lists) {
        const int n = int(l.list.size());
        SDL_RenderGeometry(canvas_.renderer, l.opaqueTexels ? opaqueTexture : texture_, l.list.data(), n, nullptr, 0);
        jobs.push_back({l.list.data(), n, l.opaqueTexels ? opaque : mixed, SDL_BLENDMODE_BLEND});
        ASSERT_TRUE(CanRasterOnCpu(jobs.back().texels, l.list.data(), n)) << l.what;
    }
    const std::vector<std::uint32_t> expected = Canvas();
    const int threads = Korvo::Engine::RasterBands();
    for (const int bands : {1, 3}) {
        Korvo::Engine::SetRasterBands(bands);
        std::vector<std::uint32_t> drawn = before;
        Korvo::Engine::DrawJobs({drawn.data(), kW, kW, kH}, jobs.data(), int(jobs.size()));
        int wrong = 0, first = -1;
        for (int i = 0; i < kW * kH; ++i)
            if (drawn[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0) << bands << " bands: first at (" << first % kW << ", " << first / kW << ") " << std::hex
                            << drawn[first] << " instead of " << expected[first];
    }
    Korvo::Engine::SetRasterBands(threads);
    EXPECT_NE(expected, before);
}

TEST_F(TriangleRasterTest, MeshesUnderNearerMeshesMatchTheRendererDrawnNearestFirst) {
    // Two meshes of small triangles sharing their edges, one lying under the other, drawn nearest first. A far
    // triangle whose pixels the near mesh has all covered changes nothing and is passed over even where its box is
    // not covered; one that keeps a pixel, along an edge (the top-left rule gives each pixel on a shared edge to one
    // triangle), in a hole of the near mesh or under one of its clear or translucent texels, must still draw it.
    // Cells up to the largest box whose pixels are tested one by one (16 x 64) and past it, reaching off the canvas.
    const std::vector<std::uint32_t> picture = OpaqueTexels(23, 29);
    SDL_Texture* texture = Texture(picture);
    ASSERT_NE(texture, nullptr);
    const TriangleTexels texels{picture.data(), kTexW, kTexH};
    // A grid of cells, each corner moved by up to `jitter`, each cell two triangles (but every `hole`-th).
    const auto mesh = [&](float cellW, float cellH, float jitter, int hole) {
        const int columns = int(float(kW) / cellW) + 3, rows = int(float(kH) / cellH) + 3;
        std::vector<SDL_FPoint> corners;
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i)
                corners.push_back({float(i - 1) * cellW + Coordinate(-jitter, jitter),
                                   float(j - 1) * cellH + Coordinate(-jitter, jitter)});
        std::vector<SDL_Vertex> out;
        int made = 0;
        const auto triangle = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
            if (hole > 0 && ++made % hole == 0) return;
            for (const auto& [i, j] : {std::pair{i0, j0}, std::pair{i1, j1}, std::pair{i2, j2}}) {
                const Uint8 grey = Uint8(128 + rng_() % 128);
                out.push_back({corners[size_t(j * (columns + 1) + i)], {grey, grey, grey, 255},
                               {Coordinate(0.0f, 1.0f), Coordinate(0.0f, 1.0f)}});
            }
        };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                triangle(i, j, i + 1, j, i, j + 1);
                triangle(i + 1, j, i + 1, j + 1, i, j + 1);
            }
        return out;
    };
    const struct {
        float cellW, cellH;
    } cells[] = {{3.0f, 5.0f}, {7.0f, 11.0f}, {11.0f, 4.0f}, {15.0f, 40.0f}, {15.0f, 62.0f}, {18.0f, 70.0f}};
    const int threads = Korvo::Engine::RasterBands();
    for (const auto& c : cells) {
        const std::vector<SDL_Vertex> far = mesh(c.cellW, c.cellH, 0.9f, 0), near = mesh(c.cellW, c.cellH, 0.9f, 7);
        const Korvo::Engine::RasterJob jobs[] = {{far.data(), int(far.size()), texels, SDL_BLENDMODE_BLEND},
                                                 {near.data(), int(near.size()), texels, SDL_BLENDMODE_BLEND}};
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        for (const auto& job : jobs) {
            ASSERT_TRUE(CanRasterOnCpu(texels, job.vertices, job.count)) << c.cellW << " x " << c.cellH;
            ASSERT_EQ(SDL_RenderGeometry(canvas_.renderer, texture, job.vertices, job.count, nullptr, 0), 0);
        }
        const std::vector<std::uint32_t> expected = Canvas();
        for (const int bands : {1, 3}) {
            Korvo::Engine::SetRasterBands(bands);
            std::vector<std::uint32_t> drawn = before;
            Korvo::Engine::DrawJobs({drawn.data(), kW, kW, kH}, jobs, 2);
            int wrong = 0, first = -1;
            for (int i = 0; i < kW * kH; ++i)
                if (drawn[i] != expected[i] && wrong++ == 0) first = i;
            EXPECT_EQ(wrong, 0) << c.cellW << " x " << c.cellH << " cells, " << bands << " bands: first at ("
                                << first % kW << ", " << first / kW << ")";
        }
    }
    Korvo::Engine::SetRasterBands(threads);
}

TEST_F(TriangleRasterTest, PicturesKnownOpaqueMatchTheRendererInOrderAndNearestFirst) {
    // A picture whose texels are all opaque, and known to be: under opaque vertices every write covers what lies
    // below and no texel's alpha is looked at; under translucent vertices (one colour or a colour a vertex) the
    // texels blend as any others. Each list drawn alone in order and, piled with a second, nearest first.
    const std::vector<std::uint32_t> solid = OpaqueTexels();
    SDL_Texture* solidTexture = Texture(solid);
    ASSERT_NE(solidTexture, nullptr);
    const TriangleTexels texels{solid.data(), kTexW, kTexH, true};
    const auto alpha = [](std::vector<SDL_Vertex> list, Uint8 a) {
        for (SDL_Vertex& v : list) v.color.a = a;
        return list;
    };
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
    } cases[] = {
        {"small, white", RandomTriangles(200, 8.0f, 0)},
        {"large, one colour", alpha(RandomTriangles(30, 60.0f, 1), 255)},
        {"small, lit grey", alpha(RandomTriangles(200, 10.0f, 3), 255)},
        {"small, lit per vertex", alpha(RandomTriangles(200, 12.0f, 2), 255)},
        {"one translucent colour", alpha(RandomTriangles(60, 20.0f, 1), 140)},
        {"translucent vertices", RandomTriangles(60, 20.0f, 3)},
    };
    const std::vector<SDL_Vertex> under = alpha(RandomTriangles(100, 15.0f, 2), 255);
    const auto compare = [&](const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& expected,
                             const char* what, const char* how) {
        int wrong = 0, first = -1;
        for (int i = 0; i < kW * kH; ++i)
            if (drawn[i] != expected[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0) << what << ", " << how << ": first at (" << first % kW << ", " << first / kW << ") "
                            << std::hex << drawn[first] << " instead of " << expected[first];
    };
    for (const auto& c : cases) {
        const int n = int(c.list.size());
        ASSERT_TRUE(CanRasterOnCpu(texels, c.list.data(), n)) << c.what;
        const std::vector<std::uint32_t> before = RandomCanvas();
        SetCanvas(before);
        ASSERT_EQ(SDL_RenderGeometry(canvas_.renderer, solidTexture, c.list.data(), n, nullptr, 0), 0);
        const std::vector<std::uint32_t> alone = Canvas();
        std::vector<std::uint32_t> drawn = before;
        RasterTriangles({drawn.data(), kW, kW, kH}, texels, c.list.data(), n);
        compare(drawn, alone, c.what, "in order");
        EXPECT_NE(alone, before) << c.what;

        SetCanvas(before);
        SDL_RenderGeometry(canvas_.renderer, solidTexture, under.data(), int(under.size()), nullptr, 0);
        SDL_RenderGeometry(canvas_.renderer, solidTexture, c.list.data(), n, nullptr, 0);
        const std::vector<std::uint32_t> piled = Canvas();
        const Korvo::Engine::RasterJob jobs[] = {{under.data(), int(under.size()), texels, SDL_BLENDMODE_BLEND},
                                                 {c.list.data(), n, texels, SDL_BLENDMODE_BLEND}};
        drawn = before;
        Korvo::Engine::DrawJobs({drawn.data(), kW, kW, kH}, jobs, 2);
        compare(drawn, piled, c.what, "piled");
    }
}

TEST_F(TriangleRasterTest, ListsTheRendererDrawsItsOwnWayAreLeftToIt) {
    const TriangleTexels texels{texels_.data(), kTexW, kTexH};
    const auto vertex = [](float x, float y, float u, float v) {
        return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {u, v}};
    };
    const std::vector<SDL_Vertex> plain = {vertex(1, 1, 0, 0), vertex(30, 5, 1, 0), vertex(9, 40, 0, 1)};
    EXPECT_TRUE(CanRasterOnCpu(texels, plain.data(), 3));
    const struct {
        const char* what;
        std::vector<SDL_Vertex> list;
    } cases[] = {
        {"a texture coordinate not a number", {vertex(1, 1, 0, 0), vertex(30, 5, NAN, 0), vertex(9, 40, 0, 1)}},
        {"a position far off", {vertex(1, 1, 0, 0), vertex(30, 5, 1, 0), vertex(9, 9000, 0, 1)}},
        {"a position not a number", {vertex(1, 1, 0, 0), vertex(NAN, 5, 1, 0), vertex(9, 40, 0, 1)}},
        {"two triangles making a rectangle",
         {vertex(0, 0, 0, 0), vertex(20, 0, 1, 0), vertex(20, 10, 1, 1), vertex(0, 0, 0, 0), vertex(20, 10, 1, 1),
          vertex(0, 10, 0, 1)}},
        {"not whole triangles", {vertex(1, 1, 0, 0), vertex(30, 5, 1, 0)}},
    };
    for (const auto& c : cases) EXPECT_FALSE(CanRasterOnCpu(texels, c.list.data(), int(c.list.size()))) << c.what;
    const TriangleTexels huge{texels_.data(), 1 << 20, 1};
    const std::vector<SDL_Vertex> large = {vertex(0, 0, 0, 0), vertex(4000, 0, 1, 0), vertex(0, 4000, 0, 1)};
    EXPECT_FALSE(CanRasterOnCpu(huge, large.data(), 3)) << "texel arithmetic that would overflow";
}

}  // namespace
