// One headless story frame of the studio scene: the background picture, the dressed heroine idling (the
// "LUMIRA" script model), a text window showing a page, and 30 script sprites moving and fading; all updated
// and drawn as the adventure task does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless_app.h"
#include "heroine/demo/demo_units.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_system.h"
#include "script/objects/model.h"
#include "script/objects/sprite.h"

namespace {

using Tavimora::SquirrelBind::AdvSys;
using Tavimora::SquirrelBind::AdvTextSystem;
using Tavimora::SquirrelBind::Model;
using Tavimora::SquirrelBind::Sprite;

// Builds the whole scene once, outside the timed loop, so the figure holds frame work alone:
// messages, updates, then the drawing between BeginFrame and EndFrame. The scene objects are made
// with new and handed back with Release at the end. A null application skips the benchmark before
// anything is created.
void BM_StudioSceneFrame(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* bg = new Sprite(app, "bg");
    bg->Create(0, 0, "media/cg/bg/bg_studio.png");
    bg->Fade(0, 1000, 0, 0);
    const std::string folder = "media/3d/st/lumira/";
    auto* heroine = new Model(app, "LUMIRA");
    heroine->LoadModel((folder + "lumira_base.mdl").c_str());
    heroine->LoadMesh((folder + "lumira_limbs.mdl").c_str(), 1);
    heroine->RemoveCoordinate(15);
    // Each key names both the folder and the files in it: "in_tshirt" gives
    // ".../coordinate/in_tshirt/in_tshirt.mdl" for the mesh and ".../in_tshirt/in_tshirt_00a" for
    // its colour.
    for (const char* key : {"in_tshirt", "bo_pantshot", "hair_normal"}) {
        const std::string part = folder + "coordinate/" + key + "/" + key;
        heroine->AttachCoordinate((part + ".mdl").c_str(), (part + "_00a").c_str(), 0);
    }
    // One rebuild after all three parts are attached, rather than one for each part.
    heroine->Remake();
    heroine->LoadMotion("media/3d/motion/idle.anm");
    heroine->SetMotion("idle");
    // Placed as the story's scenes place her: they are in centimetres, her files in finer units.
    const float scale = Tavimora::Demo::kStoryScale;
    heroine->Scale(0, scale, scale, scale, 0, 0);
    heroine->Move(0, 25.0f, 0.0f, 0.0f, 0, 0);
    auto* sys = new AdvSys(app, "AdvSys");
    sys->Init();
    auto* window = new AdvTextSystem(app, "text");
    window->SetFont("pink28");
    window->SetTextBoxSize(800, 120);
    window->SetPositionXY(112, 420);
    window->TextOut(1, "「はじめまして。今日はよろしくお願いします」");
    std::vector<Sprite*> sprites;
    // All thirty sprites carry the same name "s", so the pointers kept in the vector are what the
    // loop uses to update, draw and release each of them.
    for (int i = 0; i < 30; ++i) {
        auto* s = new Sprite(app, "s");
        // Odd sprites draw a texture and even ones a plain 24 by 24 colour, fifteen of each, so
        // both kinds of sprite drawing are in the figure.
        if (i % 2) {
            s->Create(30 * i, 20, "media/cg/adv/star3d.png");
        } else {
            s->CreateColorRGB(30 * i, 80, 24, 24, 200, 100, 50);
        }
        s->Fade(0, 600, 0, 0);
        sprites.push_back(s);
    }
    Korvo::IScene* scene = app->GetScene();
    Korvo::IGraphics* graphics = app->GetGraphics();
    Korvo::ICamera* camera = scene->CreateCamera();
    // The factor turns degrees into radians: 20 degrees is about 0.349. The point looked at is 330
    // units from the camera, between the limits of 1 and 500.
    camera->SetProjection(20.0f * 0.017453292f, 1.0f, 500.0f);
    camera->SetLookAt({0, 120, -330}, {0, 120, 0}, {0, 1, 0});
    int frame = 0;
    for (auto _ : state) {
        app->GetCore()->ProcessMessages();
        // The sprites keep moving and fading, so each frame pushes their transforms.
        if (frame++ % 60 == 0) {
            for (int i = 0; i < 30; ++i) {
                sprites[i]->Move(1000, 30 * i + (frame % 120 ? 10 : 0), 20 + 60 * (i % 2), 0, 0);
                sprites[i]->Fade(1000, frame % 120 ? 1000 : 500, 0, 0);
            }
        }
        camera->Update();
        bg->Update();
        heroine->Update();
        // The answer is dropped; the query runs every frame, so its cost is part of the measured
        // time.
        window->IsBusy();
        window->Update();
        sys->Update();
        for (Sprite* s : sprites) s->Update();
        graphics->BeginFrame();
        // Drawn from back to front: the background, the heroine through the scene pass, then the
        // sprites, the text window and the system buttons. A new layer has to be put at its own
        // depth in this order.
        bg->Render();
        heroine->GetSceneObject()->Render();
        heroine->PreRender();
        scene->Begin();
        scene->Render();
        scene->End();
        for (Sprite* s : sprites) s->Render();
        window->Render();
        sys->Render();
        graphics->EndFrame();
    }
    // These must run before the function returns, because the destructor of `headless` then shuts
    // down the application the objects were created with.
    camera->Release();
    for (Sprite* s : sprites) s->Release();
    window->Release();
    sys->Release();
    heroine->Release();
    bg->Release();
}
BENCHMARK(BM_StudioSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
