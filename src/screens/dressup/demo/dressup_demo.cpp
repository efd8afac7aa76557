#include "screens/dressup/demo/dressup_demo.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/demo/demo_wardrobe.h"
#include "heroine/demo/demo_wardrobe_fill.h"

namespace Tavimora {

namespace {

constexpr const char* kHeroineBase = "media/3d/st/lumira/lumira_base.mdl";
constexpr const char* kHeroineLimbs = "media/3d/st/lumira/lumira_limbs.mdl";

std::string PartOf(const char* key) { return std::string(Demo::kCoordinateFolder) + key + "/" + key + ".mdl"; }
std::string ColourOf(const char* key) { return std::string(Demo::kCoordinateFolder) + key + "/" + key + "_00a"; }

int PrepareHeroine(CApp* app) {
    CAppModel* heroine = app ? app->GetModel() : nullptr;
    if (!heroine) return -1;
    Demo::FillDemoWardrobe(app->GetCoordinateParameter());
    if (!heroine->GetModel()) {
        // The demo scenario loads her the same way; the model belongs to the task on top, as script models do.
        auto* model = new Gamelib::CModel(app, "LUMIRA");
        if (model->LoadModel(kHeroineBase, 1) != 0 || model->LoadMesh(kHeroineLimbs) != 0) {
            std::fprintf(stderr, "tavimora: the demo heroine %s cannot be loaded\n", kHeroineBase);
            model->Release();
            return -1;
        }
        // Her holder keeps the model from here on.
        model->Release();
    }
    heroine->RemoveCoordinate(kPartPants);
    for (const char* key : {"in_tshirt", "bo_pantshot", "hair_normal"}) heroine->AttachCoordinate(PartOf(key), ColourOf(key));
    heroine->AttachSkinColor("skin_normal_00");
    heroine->Remake();
    return 0;
}

int SetUpPlanning(CApp* app, int takes) {
    if (PrepareHeroine(app) != 0) return -1;
    CAppState* state = app->GetAppState();
    state->SetCoordinateFromConfig(0);
    state->SetFreeFpsMode(0);
    state->SetTermTakeNum(takes);
    return 0;
}

}  // namespace

int SetUpDressupDemoCostumeOnly(CApp* app) {
    if (PrepareHeroine(app) != 0) return -1;
    app->GetAppState()->SetCoordinateFromConfig(1);
    return 0;
}

int SetUpDressupDemoOneTake(CApp* app) { return SetUpPlanning(app, 1); }
int SetUpDressupDemoTwoTakes(CApp* app) { return SetUpPlanning(app, 2); }
int SetUpDressupDemoThreeTakes(CApp* app) { return SetUpPlanning(app, 3); }

}  // namespace Tavimora
