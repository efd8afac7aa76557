// One headless frame with the demo heroine: her motion and face updated, then drawn (CPU skinning,
// projection, sorting, triangles drawn on the CPU into the software canvas). Her face changes every 30 frames
// and she turns back and forth, so that her spring chains swing. Argument 1: with her chains; 0: the same
// frame with the chains at the animated pose (the difference is what the chains cost). The CPU time is the
// whole process's, the raster threads' included.
#include <benchmark/benchmark.h>

#include "gamelib/model.h"
#include "headless_app.h"

namespace {

using Tavimora::Gamelib::CModel;

void BM_HeroineHeadlessFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* model = new CModel(app, "LUMIRA");
    Korvo::ICamera* camera = nullptr;
    if (model->LoadModel("media/3d/st/lumira/lumira_base.mdl", 0) < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/hair_front/hair_front.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/in_shirt/in_shirt.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/bo_skirt/bo_skirt.mdl") < 0 ||
        model->LoadMotion("media/3d/motion/idle.anm") < 0) {
        state.SkipWithError("start-up failed");
    } else {
        for (const char* part : {"hair_front.mdl", "in_shirt.mdl", "bo_skirt.mdl"}) model->SetMeshVisible(part, 1);
        model->Setup();
        model->SetMotion("idle");
        if (state.range(0) == 0) model->GetSceneModel()->SetPhysics(nullptr);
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
            model->Update(Korvo::Matrix4x4::RotationY(frame % 120 < 60 ? 0.0f : 30.0f));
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
}
BENCHMARK(BM_HeroineHeadlessFrame)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Her pose alone while she keeps turning, with exactly one step of her chains a frame (as at 60 frames a
// second): argument 1 with her chains, 0 without; the difference is what the chains cost a frame.
void BM_HeroineChainsFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* model = new CModel(app, "LUMIRA");
    if (model->LoadModel("media/3d/st/lumira/lumira_base.mdl", 0) < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/hair_front/hair_front.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/in_shirt/in_shirt.mdl") < 0 ||
        model->LoadMesh("media/3d/st/lumira/coordinate/bo_skirt/bo_skirt.mdl") < 0) {
        state.SkipWithError("start-up failed");
    } else {
        for (const char* part : {"hair_front.mdl", "in_shirt.mdl", "bo_skirt.mdl"}) model->SetMeshVisible(part, 1);
        model->Setup();
        Korvo::ISceneModel* instance = model->GetSceneModel();
        if (state.range(0) == 0) instance->SetPhysics(nullptr);
        Korvo::IGraphics* graphics = app->GetGraphics();
        float turn = 0.0f;
        for (auto _ : state) {
            turn += 3.0f;
            instance->SetWorldMatrix(Korvo::Matrix4x4::RotationY(turn));
            instance->Animate(1);
            instance->SetPhysicsSync(1);
            graphics->StepPhysics(1000.0f / 60.0f);
            instance->SetPhysicsSync(0);
        }
    }
    model->Release();
}
BENCHMARK(BM_HeroineChainsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
