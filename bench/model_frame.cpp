// One headless frame with the demo heroine: her motion and face updated, then drawn (CPU skinning,
// projection, sorting, SDL_RenderGeometry on the software renderer). Her face changes every 30 frames.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/app.h"
#include "gamelib/model.h"
#include "korvo/core.h"

namespace {

using Tavimora::Gamelib::CModel;

void BM_HeroineHeadlessFrame(benchmark::State& state) {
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
    auto* model = new CModel(app, "LUMIRA");
    Korvo::ICamera* camera = nullptr;
    if (app->Initialize() < 0 || model->LoadModel("media/3d/st/lumira/lumira_base.mdl", 0) < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/hair_front/hair_front.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/in_shirt/in_shirt.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/bo_skirt/bo_skirt.mdl") < 0 ||
        model->LoadMotion("media/3d/motion/idle.anm") < 0) {
        state.SkipWithError("start-up failed");
    } else {
        for (const char* part : {"hair_front.mdl", "in_shirt.mdl", "bo_skirt.mdl"}) model->SetMeshVisible(part, 1);
        model->Setup();
        model->SetMotion("idle");
        model->InitFace("eye", "mouth");
        model->MakeFace("normal", "eye_normal", "eye_close", "mouth_open", "mouth_normal");
        model->MakeFace("smile", "eye_smile", "eye_close", "mouth_a", "mouth_smile");
        Korvo::IScene* scene = app->GetScene();
        Korvo::IGraphics* graphics = app->GetGraphics();
        camera = scene->CreateCamera();
        camera->SetProjection(20.0f * 0.017453292f, 1.0f, 2000.0f);
        camera->SetLookAt({0, 86, -560}, {0, 84, 0}, {0, 1, 0});
        int frame = 0;
        for (auto _ : state) {
            app->GetCore()->ProcessMessages();
            if (frame++ % 30 == 0) model->SetFace(frame % 60 == 1 ? "smile" : "normal");
            camera->Update();
            model->Update(Korvo::Matrix4x4());
            graphics->BeginFrame();
            scene->Begin();
            model->RenderPass(0);
            scene->Render();
            scene->End();
            graphics->EndFrame();
        }
    }
    if (camera) camera->Release();
    model->Release();
    app->Shutdown();
    Tavimora::SetApp(nullptr);
    app->Release();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_HeroineHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
