// The CPU blends must give bit for bit what SDL's software renderer gives, since a frame is drawn partly on
// the CPU and partly by SDL: every blend mode and modulation against SDL itself, on random pixels (opaque,
// transparent and in between), in rows whose lengths and starts exercise the vector loops and their
// remainders, with every vector width the processor has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/pixel_blend.h"
#include "software_canvas.h"

namespace {

using Korvo::Engine::BlendRow;
using Korvo::Engine::BlendVectors;
using Korvo::Engine::FillRow;
using Korvo::Engine::Modulation;

class PixelBlendTest : public ::testing::Test {
protected:
    static constexpr int kW = 67, kH = 24;

    void SetUp() override {
        ASSERT_TRUE(canvas_.Make(kW, kH));
    }
    void TearDown() override {
        Korvo::Engine::UseBlendVectors(widest_);
    }

    // Every vector width this processor runs.
    std::vector<BlendVectors> Widths() const {
        std::vector<BlendVectors> widths{BlendVectors::kSse2};
        if (widest_ != BlendVectors::kSse2) widths.push_back(widest_);
        return widths;
    }

    // Opaque, transparent and partly transparent pixels, in runs of up to 20 of a kind (so that whole vectors
    // of opaque or transparent pixels come up as well as mixed ones).
    std::vector<std::uint32_t> RandomPixels(bool someTransparent) {
        std::vector<std::uint32_t> pixels(kW * kH);
        unsigned kind = 0, run = 0;
        for (std::uint32_t& p : pixels) {
            if (run == 0) kind = rng_() % 4, run = 1 + rng_() % 20;
            --run;
            p = rng_();
            if (kind == 0) p |= 0xFF000000u;
            if (kind == 1 && someTransparent) p &= 0x00FFFFFFu;
        }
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

    const BlendVectors widest_ = Korvo::Engine::UsedBlendVectors();
    std::mt19937 rng_{20261214};
    graphics_test::SoftwareCanvas canvas_;
};

TEST_F(PixelBlendTest, BlendedRowsMatchTheSoftwareRenderersCopy) {
    const struct {
        const char* what;
        bool additive;
        Modulation mod;
    } cases[] = {
        {"alpha blend", false, {}},
        {"alpha blend, faded", false, {255, 255, 255, 128}},
        {"alpha blend, faded a little", false, {255, 255, 255, 254}},
        {"alpha blend, tinted", false, {200, 90, 17, 255}},
        {"alpha blend, tinted and faded", false, {0, 255, 64, 1}},
        {"additive", true, {}},
        {"additive, tinted and faded", true, {30, 250, 128, 200}},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 4; ++round) {
            const std::vector<std::uint32_t> source = RandomPixels(true), target = RandomPixels(false);
            SDL_Texture* texture =
                SDL_CreateTexture(canvas_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
            ASSERT_NE(texture, nullptr);
            SDL_UpdateTexture(texture, nullptr, source.data(), kW * 4);
            SDL_SetTextureBlendMode(texture, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(texture, c.mod.a);
            SetCanvas(target);
            SDL_RenderCopy(canvas_.renderer, texture, nullptr, nullptr);
            const std::vector<std::uint32_t> expected = Canvas();
            SDL_DestroyTexture(texture);

            for (const BlendVectors width : Widths()) {
                ASSERT_TRUE(Korvo::Engine::UseBlendVectors(width));
                std::vector<std::uint32_t> mine = target;
                // Rows cut in two at different places, so both the vector loop and its tail are compared.
                for (int y = 0; y < kH; ++y) {
                    const int cut = y % 9;
                    BlendRow(&mine[y * kW], &source[y * kW], cut, c.additive, c.mod);
                    BlendRow(&mine[y * kW + cut], &source[y * kW + cut], kW - cut, c.additive, c.mod);
                }
                for (int i = 0; i < kW * kH; ++i) {
                    ASSERT_EQ(mine[i], expected[i]) << c.what << ", vector width " << int(width) << ": source "
                                                    << std::hex << source[i] << " onto " << target[i];
                }
            }
        }
    }
}

TEST_F(PixelBlendTest, FilledRowsMatchTheSoftwareRenderersFill) {
    for (int round = 0; round < 24; ++round) {
        const bool additive = round % 2 == 1;
        std::uint32_t colour = round % 3 == 0 ? (rng_() | 0xFF000000u) : rng_();
        if (round % 8 == 4) colour &= 0x00FFFFFFu;  // draws nothing
        const std::vector<std::uint32_t> target = RandomPixels(false);
        SetCanvas(target);
        SDL_SetRenderDrawBlendMode(canvas_.renderer, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(canvas_.renderer, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF,
                               colour >> 24);
        SDL_RenderFillRect(canvas_.renderer, nullptr);
        const std::vector<std::uint32_t> expected = Canvas();

        for (const BlendVectors width : Widths()) {
            ASSERT_TRUE(Korvo::Engine::UseBlendVectors(width));
            std::vector<std::uint32_t> mine = target;
            for (int y = 0; y < kH; ++y) FillRow(&mine[y * kW], kW, colour, additive);
            for (int i = 0; i < kW * kH; ++i)
                ASSERT_EQ(mine[i], expected[i])
                    << "vector width " << int(width) << ": colour " << std::hex << colour << " onto " << target[i];
        }
    }
}

}  // namespace
