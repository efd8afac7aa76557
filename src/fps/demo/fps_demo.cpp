#include "fps/demo/fps_demo.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "fps/demo/fps_demo_media.h"
#include "fps/demo/fps_demo_voices.h"
#include "fps/demo/fps_turning_table.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/demo/demo_units.h"
#include "heroine/demo/demo_wardrobe.h"
#include "heroine/demo/demo_wardrobe_fill.h"

namespace Tavimora {

namespace {

const char* const kLumira = "media/3d/st/lumira/";
const char* const kOutfit[] = {"hair_front", "in_shirt", "bo_skirt"};
constexpr int kStudioClient = 3;
const char* const kStudioBird = "studio_bird";
const char* const kStudioGift = "studio_gift";
const char* const kStudioSeat = "fps/stage/studio_seat.mdl";

// The free shooting mode's level-1 poses, 01 to 03 of each kind (standing, sitting, lying): swaying, her hands
// on her hips, her hands behind her head; on the seat upright with her hands on her knees, leaning back on her
// hands with her feet to one side, bent forward with her chin on her hands; on her front propped on her elbows,
// on her side propped on an elbow, on her back with her knees up.
const struct {
    int pose;
    const char* key;
    const char* motions[3];
} kFreePoses[] = {{1, "stand", {"studio_stand_a", "studio_stand_hips", "studio_stand_head"}},
                  {2, "sit", {"studio_sit", "studio_sit_back", "studio_sit_chin"}},
                  {3, "lie", {"studio_lie", "studio_lie_side", "studio_lie_back"}}};

// The stage's world: she and the sets are drawn at 1/100 of their models, so a metre of the set is this many
// units. Places, distances and speeds below are given in metres times this.
constexpr float kMetre = Demo::kStageUnitsPerMetre;
// The figure hit volume that keeps the camera out of her as she poses.
constexpr const char* kHeroineFigure = "fps/stage/heroine_figure.mdl";

// A camera's place for one pose: height and distance in front of her (metres) and pitch (degrees, down).
struct PoseCamera {
    float height, distance, pitch;
};

// The camera of a take: the ready phase starts it 6 units (63 cm) nearer her and draws it back to its place, so
// it stands 7 m in front of her (1 m before the room's wall), a long lens framing her as 45 degrees do from
// 2.5 m; sitting and lying it comes to 5.5 m, lower, so that she sits or lies above the HUD's bar.
constexpr float kTakeCameraFov = 17.0f;
constexpr PoseCamera kTakeCameras[3] = {{1.0f, 7.0f, 0.0f}, {0.65f, 5.5f, 1.0f}, {1.0f, 5.5f, 6.0f}};
constexpr float kTakeCameraLimit = 8.0f * kMetre;
// The free shooting mode's camera: the studio shoot's 45-degree lens at her height in each pose, so that she
// stands, sits or lies whole inside the picture's area (above the HUD's bar).
constexpr PoseCamera kFreeCameras[3] = {{0.85f, 3.3f, 0.0f}, {0.9f, 2.8f, 4.0f}, {0.75f, 2.2f, 12.0f}};

void PlaceCameras(CTaskFPS* task, int lastLevel, const PoseCamera (&cameras)[3]) {
    for (int level = 1; level <= lastLevel; ++level)
        for (int pose = 1; pose <= 3; ++pose) {
            const PoseCamera& c = cameras[pose - 1];
            task->SetCameraInitialPosition(level, pose, 0.0f, c.height * kMetre, -c.distance * kMetre);
            task->SetCameraInitialPose(level, pose, 0.0f, c.pitch);
        }
}

}  // namespace

int LoadDemoHeroine(CApp* app) {
    CAppModel* heroine = app ? app->GetModel() : nullptr;
    if (!heroine) return -1;
    if (!heroine->GetModel()) {
        auto* model = new Gamelib::CModel(app, "LUMIRA");
        const int loaded = model->LoadModel(std::string(kLumira) + "lumira_base.mdl", 1);
        if (loaded == 0) model->LoadMesh(std::string(kLumira) + "lumira_limbs.mdl");
        model->Release();
        if (loaded < 0 || !heroine->GetModel()) {
            std::fprintf(stderr, "FPS demo: the heroine cannot be loaded\n");
            return -1;
        }
        for (const char* key : kOutfit) {
            const std::string folder = std::string(kLumira) + "coordinate/" + key + "/";
            heroine->AttachCoordinate(folder + key + ".mdl", folder + key + "_00a");
        }
        heroine->Remake();
    }
    heroine->StoreTakeCoordinate(1);
    return 0;
}

void FillStudioShoot(CApp* app, CTaskFPS* task) {
    if (CAppState* state = app ? app->GetAppState() : nullptr) {
        state->SetTakeLocation(1, "studio", 0);
        state->SetTermTakeNum(1);
        // The studio's client asks for nothing in particular: her evaluation is its base score.
        state->GetClient(kStudioClient);
        state->AddClientParameter(kStudioClient, 0, 0, 0, 90);
        state->SetClient(kStudioClient);
    }
    if (CAppGameState* game = app ? app->GetGameState() : nullptr) {
        game->SetRankParameter("SS", 6000);
        game->SetRankParameter("S", 4500);
        game->SetRankParameter("A", 3000);
        game->SetRankParameter("B", 1500);
        game->SetRankParameter("C", 500);
        // The take's outfit is 10 away from what the client asked for: her evaluation is 80.
        game->SetTakeParameter(1, 0, 0, 0, 0, 5.0f, 3.0f, 2.0f, 0.0f, 0);
    }
    // Take and meters; a shoot with targets (the flag stays with the task from shoot to shoot).
    task->SetFreeMode(0);
    task->SetTakeNum(1);
    task->SetPlayTime(20000);
    task->SetReadyTime(1500);
    task->SetEpisode(kStudioEpisodeCaption);
    task->SetPlaceTime(kStudioPlaceCaption);
    task->SetCameraPitchMinMax(-30.0f, 30.0f);
    task->SetParameter_Vital_SubOfFrame(0.5f);
    // The meter fills in 400 frames of play; each command spends all of it. A talk lifts the tension by 800:
    // with one arc of the tension gauge lit (200) it raises the level.
    task->SetParameter_Communication_AddOfFrame(2.5f);
    task->SetParameter_Communication_SubOfTalk(1000.0f);
    task->SetParameter_Communication_SubOfPoseChange(1000.0f);
    task->SetParameter_Communication_SubOfBreak(1000.0f);
    task->SetParameter_Tension_AddOfTalk(800.0f);
    task->ClearTalk();
    for (const StudioTalk& talk : kStudioTalks) task->AddTalk(talk.level, talk.picture, talk.reply);
    FillStudioVoices(task);
    const float vital[5] = {-50, 30, 40, 60, -80};
    const float tension[5] = {-40, 60, 80, 100, -60};
    const float odds[5] = {0.5f, 1.0f, 1.5f, 2.0f, 0.0f};
    for (int g = 0; g < 5; ++g) {
        task->SetParameter_Vital_SubOfShot(g, vital[g]);
        task->SetParameter_Tension_AddOfShot(g, tension[g]);
        task->SetShotTimingOdds(g, odds[g]);
    }
    task->SetParameter_Tension_Bias(1.0f);
    task->SetParameter_ComboBias(5);
    task->SetParameter_ComboScale(0.5f);
    task->SetBombNum(1);

    // Camera: the studio camera stands 2.5 m in front of her at 1 m, looking at her.
    task->SetCameraFov(45.0f);
    task->SetCameraClip(0.1f * kMetre, 100.0f * kMetre);
    task->SetMouseMoveSpeed(0.02f * kMetre, 0.005f * kMetre, 0.08f * kMetre);
    task->ClearMouseRotateSpeed();
    for (const TurningStep& step : kDemoTurningTable) task->SetMouseRotateSpeed(step.threshold, step.speed);
    task->SetPlayerMoveLimit(6.0f * kMetre);
    for (int level = 1; level <= 4; ++level)
        for (int pose = 1; pose <= 3; ++pose) {
            task->SetCameraInitialPosition(level, pose, 0.0f, 1.0f * kMetre, -2.5f * kMetre);
            task->SetCameraInitialPose(level, pose, 0.0f, 0.0f);
        }
    for (int kind = 0; kind < 5; ++kind) task->ClearCameraMotion(kind);
    task->AddCameraMotion(0, "fps/camera/studio_open.mdl", "studio_open", 0);
    task->AddCameraMotion(2, "fps/camera/studio_levelup.mdl", "studio_levelup", 0);
    task->AddCameraMotion(3, "fps/camera/studio_finish.mdl", "studio_finish", 1);
    task->AddCameraMotion(4, "fps/camera/studio_finish.mdl", "studio_finish", 1);

    // Stage: the planked floor with its lights and the paper sweep everywhere, an apple box beside her at level 1
    // standing and one under her wherever she sits, a pillar to walk around.
    task->ClearBG();
    task->AddCommonBGModel("fps/stage/studio_floor.mdl");
    task->AddCommonBGModel("fps/stage/studio_backdrop.mdl");
    task->AddExclusiveBGModel(1, 1, "fps/stage/studio_stool.mdl");
    for (int level = 1; level <= 3; ++level) task->AddExclusiveBGModel(level, 2, kStudioSeat);
    for (const char* file : {"fps/stage/studio_floor.mdl", "fps/stage/studio_backdrop.mdl",
                             "fps/stage/studio_stool.mdl", kStudioSeat})
        task->SetBGModelScale(file, 0.01f);
    task->ClearStageCollision();
    task->SetStageCommonCollision("fps/stage/studio_collision.mdl");
    // She keeps a room of her own in every situation: the camera walks round her figure as she poses.
    for (int level = 1; level <= 4; ++level)
        for (int pose = 1; pose <= 3; ++pose) task->SetStageExclusiveCollision(level, pose, kHeroineFigure);

    // Heroine motions: standing, sitting (on the seat) and lying at every tension level, and the ready,
    // level-up, finished and game-over motions.
    for (int level = 1; level <= 3; ++level) {
        task->ClearMotion(level, 1);
        task->AddMotion(level, 1, "stand", "fps/motion/studio_stand_a.anm", "fps/motion/studio_box_a.anm", 1);
        task->AddMotion(level, 1, "stand", "fps/motion/studio_stand_b.anm", "fps/motion/studio_box_a.anm", 1);
        task->ClearMotion(level, 2);
        task->AddMotion(level, 2, "sit", "fps/motion/studio_sit.anm", "fps/motion/studio_box_a.anm", 1);
        task->ClearMotion(level, 3);
        task->AddMotion(level, 3, "lie", "fps/motion/studio_lie.anm", "fps/motion/studio_box_a.anm", 1);
    }
    task->ClearReadyMotion();
    task->AddReadyMotion("voice/fps/studio_ready", "fps/motion/studio_ready.anm", 0);
    task->SetReadySecondMotion("fps/motion/studio_stand_a.anm", "studio_stand_a");
    task->ClearLevelUpMotion();
    task->AddLevelUpMotion("fps/motion/studio_levelup.anm", 0);
    task->ClearFinishedMotion();
    task->AddFinishedMotion("fps/motion/studio_finish.anm", 0);
    task->ClearGameOverMotion();
    task->AddGameOverMotion("fps/motion/studio_down.anm", 1);
    task->SetSoundBGM("media/sound/bgm/bgm_fps_studio.ogg", 0, 0);

    // The break: she sips her drink on the break set, seen from a camera gliding past, for 2 s at least.
    task->AddBreakBGModel("fps/stage/break_drink.mdl");
    task->ClearBreakMotion();
    task->AddBreakMotion("fps/motion/break_sip.anm", 1);
    task->SetBreakCameraPosition(0.0f, 1.1f * kMetre, -2.2f * kMetre);
    task->SetBreakBGPosition(0.0f, 0.0f, 0.5f * kMetre);
    task->SetBreakBGRotate(0.0f, 20.0f, 0.0f);
    task->SetBreakMinimumTime(2000);
    task->AddCameraMotion(1, "fps/camera/break_flight.mdl", "break_flight", 0);
    task->SetParameter_Vital_AddOfBreak(3.0f);

    // The bonus: the live stage at level 4, with a pick on the floor and her guitar, two short motions, her
    // faces along the music and a warmer colour.
    task->SetBonusEnabled(1);
    task->SetBonusLumiraDiffuse(1.0f, 0.85f, 0.9f);
    task->SetPlayerMoveLimitBonus(4.0f * kMetre);
    task->AddBonusFace(0, "smile", 0, 200);
    task->AddBonusFace(1500, "wink", 0, 100);
    task->AddBonusFaceEffect(1500, "cheek", 300, 0.5f, 1, 0);
    task->ClearMotion(4, 1);
    task->AddMotion(4, 1, "live", "fps/motion/stage_live_a.anm", "fps/motion/studio_box_a.anm", 0);
    task->AddMotion(4, 1, "live", "fps/motion/stage_live_b.anm", "fps/motion/studio_box_a.anm", 0);
    // The common stage is not drawn at level 4: the bonus stands in the studio room of its own.
    for (const char* file : {"fps/stage/studio_floor.mdl", "fps/stage/studio_backdrop.mdl", "fps/stage/mo_stage_pick.mdl"})
        task->AddExclusiveBGModel(4, 1, file);
    task->SetBGModelScale("fps/stage/mo_stage_pick.mdl", 0.01f);
    if (Gamelib::CModel* model = app && app->GetModel() ? app->GetModel()->GetModel() : nullptr)
        model->LoadMesh("media/3d/fps/stage/acs_body_guitar.mdl");

    // Targets: three templates on the three anchors of the target box. Each one's ring shrinks onto it over half
    // its alive time; from the moment it meets it (the target lights up) until four fifths of the alive time the
    // shot is graded best, the first 3 hundredths of that GREAT (PERFECT when it also touches her), then PERFECT
    // (GREAT when it misses her); before the meeting GOOD, in the first quarter POOR, after the lit stretch BAD.
    task->ClearTarget();
    const struct {
        const char* name;
        const char* node;
        unsigned points, alive;
    } templates[] = {{"studio_a", "target_null_01", 100, 3000},
                     {"studio_b", "target_null_02", 150, 2500},
                     {"studio_c", "target_null_03", 200, 2000}};
    for (const auto& t : templates) {
        task->AddTarget(t.name);
        task->SetTargetNullName(t.name, t.node);
        task->SetTargetPoint(t.name, t.points);
        task->SetTargetAliveTime(t.name, t.alive);
        task->SetTargetShootTiming(t.name, 0.25f, 0.5f, 0.53f, 0.8f, 1.0f);
    }
    // In every situation groups 0, 2 and 4 filled, 1 and 3 empty, one target at a time (the targets stand on one
    // line of sight, so a click takes every live one): group 0 shows studio_a, group 2 studio_b, group 4 one of
    // the three, picked. Hit parts of the heroine: her shirt and her skirt.
    for (int level = 1; level <= 3; ++level)
        for (int pose = 1; pose <= 3; ++pose) {
            task->ClearTargetGroup(level, pose);
            task->SetRandomAppear(level, pose, 0);
            task->AddTargetGroup(level, pose, 0, "studio_a");
            task->AddTargetGroup(level, pose, 2, "studio_b");
            for (const char* name : {"studio_a", "studio_b", "studio_c"}) task->AddTargetGroup(level, pose, 4, name);
            task->SetRandomAppearGroup(level, pose, 4, 1, 1);
            task->ClearFpsCollision(level, pose);
            task->AddFpsCollision(level, pose, "in_shirt", 50);
            task->AddFpsCollision(level, pose, "bo_skirt", 30);
        }

    // A bird crosses the stage in front of her once a take, turning up between 16 and 10 s left; its ring scores
    // and hands out one of two accessory designs the wardrobe keeps locked.
    Demo::FillDemoWardrobe(app ? app->GetCoordinateParameter() : nullptr);
    task->ClearSubTarget();
    task->AddSubTargetItem(kStudioGift, 1);
    task->AddSubTargetItemCostume(kStudioGift, Demo::kStudioPrizeDesigns[0], 1.0f);
    task->AddSubTargetItemCostume(kStudioGift, Demo::kStudioPrizeDesigns[1], 0.5f);
    task->AddSubTarget(kStudioBird);
    task->SetSubTargetModel(kStudioBird, "fps/subtarget/studio_bird.mdl", "bird_ring");
    task->AddSubTargetMotion(kStudioBird, "fps/subtarget/studio_bird_turn.anm", 0);
    task->AddSubTargetMotion(kStudioBird, "fps/subtarget/studio_bird_flap.anm", 1);
    task->SetSubTargetStartPosition(kStudioBird, -1.1f * kMetre, 1.2f * kMetre, -1.0f * kMetre);
    task->SetSubTargetMove(kStudioBird, 4000, 1.1f * kMetre, 1.2f * kMetre, -1.0f * kMetre, 0);
    task->SetSubTargetScore(kStudioBird, 300);
    task->SetSubTargetItem(kStudioBird, kStudioGift);
    task->SetSubTargetTiming(kStudioBird, 16000, 10000, 1.0f);
    task->SetSubTargetRingScale(kStudioBird, 0.01f);
    for (int level = 1; level <= 3; ++level)
        for (int pose = 1; pose <= 3; ++pose) task->AddSubTargetGroup(level, pose, kStudioBird);
}

void FillTakeCamera(CTaskFPS* task) {
    task->SetCameraFov(kTakeCameraFov);
    task->SetPlayerMoveLimit(kTakeCameraLimit);
    task->SetPlayerMoveLimitBonus(kTakeCameraLimit);
    PlaceCameras(task, 4, kTakeCameras);
    // The flights made for that lens: the opening ends where the ready phase starts, the level-up glides across
    // her from afar, the end of the take shows her beside the result's table.
    for (int kind : {0, 2, 3, 4}) task->ClearCameraMotion(kind);
    task->AddCameraMotion(0, "fps/camera/take_open.mdl", "take_open", 0);
    task->AddCameraMotion(2, "fps/camera/take_levelup.mdl", "take_levelup", 0);
    task->AddCameraMotion(3, "fps/camera/take_finish.mdl", "take_finish", 1);
    task->AddCameraMotion(4, "fps/camera/take_finish.mdl", "take_finish", 1);
}

void FillFreeCamera(CTaskFPS* task) { PlaceCameras(task, 3, kFreeCameras); }

void FillFreePoses(CTaskFPS* task) {
    for (const auto& kind : kFreePoses) {
        task->ClearMotion(1, kind.pose);
        for (int v = 0; v < 3; ++v)
            task->AddMotion(1, kind.pose, std::string(kind.key) + "0" + std::to_string(v + 1),
                            std::string("fps/motion/") + kind.motions[v] + ".anm", "fps/motion/studio_box_a.anm", 1);
    }
}

int SetUpStudioShoot(CApp* app) {
    auto* task = app ? dynamic_cast<CTaskFPS*>(app->FindTask("FPS")) : nullptr;
    if (!task) {
        std::fprintf(stderr, "FPS demo: the task \"FPS\" is not registered\n");
        return -1;
    }
    if (LoadDemoHeroine(app) < 0) return -1;
    FillStudioShoot(app, task);
    FillTakeCamera(task);
    task->SetTakeReport(1);
    return 0;
}

}  // namespace Tavimora
