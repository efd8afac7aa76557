/*
 * Runs one take of the shooting task from set-up to clean-up. Init resets the take and builds what
 * it needs, Update calls the handlers that match state_, and Render draws the stage, targets,
 * effects and HUD under the same lock as Update. Term stores the totals and clears the take's
 * contents. A retry or return request travels through the game state: UpdateDialogs sets a flag
 * there, and later Updates only wait for the fade before they raise endFlag_.
 */
#include "fps/task_fps.h"

#include <cstdio>

#include "app/app.h"
#include "app/dialog.h"
#include "app/game_state.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {
constexpr int kDialogRetry = 8;
constexpr int kDialogReturn = 10;

}  // namespace

// --- task ------------------------------------------------------------------------------------------

CTaskFPS::CTaskFPS(CApp* app) : CTask(app) {
    SetName("FPS");
    voices_ = new CFpsVoiceManager(this);
    // Indexing creates an empty list for each rank. Term empties the lists but keeps these keys.
    for (const char* rank : {"SS", "S", "A", "B", "C", "D"}) rankMotions_[rank];
    ResetBreak();
}

CTaskFPS::~CTaskFPS() {
    // Term still uses voices_, so the release has to come after it.
    Term();
    SafeRelease(voices_);
}

unsigned CTaskFPS::Now() const { return GetApp() ? GetApp()->GetTime() : GetAppTime(); }

int CTaskFPS::Init() {
    CApp* app = GetApp();
    endFlag_ = 0;
    level_ = 1;
    // The zoom range follows the field of view, so SetCameraFov has to be called before Init. A
    // fov_ of 45 gives 40, the value GetZoomRate divides by.
    maxZoom_ = fov_ - 5.0f;
    if (CAppGameState* game = app ? app->GetGameState() : nullptr) {
        // A request left set by the last take would make Update end this one as soon as no fade is
        // running.
        game->SetRetryFPS(0);
        game->SetReturnCooridnate(0);
        game->SetDebugSkipFPS(0);
    }
    if (app && app->GetScene()) {
        Korvo::CSceneStateDesc desc;
        app->GetScene()->GetSceneState(desc);
        depthOfField_[0] = desc.depthOfField[0];
        depthOfField_[1] = desc.depthOfField[1];
    }
    readyStep_ = 0;
    lastTalk_ = -1;
    specialTriggered_ = 0;
    noGaze_ = 0;
    heroineDown_ = 0;
    result_.step = 0;
    result_.final = 0;
    result_.counter = 0.0f;
    result_.rank.clear();
    result_.lowered.clear();
    pendingTalk_ = -1;
    phaseVoices_.clear();
    // Designs collected in one take stay through the later ones; only a new first take empties the
    // list here.
    if (takeNum_ == 1) collectedDesigns_.clear();
    overlayVisible_ = 1;
    // The creation steps; the first that fails ends Init, and Term releases what the earlier ones built.
    if (CreateHud() < 0 || ResetTake() < 0 || LoadStageModels() < 0 || LoadMotions() < 0 || LoadBreakMotions() < 0 || SetupTargets() < 0 || LoadSounds() < 0 ||
        voices_->PrepareVoices() < 0) {
        std::fprintf(stderr, "FPS: the shoot cannot start\n");
        return -1;
    }
    if (app && app->GetDialog()) app->GetDialog()->Open(0);
    if (app) app->SetTimeMark();
    state_ = kStateStart;
    if (app && app->GetFadeSprite()) app->GetFadeSprite()->Fade(1000, 0, 0, 0, 0);
    // Set last, because a failed Init returns earlier and Term must then clean up without adding
    // totals.
    takeOpen_ = 1;
    return 0;
}

void CTaskFPS::StoreTakeTotals() {
    CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
    if (!game) return;
    game->SetFpsLatestScore(game->GetFpsLatestScore() + score_);
    game->SetFpsLatestShootCount(game->GetFpsLatestShootCount() + shutterCount_);
    game->SetFpsLatestTargetHitCount(game->GetFpsLatestTargetHitCount() + targetHitCount_);
    game->SetFpsLatestLumiraHitCount(game->GetFpsLatestLumiraHitCount() + heroineHitCount_);
    // The sums above grow with each take, but the combo is a maximum: with 12 stored, a take that
    // reached 9 leaves 12.
    if (unsigned(game->GetFpsLatestComboCount()) < maxCombo_) game->SetFpsLatestComboCount(int(maxCombo_));
    // A take number outside 1 to 3 still counts in the totals above but gets no result of its own.
    if (takeNum_ >= 1 && takeNum_ <= 3)
        game->SetTakeResult(unsigned(takeNum_), gradeCounts_[3], gradeCounts_[2], gradeCounts_[1], gradeCounts_[0],
                            gradeCounts_[4], int(maxCombo_), score_);
}

void CTaskFPS::Term() {
    // The totals of a take that really started, once (not again from the destructor).
    if (takeOpen_) {
        StoreTakeTotals();
        if (takeReport_) {
            std::printf("FPS take %d: score %d, grades %d %d %d %d %d, highest combo %u", takeNum_, score_,
                        gradeCounts_[3], gradeCounts_[2], gradeCounts_[1], gradeCounts_[0], gradeCounts_[4], maxCombo_);
            // The shoot's evaluation, after its last take.
            CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
            if (result_.final && game)
                std::printf(", client %d, total %d, rank %s", game->GetFpsLatestClientScore(),
                            game->GetFpsLatestTotalScore(), game->GetFpsLatest_TotalEvaluation().c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    // Each Term switches the report off, so it has to be asked for again for the next take.
    takeReport_ = 0;
    takeOpen_ = 0;
    EraseMotions();
    ReleaseSounds();
    ReleaseHud();
    ReleaseFreeMode();
    ClearAllTargetGroups();
    ClearTarget();
    ClearSubTarget();
    ClearAllMotionLists();
    ClearAllFpsCollisions();
    if (heroine_ && heroine_->GetModel()) {
        heroine_->GetModel()->EraseMesh("acs_body_guitar.mdl");
        heroine_->GetModel()->Setup();
        heroine_->GetModel()->SwitchMotion(1);
    }
    ReleaseStage();
    shotEffects_.clear();
    finishedMotions_.clear();
    if (voices_) voices_->ClearPlayVoice();
    for (auto& [rank, list] : rankMotions_) list.clear();
    ResetBreak();
    ResetBonus();
    specialMode_ = 0;
    state_ = kStateStart;
    if (CApp* app = GetApp()) {
        app->SetCursorVisible(1, 0);
        app->Fade(500, 0, Color(0, 0, 0, 255), 1, 0);
    }
}

int CTaskFPS::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    if (state_ == kStateStart) {
        if (freeMode_) StartFreeMode();
        else StartOpening();
    }
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    if (game && (game->IsRetryFPS() || game->IsReturnCooridnate())) {
        // The task ends only when the fade sprite is idle, or at once without one. Until then the
        // frame skips everything below, so the shoot stands still during the fade.
        if (!app->GetFadeSprite() || !app->GetFadeSprite()->IsFading()) endFlag_ = 1;
        return 0;
    }
    UpdateMeters();
    UpdateStageModels();
    UpdateCamera();
    UpdateSounds();
    if (freeMode_) {
        if (!panelOpen_) RecenterMouse();
    } else if (state_ == kStatePlay || state_ == kStateCommand) {
        UpdateTargets();
        UpdateTargetGroups();
        RecenterMouse();
        if (state_ == kStatePlay) UpdateShutter();
    }
    // These are separate tests, not a chain. When a handler moves state_ to a state tested further
    // down, that state's handler runs in the same frame too, so their order matters.
    if (state_ == kStateCommandChange) UpdateCommand();
    if (state_ == kStateBreak) UpdateBreak();
    if (state_ == kStateLevelUp) UpdateLevelUp();
    if (state_ == kStateBonusIn) UpdateBonusIn();
    if (state_ == kStateResult) UpdateResult();
    if (state_ == kStateGameOver) UpdateGameOver();
    UpdateDialogs();
    UpdateShootEffects();
    UpdateHud();
    return 0;
}

void CTaskFPS::UpdateDialogs() {
    CApp* app = GetApp();
    CAppDialog* dialog = app ? app->GetDialog() : nullptr;
    if (!dialog || specialMode_ || freeMode_) return;
    // In these closing states no new dialog opens, and a retry or return dialog still open is
    // replaced by kind 0 without its answer being read.
    if (state_ == kStateTimeUp || state_ == kStateResult || state_ == kStateGameOver) {
        if (dialog->IsOpen() && (dialog->GetKind() == kDialogRetry || dialog->GetKind() == kDialogReturn))
            dialog->Open(0);
        return;
    }
    if (!dialog->IsOpen()) {
        if (IsKeyDown(Korvo::Key::Y)) {
            dialog->Open(kDialogRetry);
        } else if (IsKeyDown(Korvo::Key::U)) {
            dialog->Open(kDialogReturn);
        }
    }
    if (dialog->IsOpen() || !dialog->IsAnswerYes()) return;
    CAppGameState* game = app->GetGameState();
    if (dialog->GetKind() == kDialogRetry) {
        dialog->Reset();
        // From the next frame on, this flag makes Update return before it gets here, so the fade
        // below is not started again while it runs.
        if (game) game->SetRetryFPS(1);
        app->Fade(300, 1, kWhite, 1, 0);
    } else if (dialog->GetKind() == kDialogReturn) {
        dialog->Reset();
        if (game) game->SetReturnCooridnate(1);
        app->Fade(300, 1, kWhite, 1, 0);
    }
}

int CTaskFPS::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    RenderStageModels();
    // These are the two states in which Update moves the targets; in the others they are not
    // drawn.
    if (!freeMode_ && (state_ == kStatePlay || state_ == kStateCommand)) RenderTargets();
    RenderShootEffects();
    BeginScene();
    if (CApp* app = GetApp(); app && app->GetScene()) app->GetScene()->Render();
    EndScene();
    RenderHud();
    DrawFps();
    return 0;
}

}  // namespace Tavimora
