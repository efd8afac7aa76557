// One headless story frame: a full text window typing (three rows with a ruby, laid out again whenever it has
// been shown whole) and the three-button choice menu open, both updated and drawn.
#include <benchmark/benchmark.h>

#include "gamelib/text.h"
#include "headless_app.h"
#include "script/objects/adv_choice.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_system.h"

namespace {

using Tavimora::SquirrelBind::AdvSys;
using Tavimora::SquirrelBind::AdvTextSystem;

// One page of text for a window that types it out beside an open choice menu, while whole frames
// of both are timed. In the page, @{reading}base@ puts the reading over the base word. The loop
// sends the page again once it is fully shown, so typing goes on however many iterations are run.
constexpr const char* kPage =
    "撮影の準備はできましたか？今日は海辺のスタジオで、夕方の光を待ってから@{さつえい}撮影@を始めましょう。"
    "衣装は三着まで選べます。気に入ったものがなければ、もう一度お店に寄ってもかまいません。";

void BM_StoryFrameTypingWithChoice(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* sys = new AdvSys(app, "AdvSys");
    sys->Init();
    auto* window = new AdvTextSystem(app, "text");
    window->SetFont("pink28");
    // Room for 22 columns of 28, which makes the box 616 wide.
    window->SetTextBoxSize(22 * 28, 120);
    window->SetPositionXY(200, 440);
    window->TextOut(1, kPage);
    // The count given here matches the three buttons created next, numbered 1 to 3; the menu is
    // started after the last of them.
    sys->NormalChoiceInit(3);
    sys->NormalChoiceCreate("スタジオで撮る", 1);
    sys->NormalChoiceCreate("公園で撮る", 2);
    sys->NormalChoiceCreate("海辺で撮る", 3);
    sys->NormalChoiceStart();
    Korvo::IGraphics* graphics = app->GetGraphics();
    int layouts = 0;
    for (auto _ : state) {
        app->GetCore()->ProcessMessages();
        if (window->GetText()->IsShowAll()) {
            window->TextOut(1, kPage);
            // Counts restarts only; the first TextOut before the loop is not included.
            ++layouts;
        }
        window->IsBusy();
        sys->IsBusy();
        window->Update();
        sys->Update();
        graphics->BeginFrame();
        window->Render();
        sys->Render();
        graphics->EndFrame();
    }
    // The counters are read before the releases below, while the window and the menu still exist.
    state.counters["glyphs"] = window->GetText()->GetGlyphCount();
    state.counters["layouts"] = layouts;
    state.counters["choice_open"] = sys->GetChoice()->IsActive();
    window->Release();
    sys->Release();
}
BENCHMARK(BM_StoryFrameTypingWithChoice)->Unit(benchmark::kMicrosecond);

}  // namespace
