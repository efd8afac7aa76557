// One headless frame of 200 moving sprites (textured, coloured, some scaled and turning): the engine pass,
// every sprite's update, and drawing; and the same frame with every sprite clipped by a mask.
#include <benchmark/benchmark.h>

#include <vector>

#include "gamelib/sprite.h"
#include "gamelib/sprite_mask.h"
#include "headless_app.h"

namespace {

using Tavimora::Gamelib::CSprite;

// Sets up 200 sprites once and then times frames that update and draw them all. The two benchmarks
// share this set-up and differ only in whether the mask is attached to each sprite, so the gap
// between their figures is the cost of masking.
constexpr int kSprites = 200;

void SpritesFrame(benchmark::State& state, bool masked) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("the application does not start");
        return;
    }
    Korvo::IGraphics* graphics = app->GetGraphics();
    Korvo::ITexture* checker = graphics->LoadTexture("media/cg/demo/checker.png", 1, 0);
    Korvo::ITexture* maskTexture = graphics->CreateTexture(512, 288);
    graphics->FillTexture(maskTexture, Tavimora::Color(255, 255, 255, 255));
    // Created for the unmasked run as well, which keeps the set-up the same; only SetMaskSprite
    // below depends on the flag.
    auto* mask = new Tavimora::Gamelib::CSpriteMask(app, maskTexture, {256, 144}, {0, 0, 512, 288});
    mask->Create();
    std::vector<CSprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        // Scatters the start points without random numbers, so every run has the same layout:
        // sprite 30 starts at (150, 54).
        const Korvo::Point2D<int> at((i * 37) % 960, (i * 53) % 512);
        CSprite* sprite = nullptr;
        // Of the 200, 50 are plain colour and 150 textured. Among the textured, 25 are scaled and
        // 25 turn; remainders 1 and 2 of 8 never fall in the colour branch.
        if (i % 4 == 3) {
            sprite = new CSprite(app, at, Tavimora::Rect<float>(0, 0, 48, 32), 1);
            sprite->CreateColor(Tavimora::Color(i % 256, 128, 255 - i % 256, 255));
        } else {
            sprite = new CSprite(app, checker, at, Tavimora::Rect<float>(0, 0, 64, 64), 1, 1);
            sprite->Create();
            if (i % 8 == 1) sprite->Scale(1.5f, 1.5f, 0, 0, 0, 0);
            if (i % 8 == 2) sprite->Rotate(0, 0, 360, 100000, 0, 0, 0);
        }
        // The target mirrors the start: sprite 30 gets (873, 521). The long duration keeps the
        // sprites in motion while frames are timed.
        sprite->Move(1023 - at.x, 575 - at.y, 100000, 0, 0, 0);
        sprite->Fade(500, 100000, 0, 0, 0);
        if (masked) sprite->SetMaskSprite(mask);
        sprites.push_back(sprite);
    }
    Korvo::ICore* core = app->GetCore();
    for (auto _ : state) {
        core->ProcessMessages();
        graphics->BeginFrame();
        for (CSprite* sprite : sprites) sprite->Update();
        for (CSprite* sprite : sprites) sprite->Render();
        graphics->EndFrame();
    }
    // Users go before what they use: the sprites first, then the mask, then the textures.
    for (CSprite* sprite : sprites) sprite->Release();
    mask->Release();
    maskTexture->Release();
    checker->Release();
}

void BM_SpritesFrame(benchmark::State& state) { SpritesFrame(state, false); }
void BM_MaskedSpritesFrame(benchmark::State& state) { SpritesFrame(state, true); }

BENCHMARK(BM_SpritesFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskedSpritesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
