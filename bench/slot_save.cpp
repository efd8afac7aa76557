// A save to a slot as the save screen makes it: the slot's "save.dat", then the system files and the costume
// database, each written beside its place, pushed to the disk with fsync and renamed over the old file. The
// data folder is under /tmp (TMPDIR is not read): on a tmpfs the fsyncs cost nothing, so run it where /tmp is
// a disk to see the figure a player sees.
#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "app/game_state.h"
#include "headless_app.h"
#include "heroine/costume_database.h"

namespace {

void BM_SlotSave(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app || app->PushTask("ADV") < 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    app->GetCoordinateParameter()->Load();
    Tavimora::CAppGameState* game = app->GetGameState();
    game->SetEpisodeName("ep01.png");
    // A story some way in: a backlog of a hundred lines goes into the slot.
    for (int i = 0; i < 100; ++i) game->AddBacklogText(0, "今日は海辺のスタジオで、夕方の光を待ってから撮影を始めましょう。", "");
    for (int i = 0; i < 3; ++i) headless.Frame();
    for (auto _ : state) {
        if (app->SaveToSlot(1) < 0) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}
BENCHMARK(BM_SlotSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
