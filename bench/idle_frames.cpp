// Headless frames of the idle loop: the adventure task on the stack, nothing to show yet.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/app.h"
#include "korvo/core.h"

namespace {

void BM_IdleHeadlessFrame(benchmark::State& state) {
    char pattern[] = "/tmp/tavimora-bench-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    if (chdir(TAVIMORA_MEDIA_ROOT) != 0) {
        state.SkipWithError("no demo media");
        return;
    }
    Korvo::EngineOptions options;
    options.headless = true;
    Korvo::SetEngineOptions(options);
    auto* app = new Tavimora::CApp("タビモラ Version 1.0", nullptr);
    Tavimora::SetApp(app);
    if (app->Initialize() < 0 || app->PushTask("ADV") < 0) {
        state.SkipWithError("start-up failed");
    } else {
        for (auto _ : state) {
            app->GetCore()->ProcessMessages();
            app->UpdateFrame();
            app->RenderFrame();
            app->TaskTransition();
        }
    }
    app->Shutdown();
    Tavimora::SetApp(nullptr);
    app->Release();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_IdleHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
