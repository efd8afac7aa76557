#include "screens/dressup/demo/dressup_demo.h"

#include <cstdio>
#include <map>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/demo/demo_wardrobe.h"
#include "heroine/demo/demo_wardrobe_fill.h"
#include "screens/dressup/task_order.h"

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
    for (const char* key : Demo::kFirstOutfit) heroine->AttachCoordinate(PartOf(key), ColourOf(key));
    heroine->AttachSkinColor("skin_normal_00");
    heroine->Remake();
    return 0;
}

// The places of this turn, one of each kind the location panel shows: the studio without times of day, the
// beach at all three, the school by day only, the park and the room closed after an earlier visit, the event
// hall new, the live stage open (closed outside free play) and the cafe never opened.
void SeedPlaces(CAppState* state) {
    state->ClearLocationPlaceTime();
    state->SetLocationPlaceTime("studio", 1, 0, 0, 0);
    for (const char* place : {"beach", "school", "park", "room"}) state->SetLocationPlaceTime(place, 0, 2, 0, 0);
    state->ClearLocationPlaceTime();
    state->SetLocationPlaceTime("studio", 1, 0, 0, 0);
    state->SetLocationPlaceTime("beach", 0, 2, 4, 8);
    state->SetLocationPlaceTime("school", 0, 2, 0, 0);
    state->SetLocationPlaceTime("event", 0, 2, 0, 8);
    state->SetLocationPlaceTime("livestage", 0, 0, 0, 8);
    state->SetDefaultLocation(CAppState::GetPlaceId("beach"), 2);
}

// Client 1, who is asked whether she needs help, and client 2, whose shoot was done before.
constexpr int kHelpClient = 1, kAchievedClient = 2;
void SeedClients(CAppState* state, int client) {
    state->AddCliant(kHelpClient, "依頼人1", "はじめての依頼",
                     "元気な夏らしいコーディネートでお願いします。\n海辺で撮りたいです。", "", "", "");
    state->AddCliant(kAchievedClient, "依頼人2", "二度目の依頼", "落ち着いた雰囲気の服で、夕方の撮影を。", "", "", "");
    state->AddAchievedCliant(kAchievedClient, 12, 800, 2400, "A");
    state->SetClient(client);
}

// Slots 1 and 3 hold outfits, the rest are empty.
void SeedSavedOutfits(CApp* app) {
    CAppState* state = app->GetAppState();
    CAppModel* heroine = app->GetModel();
    if (!heroine) return;
    std::map<int, PartRecord> worn = heroine->GetWornParts();
    state->SaveMyCoordinate(1, worn, heroine->GetSkinTextureName());
    PartRecord& tops = worn[kPartTops];
    tops.modelFile = PartOf("in_tank");
    tops.colorTexture = ColourOf("in_tank");
    state->SaveMyCoordinate(3, worn, "skin_hiyake_00");
}

int SetUpPlanning(CApp* app, int takes, int client, int freePlay) {
    if (PrepareHeroine(app) != 0) return -1;
    CAppState* state = app->GetAppState();
    state->SetCoordinateFromConfig(0);
    state->SetFreeFpsMode(freePlay);
    state->SetTermTakeNum(takes);
    SeedPlaces(state);
    SeedClients(state, client);
    SeedSavedOutfits(app);
    return 0;
}

}  // namespace

int SetUpDressupDemoCostumeOnly(CApp* app) {
    if (PrepareHeroine(app) != 0) return -1;
    app->GetAppState()->SetCoordinateFromConfig(1);
    return 0;
}

int SetUpDressupDemoOneTake(CApp* app) { return SetUpPlanning(app, 1, kHelpClient, 0); }
int SetUpDressupDemoTwoTakes(CApp* app) { return SetUpPlanning(app, 2, kHelpClient, 0); }
int SetUpDressupDemoThreeTakes(CApp* app) { return SetUpPlanning(app, 3, kHelpClient, 0); }
int SetUpDressupDemoFreePlay(CApp* app) {
    if (SetUpPlanning(app, 1, kHelpClient, 1) != 0) return -1;
    // In the set costume, which no saved outfit may hold.
    CAppModel* heroine = app->GetModel();
    heroine->AttachCoordinate(PartOf("ex_velo"), ColourOf("ex_velo"));
    heroine->Remake();
    return 0;
}
int SetUpDressupDemoAchievedClient(CApp* app) { return SetUpPlanning(app, 2, kAchievedClient, 0); }

int SetUpOrderDemo(CApp* app) {
    auto* order = app ? dynamic_cast<CTaskOrder*>(app->FindTask(CTaskOrder::kName)) : nullptr;
    if (!order) return -1;
    order->SetEpisodeTexture("media/cg/sys/cos/order/episode_demo.png");
    order->SetTitleTexture("media/cg/sys/cos/order/title_demo.png");
    order->SetDetailText("海辺での撮影です。\n夏らしく、明るい服装でお願いします。");
    return 0;
}

}  // namespace Tavimora
