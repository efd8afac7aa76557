// One headless frame of the shooting mode in play: the dressed heroine, the studio stage, ten live targets
// (core, ring and glow each) and the studio bird on its way, through the application's own update and render.
#include <benchmark/benchmark.h>

#include "fps/demo/fps_demo.h"
#include "fps/task_fps.h"
#include "headless_app.h"

namespace {

void BM_FpsPlayFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    auto* task = app ? dynamic_cast<Tavimora::CTaskFPS*>(app->FindTask("FPS")) : nullptr;
    if (!task || Tavimora::LoadDemoHeroine(app) < 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    Tavimora::FillStudioShoot(app, task);
    task->ClearCameraMotion(0);
    task->SetReadyTime(0);
    task->SetPlayTime(600000);
    // One group of ten long-lived targets, all at once, their rings closed within their first 120 ms (as
    // they are for most of a target's life in play).
    task->ClearTargetGroup(1, 1);
    const char* names[] = {"studio_a", "studio_b", "studio_c"};
    for (const char* name : names) {
        task->SetTargetAliveTime(name, 600000);
        task->SetTargetShootTiming(name, 0.0001f, 0.0002f, 0.5f, 0.9f, 1.0f);
    }
    for (int i = 0; i < 10; ++i) task->AddTargetGroup(1, 1, 0, names[i % 3]);
    for (int i = 0; i < 10; ++i) task->SetTargetGroupDelayTime(1, 1, 0, unsigned(i), 0);
    // The studio bird out from the start and travelling (slowly) for the whole run.
    task->SetSubTargetTiming("studio_bird", 600000, 0, 1.0f);
    task->SetSubTargetMove("studio_bird", 600000, 1.1f, 1.2f, -1.0f, 0);
    auto frame = [&] {
        app->GetCore()->ProcessMessages();
        app->UpdateFrame();
        app->RenderFrame();
        app->TaskTransition();
    };
    if (app->PushTask("FPS") < 0) {
        state.SkipWithError("the shoot cannot start");
        return;
    }
    for (int i = 0; i < 600 && !(task->GetCurrentGroup() == 0 && task->GetGroup(1, 1, 0)->live.size() == 10 &&
                                 task->GetGroup(1, 1, 0)->live[9]->IsAlive());
         ++i)
        frame();
    const Tavimora::SubTarget* bird = task->FindSubTarget("studio_bird");
    for (int i = 0; i < 120 && bird && bird->phase != Tavimora::SubTarget::kTravel; ++i) frame();
    for (int i = 0; i < 30; ++i) frame();  // past the rings' closing
    if (task->GetState() != Tavimora::CTaskFPS::kStatePlay) state.SkipWithError("no play");
    if (!bird || bird->phase != Tavimora::SubTarget::kTravel) state.SkipWithError("no sub-target");
    for (auto _ : state) frame();
    app->OnTaskEnd(task);
}
BENCHMARK(BM_FpsPlayFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
