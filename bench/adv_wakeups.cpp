// The adventure task's frame cost around the script: one CTaskAdv::Update that wakes a suspended script up
// (blocking test, wake-up, camera, system buttons, keys, children), 10,000 times.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "headless_app.h"
#include "script/squirrel.h"
#include "script/task_adv.h"

namespace {

void BM_AdvUpdateWakesTheScript(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("the application did not start");
        return;
    }
    // Loaded under the first script's name, so the task runs it instead of the file (a loaded name is
    // not compiled again).
    app->GetSquirrel()->LoadScript("n <- 0; while (true) { ::n++; suspend(); }", Tavimora::CTaskAdv::kFirstScript);
    if (app->PushTask("ADV") < 0) {
        state.SkipWithError("ADV did not start");
        return;
    }
    auto* adv = dynamic_cast<Tavimora::CTaskAdv*>(app->FindTask("ADV"));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) adv->Update();
    }
    int n = 0;
    app->GetSquirrel()->GetIntegerValue("n", n);
    state.counters["wakeups"] = n;
    state.counters["per_update_us"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvUpdateWakesTheScript)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
