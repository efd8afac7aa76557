// Headless frames of the idle loop: the adventure task on the stack, nothing to show yet.
#include <benchmark/benchmark.h>

#include "headless_app.h"

namespace {

void BM_IdleHeadlessFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app || app->PushTask("ADV") < 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) headless.Frame();
}
BENCHMARK(BM_IdleHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
