// What the resume budget costs: one resume of a script that runs `lines` lines and suspends, woken up by the
// host (on the script's own thread, under the debug hook that watches the budget), against the same compiled
// script woken up on the VM with no hook. The difference is the watch's cost per resume.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "headless_app.h"
#include "script/binding/squirrel_context.h"
#include "script/squirrel.h"

namespace {

using Tavimora::SquirrelBind::SquirrelContext;

// A script whose every resume runs `lines` lines (one increment each) and suspends again.
std::string Script(int64_t lines) {
    std::string text = "n <- 0;\nwhile (true) {\n";
    for (int64_t i = 0; i < lines; ++i) text += "    ::n++;\n";
    return text + "    suspend();\n}\n";
}

void BM_ResumeWatched(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("the application did not start");
        return;
    }
    Tavimora::CSquirrel* host = app->GetSquirrel();
    host->LoadScript(Script(state.range(0)), "resume");
    host->Run("resume");
    for (auto _ : state) host->Run("resume");
    state.counters["per_resume_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWatched)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResumeUnwatched(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("the application did not start");
        return;
    }
    // Compiled by the host's VM (with its line instructions) and run on it directly, without the hook.
    app->GetSquirrel();
    const std::string text = Script(state.range(0));
    const auto closure = SquirrelContext::CompileText(text.c_str());
    SquirrelContext::Run(closure);
    for (auto _ : state) SquirrelContext::WakeUp();
    state.counters["per_resume_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeUnwatched)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
