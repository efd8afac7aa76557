// One headless frame of 200 moving sprites (textured, coloured, some scaled and turning): the engine pass,
// every sprite's update, and drawing; and the same frame with every sprite clipped by a mask.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_mask.h"
#include "korvo/core.h"

namespace {

using Tavimora::Gamelib::CSprite;

constexpr int kSprites = 200;

// A headless application on the demo media, in a scratch data folder.
class HeadlessApp {
public:
    HeadlessApp() {
        char pattern[] = "/tmp/tavimora-bench-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        if (chdir(TAVIMORA_MEDIA_ROOT) != 0) std::perror(TAVIMORA_MEDIA_ROOT);
        Korvo::EngineOptions options;
        options.headless = true;
        Korvo::SetEngineOptions(options);
        app_ = new Tavimora::CApp("bench", nullptr);
        Tavimora::SetApp(app_);
        ok_ = app_->Initialize() == 0;
    }
    ~HeadlessApp() {
        app_->Shutdown();
        Tavimora::SetApp(nullptr);
        app_->Release();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    Tavimora::CApp* Get() const { return ok_ ? app_ : nullptr; }

private:
    std::string root_;
    Tavimora::CApp* app_ = nullptr;
    bool ok_ = false;
};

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
    auto* mask = new Tavimora::Gamelib::CSpriteMask(app, maskTexture, {256, 144}, {0, 0, 512, 288});
    mask->Create();
    std::vector<CSprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        const Korvo::Point2D<int> at((i * 37) % 960, (i * 53) % 512);
        CSprite* sprite = nullptr;
        if (i % 4 == 3) {
            sprite = new CSprite(app, at, Tavimora::Rect<float>(0, 0, 48, 32), 1);
            sprite->CreateColor(Tavimora::Color(i % 256, 128, 255 - i % 256, 255));
        } else {
            sprite = new CSprite(app, checker, at, Tavimora::Rect<float>(0, 0, 64, 64), 1, 1);
            sprite->Create();
            if (i % 8 == 1) sprite->Scale(1.5f, 1.5f, 0, 0, 0, 0);
            if (i % 8 == 2) sprite->Rotate(0, 0, 360, 100000, 0, 0, 0);
        }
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
