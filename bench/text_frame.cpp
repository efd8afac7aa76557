// A full message window of text in a headless frame: the layout of the window's text, and update plus draw
// of every glyph, once with the text still and once with every glyph's sprite rebuilt (a fade running).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/app.h"
#include "gamelib/text.h"
#include "korvo/core.h"

namespace {

// Three full rows of the dialogue box (22 characters each at 28 pixels) with a ruby, in the dialogue font.
constexpr const char* kWindowText =
    "撮影の準備はできましたか？今日は海辺のスタジオで、夕方の光を待ってから@{さつえい}撮影@を始めましょう。"
    "衣装は三着まで選べます。気に入ったものがなければ、もう一度お店に寄ってもかまいません。";
constexpr int kBoxWidth = 22 * 28;

struct Session {
    std::filesystem::path root;
    Tavimora::CApp* app = nullptr;
    Tavimora::Gamelib::CText* text = nullptr;

    bool Start() {
        char pattern[] = "/tmp/tavimora-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        if (chdir(TAVIMORA_MEDIA_ROOT) != 0) return false;
        Korvo::EngineOptions options;
        options.headless = true;
        Korvo::SetEngineOptions(options);
        app = new Tavimora::CApp("タビモラ Version 1.0", nullptr);
        Tavimora::SetApp(app);
        if (app->Initialize() < 0) return false;
        text = new Tavimora::Gamelib::CText(app, "pink28", {kBoxWidth, 120}, 0, 8);
        return text->SetText(kWindowText, {200, 440}) == 0;
    }
    ~Session() {
        if (text) text->Release();
        if (app) {
            app->Shutdown();
            Tavimora::SetApp(nullptr);
            app->Release();
        }
        std::filesystem::remove_all(root);
    }
    void Frame() {
        Korvo::IGraphics* graphics = app->GetGraphics();
        graphics->BeginFrame();
        text->Update();
        text->Render();
        graphics->EndFrame();
    }
};

void BM_TextWindowLayout(benchmark::State& state) {
    Session s;
    if (!s.Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(s.text->SetText(kWindowText, {200, 440}));
    state.counters["glyphs"] = s.text->GetGlyphCount();
}
BENCHMARK(BM_TextWindowLayout)->Unit(benchmark::kMicrosecond);

// The frame alone (clear, finish, keep the last frame), for comparison.
void BM_EmptyFrame(benchmark::State& state) {
    Session s;
    if (!s.Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Korvo::IGraphics* graphics = s.app->GetGraphics();
    for (auto _ : state) {
        graphics->BeginFrame();
        graphics->EndFrame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_TextWindowFrameStill(benchmark::State& state) {
    Session s;
    if (!s.Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    s.text->ShowAll();
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_TextWindowFrameStill)->Unit(benchmark::kMicrosecond);

void BM_TextWindowFrameFading(benchmark::State& state) {
    Session s;
    if (!s.Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    s.text->ShowAll();
    unsigned alpha = 1000;
    for (auto _ : state) {
        // A new fade level every frame rebuilds every glyph's sprite.
        alpha = alpha == 1000 ? 999 : 1000;
        s.text->Fade(alpha, 0, 0);
        s.Frame();
    }
}
BENCHMARK(BM_TextWindowFrameFading)->Unit(benchmark::kMicrosecond);

}  // namespace
