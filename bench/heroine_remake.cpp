// Rebuilding the demo heroine: the same outfit again (skin pass, covering rules, fresh scene instance), and
// an outfit change that takes the bottoms off and puts the other colour on (file erased, loaded, textured).
#include <benchmark/benchmark.h>

#include <functional>

#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "headless_app.h"

namespace {

using Tavimora::CAppModel;
using Tavimora::Gamelib::CModel;

const std::string kCoordinate = "media/3d/st/lumira/coordinate/";

// A headless application with the heroine dressed in a few parts; runs `step` for every iteration.
void WithHeroine(benchmark::State& state, const std::function<void(CAppModel*, int)>& step) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* model = new CModel(app, "LUMIRA");
    if (model->LoadModel("media/3d/st/lumira/lumira_base.mdl", 1) < 0 ||
        model->LoadMesh("media/3d/st/lumira/lumira_limbs.mdl") < 0) {
        state.SkipWithError("start-up failed");
    } else {
        CAppModel* heroine = app->GetModel();
        for (const char* key : {"hair_front", "in_tank", "bo_skirt", "leg_tights", "foot_pumps"})
            heroine->AttachCoordinate(kCoordinate + key + "/" + key + ".mdl", kCoordinate + key + "/" + key + "_00a");
        heroine->AttachSkinColor("skin_hiyake_00");
        heroine->Remake();
        int i = 0;
        for (auto _ : state) step(heroine, i++);
    }
    model->Release();
}

void BM_HeroineRemakeSameOutfit(benchmark::State& state) {
    WithHeroine(state, [](CAppModel* heroine, int) { heroine->Remake(); });
}
BENCHMARK(BM_HeroineRemakeSameOutfit)->Unit(benchmark::kMicrosecond);

void BM_HeroineOutfitChange(benchmark::State& state) {
    WithHeroine(state, [](CAppModel* heroine, int i) {
        heroine->RemoveCoordinate(Tavimora::kPartBottoms);
        heroine->AttachCoordinate(kCoordinate + "bo_skirt/bo_skirt.mdl",
                                  kCoordinate + "bo_skirt/bo_skirt_00" + (i % 2 ? "b" : "a"));
        heroine->Remake();
    });
}
BENCHMARK(BM_HeroineOutfitChange)->Unit(benchmark::kMicrosecond);

}  // namespace
