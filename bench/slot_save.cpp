// A save to a slot as the save screen makes it: the slot's "save.dat", then the system files and the costume
// database. Each file whose bytes changed is written beside its place, pushed to the disk with fsync and
// renamed over the old file; then each of the two folders is synced once. The data folder is under /tmp
// (TMPDIR is not read): on a tmpfs the fsyncs cost nothing, so run it where /tmp is a disk to see the figure
// a player sees.
//
//   BM_SlotSave                  the play went on between two saves (a frame, a line): the slot, the
//                                settings (play time) and the save index change, the other eight files not
//   BM_SlotSaveEveryFileChanged  every one of the eleven files differs on the disk (the first save of a run
//                                that unlocked something in every table costs about this)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_state.h"
#include "app/game_state.h"
#include "headless_app.h"
#include "heroine/costume_database.h"

namespace {

constexpr const char* kLine = "今日は海辺のスタジオで、夕方の光を待ってから撮影を始めましょう。";

// A story some way in: a backlog of a hundred lines goes into the slot.
Tavimora::CApp* StartStory(HeadlessApp& headless, benchmark::State& state) {
    Tavimora::CApp* app = headless.Get();
    if (!app || app->PushTask("ADV") < 0) {
        state.SkipWithError("start-up failed");
        return nullptr;
    }
    app->GetCoordinateParameter()->Load();
    Tavimora::CAppGameState* game = app->GetGameState();
    game->SetEpisodeName("ep01.png");
    for (int i = 0; i < 100; ++i) game->AddBacklogText(0, kLine, "");
    for (int i = 0; i < 3; ++i) headless.Frame();
    return app;
}

// Flips the last byte of every kept file in the data folder, as if each had changed since the last save.
void ChangeEveryFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dat" || entry.file_size() == 0) continue;
        std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(-1, std::ios::end);
        const char last = static_cast<char>(file.get() ^ 0x5A);
        file.seekp(-1, std::ios::end);
        file.put(last);
    }
}

void BM_SlotSave(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = StartStory(headless, state);
    if (!app) return;
    for (auto _ : state) {
        state.PauseTiming();
        headless.Frame();
        app->GetGameState()->AddBacklogText(0, kLine, "");
        state.ResumeTiming();
        if (app->SaveToSlot(1) < 0) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}
BENCHMARK(BM_SlotSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SlotSaveEveryFileChanged(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = StartStory(headless, state);
    if (!app || app->SaveToSlot(1) < 0) return;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeEveryFile();
        state.ResumeTiming();
        if (app->SaveToSlot(1) < 0) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}
BENCHMARK(BM_SlotSaveEveryFileChanged)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
