// One headless frame of the free shooting mode: the dressed heroine on the studio stage, the viewfinder overlay
// and the open action panel (its fifteen pose rows), through the application's own update and render.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "fps/demo/fps_demo.h"
#include "fps/demo/fps_free_demo.h"
#include "fps/task_fps.h"
#include "headless_app.h"
#include "korvo/core.h"

namespace {

void BM_FpsFreeFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    auto* task = app ? dynamic_cast<Tavimora::CTaskFPS*>(app->FindTask("FPS")) : nullptr;
    if (!task || Tavimora::LoadDemoHeroine(app) < 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    Tavimora::FillFreeShoot(app, task, "studio");
    auto frame = [&] {
        app->GetCore()->ProcessMessages();
        app->UpdateFrame();
        app->RenderFrame();
        app->TaskTransition();
    };
    if (app->PushTask("FPS") < 0) {
        state.SkipWithError("the free shoot cannot start");
        return;
    }
    Korvo::IInput* input = app->GetCore()->GetInput();
    Korvo::IInputInjector* injector = input->GetInjector();
    input->Release();
    for (int i = 0; i < 70; ++i) frame();  // past the fade from black
    injector->MoveMouse(600, 300);
    injector->SetMouseButton(1, true);
    frame();
    injector->SetMouseButton(1, false);
    for (int i = 0; i < 30; ++i) frame();  // the panel slid in and armed
    if (!task->IsFreePanelOpen() || !task->IsFreePanelArmed()) state.SkipWithError("the panel did not open");
    for (auto _ : state) frame();
    app->OnTaskEnd(task);
}
BENCHMARK(BM_FpsFreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
