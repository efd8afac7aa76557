// The phases of a take (opening, ready, play, level up, time up, game over, result), the shutter, and the
// meters, score and combo they drive.
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {

// Kept for the whole run: the play time's last update and its pending time-up flag, the re-centring mark.
unsigned timeMeterLast = 0;
// Until the first call of UpdateTimeMeter has set timeMeterLast there is no earlier time to
// subtract, so that call counts nothing.
bool timeMeterStarted = false;
// Set on the update that first finds the time at zero; the take ends on the following one.
bool timeUpPending = false;
// Start of the period in which RecenterMouse forces the cursor to the centre.
unsigned recenterMark = 0;
bool recenterStarted = false;

}  // namespace

// --- phases ----------------------------------------------------------------------------------------

bool CTaskFPS::StartCameraSet(int kind, int loop) {
    // The kind is used as an index without a range check, so callers must pass an existing set.
    CameraMotionSet& set = cameraSets_[size_t(kind)];
    set.index = 0;
    set.loop = loop;
    // An empty set is not an error: callers use the false result to go on without the camera
    // movement.
    if (set.models.empty() || set.motions.empty()) {
        std::fprintf(stderr, "FPS: camera motion set %d is empty; the camera stays\n", kind);
        return false;
    }
    set.models[0]->SetMotion(set.motions[0], loop);
    if (Korvo::ISceneModel* scene = set.models[0]->GetSceneModel()) scene->SetMotionOffset(0.0f);
    return true;
}

void CTaskFPS::StartOpening() {
    const bool flight = StartCameraSet(0, 0);
    HudSprite("sait")->Fade(0, 0, 0, 0, 0);
    StartMusic();
    StartLoopSounds();
    ApplyCommonBGMotions();
    if (CApp* app = GetApp(); app && app->GetFadeSprite()) app->GetFadeSprite()->Fade(0, 500, 0, 0, 0);
    // Must be set before EnterReady, which sets its own state; in the other order the take would
    // fall back into an opening that has no flight.
    state_ = kStateOpening;
    // Without an opening flight the opening ends at once.
    if (!flight) EnterReady();
}

// With useValue each record supplies its own loop flag; otherwise the first gets loopFirst and the
// rest 0. It does not switch to the motion, so a caller such as EnterTimeUp does that itself.
void CTaskFPS::PlayList(const std::vector<MotionRecord>& list, int loopFirst, bool useValue) {
    if (!heroine_ || list.empty()) return;
    heroine_->SetMotion(list[0].motionName, useValue ? list[0].value : loopFirst);
    for (size_t i = 1; i < list.size(); ++i)
        heroine_->AddMotion(list[i].motionName, useValue ? list[i].value : 0, -1);
}

void CTaskFPS::EnterReady() {
    Korvo::CRandom random(Now());
    if (readyMotions_.empty()) {
        std::fprintf(stderr, "FPS: no ready motion; the heroine keeps her pose\n");
    } else {
        auto it = readyMotions_.begin();
        // One of the ready lists is drawn at random; with a single list the draw is skipped.
        if (readyMotions_.size() >= 2) std::advance(it, random.GetInt(0, int(readyMotions_.size()) - 1));
        const std::vector<MotionRecord>& list = it->second;
        if (heroine_ && !list.empty()) {
            heroine_->SetMotion(list[0].motionName, 0);
            for (size_t i = 1; i < list.size(); ++i) heroine_->AddMotion(list[i].motionName, 0, list[i].value);
        }
        // The key of the chosen list names the voice file, which keeps speech and motion together.
        voices_->PlayVoiceFile(it->first);
    }
    if (heroine_ && !secondReady_.motionName.empty()) heroine_->AddMotion(secondReady_.motionName, 0, -1);
    // This reset is there to learn the final eye position. It has to be saved before the next
    // reset moves the camera 6 units along z; an end at z 10, for example, gives a start at z 16,
    // from which the tween returns.
    ResetCameraTo(1, 1);
    const Korvo::Vector3D end = eye_;
    ResetCamera(eye_ + Korvo::Vector3D(0, 0, 6.0f), 0, 0);
    readyTween_.Start(eye_, end, 0, 0, 0);
    readyTween_.SetFrom(eye_);
    readyTween_.SetTo(end);
    readyTween_.SetCurrent(eye_);
    if (CApp* app = GetApp()) app->Fade(300, 0, kBlack, 1, 0);
    state_ = kStateReady;
}

void CTaskFPS::StartPlay() {
    // A request left from before must not be carried out once play starts.
    commandRequest_ = 0;
    // Called before the state changes, because ApplyHeroineMotion leaves out the switch while the
    // state is still ready.
    ChangePose(1, 0);
    if (CApp* app = GetApp()) app->SetCursorVisible(0, 0);
    StartGazeTimer();
    state_ = kStatePlay;
}

void CTaskFPS::ResumePlay() {
    // The level earned in tensionLevel_ takes effect here. It has to be set before ChangePose,
    // which reads level_.
    level_ = tensionLevel_;
    ResetCameraTo(level_, pose_);
    ChangePose(pose_, 1);
    ResetTargetRound(level_, pose_);
    state_ = kStatePlay;
}

void CTaskFPS::UpdateCommand() {
    switch (commandRequest_) {
        case 2:
        case 3:
        case 4:
            // Requests 2, 3 and 4 mean poses 1, 2 and 3, so request 3 selects pose 2.
            pose_ = commandRequest_ - 1;
            zoom_ = 0.0f;
            level_ = tensionLevel_;
            SetTensionGainRate(1.0f);
            ResetCameraTo(level_, pose_);
            ChangePose(pose_, 1);
            ResetTargetRound(level_, pose_);
            // Cleared so that the same request is not carried out again on the next update.
            commandRequest_ = 0;
            PlayVoice(5, level_);
            break;
        case 5:
            commandRequest_ = 0;
            EnterBreak();
            break;
        default: break;
    }
}

// Plays the scene for a level already counted in tensionLevel_; level_ itself follows in
// ResumePlay. The running voice is stopped before the level-up voice starts.
void CTaskFPS::EnterLevelUp() {
    StartCameraSet(2, 0);
    if (levelUpMotions_.empty()) {
        std::fprintf(stderr, "FPS: no level-up motion\n");
    } else if (heroine_) {
        Korvo::CRandom random(Now());
        const size_t i = levelUpMotions_.size() >= 2 ? size_t(random.GetInt(0, int(levelUpMotions_.size()) - 1)) : 0;
        heroine_->SetMotion(levelUpMotions_[i].motionName, 0);
        heroine_->SwitchMotion();
    }
    if (voices_->GetVoiceSound()) voices_->GetVoiceSound()->Stop();
    PlayVoice(7, tensionLevel_);
    lastTalk_ = -1;
    effectGroups_[kLevelUpFlashGroup].phase = 0;
    effectGroups_[kLevelUpBurstGroup].phase = 0;
    PlaySE("tension_up");
    if (CApp* app = GetApp()) app->Fade(300, 0, kBlack, 1, 0);
    state_ = kStateLevelUp;
}

void CTaskFPS::UpdateLevelUp() {
    const CameraMotionSet& set = cameraSets_[2];
    // A missing camera set counts as finished, so the phase cannot wait for a motion that does not
    // exist. The longer of camera and heroine motion decides when play resumes.
    const bool cameraEnded = set.models.empty() || !set.models[0]->GetModel() || set.models[0]->GetModel()->IsMotionEnd(0);
    const bool heroineEnded = !heroine_ || !heroine_->GetModel() || heroine_->GetModel()->IsMotionEnd(0);
    if (heroineEnded && cameraEnded) {
        ResumePlay();
        if (CApp* app = GetApp()) app->Fade(300, 0, kBlack, 1, 0);
    }
}

void CTaskFPS::EnterTimeUp() {
    CApp* app = GetApp();
    if (app) app->SetCursorVisible(1, 0);
    UpdateEyeFocus(0, 0);
    // The special mode goes straight to the result, without the finish scene or its voice.
    if (specialMode_) {
        EnterResult();
        return;
    }
    SetHudSpritesAlpha(0);
    finishStep_ = 0;
    // After a game over the finish uses camera set 4, the one EnterGameOver uses, instead of set
    // 3.
    const int kind = heroineDown_ ? 4 : 3;
    if (StartCameraSet(kind, 1)) {
        CameraMotionSet& set = cameraSets_[size_t(kind)];
        if (set.models[0]->GetModel()) set.models[0]->GetModel()->SetMotionSpeed(set.motions[0], 20);
    }
    if (heroine_ && !finishedMotions_.empty()) {
        PlayList(finishedMotions_, 0, true);
        heroine_->SwitchMotion();
    }
    // Stays 41 when the score reaches none of the ranks or there is no game state.
    int kindOfVoice = 41;
    if (CAppGameState* game = app ? app->GetGameState() : nullptr) {
        const char* ranks[] = {"SS", "S", "A", "B", "C"};
        // Ranks run from best to worst and the first one reached wins, giving voices 36 for SS to
        // 40 for C. Score and limit are compared after integer division by 3, so a score of 100
        // reaches a limit of 101 (both 33), but 98 does not (32).
        for (int i = 0; i < 5; ++i)
            if (unsigned(score_) / 3 >= unsigned(game->GetRankParameter(ranks[i])) / 3) {
                kindOfVoice = 36 + i;
                break;
            }
    }
    PlayVoice(kindOfVoice, 0);
    PlaySE("fps_end");
    if (app) app->Fade(300, 0, kBlack, 1, 0);
    state_ = kStateTimeUp;
}

void CTaskFPS::EnterGameOver() {
    CApp* app = GetApp();
    if (app) app->SetCursorVisible(1, 0);
    SetHudSpritesAlpha(0);
    gameOverStep_ = 0;
    gameOverMark_ = Now();
    if (StartCameraSet(4, 1)) {
        CameraMotionSet& set = cameraSets_[4];
        if (set.models[0]->GetModel()) set.models[0]->GetModel()->SetMotionSpeed(set.motions[0], 20);
    }
    if (gameOverMotions_.empty()) {
        std::fprintf(stderr, "FPS: no game-over motion\n");
    } else if (heroine_) {
        heroine_->SetMotion(gameOverMotions_[0].motionName, 1);
        heroine_->SwitchMotion();
    }
    PlayVoice(14, 0);
    PlaySE("novital");
    if (app) app->Fade(500, 0, kBlack, 1, 0);
    if (music_) music_->SetVolume(5000, 0.0f);
    // Remembered for EnterTimeUp, which picks its camera set by it.
    heroineDown_ = 1;
    state_ = kStateGameOver;
}

void CTaskFPS::UpdateGameOver() {
    if (gameOverStep_ == 0) {
        // The 3000 wait is counted from the first update in this state, not from EnterGameOver, so
        // time spent between the two does not shorten it.
        gameOverStep_ = 1;
        gameOverMark_ = Now();
    } else if (Now() - gameOverMark_ >= 3000) {
        EnterResult();
    }
}

void CTaskFPS::UpdateShutter() {
    CApp* app = GetApp();
    if (!app) return;
    int bomb = 0;
    if (IsKeyTriggered(Korvo::Key::Return, Korvo::kKeyPushed, 0) ||
        IsKeyTriggered(Korvo::Key::NumpadEnter, Korvo::kKeyPushed, 0)) {
        // With no bombs left the key does nothing, and a shot then needs the left button.
        if (bombs_ >= 1) {
            SetBombNum(bombs_ - 1);
            bomb = 1;
        }
    }
    if (bomb && captureSprite_) {
        // The flash: the last frame grows and fades over the scene.
        app->GrabScreen(captureSprite_);
        // The calls with no duration set the start values, and the ones after them animate from
        // there to double size and to nothing.
        captureSprite_->Scale(1, 1, 0, 0, 0, 0);
        captureSprite_->Scale(2, 2, 600, 1, 0, 0);
        captureSprite_->Fade(1000, 0, 0, 0, 0);
        captureSprite_->Fade(0, 400, 1, 0, 0);
    }
    if (!bomb && !app->IsLeftButtonPushed()) return;
    PlaySE("shutter");
    ++shutterCount_;
    Korvo::IScene* scene = app->GetScene();
    if (!scene) return;
    // The ray runs through the centre of the 1024 by 576 screen from depth 0 to depth 1, so aiming
    // is done by turning the camera, not by moving the cursor.
    const Korvo::CLine3D ray(scene->Unproject(512, 288, 0), scene->Unproject(512, 288, 1));
    ShotEvaluate(ray, bomb);
}

void CTaskFPS::RecenterMouse() {
    CApp* app = GetApp();
    if (!app || !app->IsActive()) return;
    app->SetCursorVisible(0, 0);
    const unsigned now = Now();
    if (!recenterStarted) {
        recenterStarted = true;
        recenterMark = now;
    }
    // Until 32 have passed since the mark, the cursor is put back to the centre on each call.
    // After that it is left alone while inside the inner rectangle; x 923 still counts as inside,
    // 924 does not. Leaving it sets a new mark and forces the centre again.
    if (now - recenterMark >= 32) {
        Korvo::IMouse* mouse = app->GetMouse(1);
        if (mouse) {
            const int x = mouse->GetX(), y = mouse->GetY();
            // Virtual-screen rectangle shrunk by 100 pixels on every side.
            if (x > 100 && x < 1024 - 100 && y > 100 && y < 576 - 100) return;
        }
        recenterMark = now;
    }
    app->SetMousePosition({512, 288});
}

// --- meters ----------------------------------------------------------------------------------------

int CTaskFPS::ResetTake() {
    // Resets the meters and counters of a take but not level_, pose_ or the play time.
    tensionLevel_ = 1;
    vital_ = 1000.0f;
    tension_ = 0.0f;
    communication_ = 0.0f;
    score_ = shutterCount_ = targetHitCount_ = heroineHitCount_ = 0;
    combo_ = maxCombo_ = 0;
    tensionGainRate_ = 1.0f;
    for (int& count : gradeCounts_) count = 0;
    // The latest results are cleared for take 1 alone; a take with another number keeps what is
    // stored.
    if (takeNum_ == 1)
        if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr) {
            game->SetFpsLatestScore(0);
            game->SetFpsLatestShootCount(0);
            game->SetFpsLatestTargetHitCount(0);
            game->SetFpsLatestLumiraHitCount(0);
            game->SetFpsLatestComboCount(0);
        }
    return 0;
}

void CTaskFPS::UpdateMeters() {
    if (level_ == 4 || freeMode_) return;
    switch (state_) {
        case kStatePlay:
        case kStateCommand:
            UpdateTimeMeter(1);
            UpdateVitalMeter(0);
            // A change of 0 still matters, because AddTension also checks whether the meter is
            // full and the level should rise.
            AddTension(0);
            AddCommunication(0);
            break;
        case kStateBreak:
            UpdateTimeMeter(1);
            UpdateVitalMeter(vitalBreak_);
            AddTension(-tensionBreak_);
            break;
        case kStateTimeUp:
        case kStateResult: break;
        // The play time stands still, but timeMeterLast moves on. Otherwise the length of a
        // level-up scene would be taken off in one step when play resumes.
        default: UpdateTimeMeter(0); break;
    }
}

void CTaskFPS::UpdateTimeMeter(int countdown) {
    const unsigned now = Now();
    if (!timeMeterStarted) {
        timeMeterStarted = true;
        timeMeterLast = now;
    }
    if (level_ == 4) return;
    if (countdown) {
        // Signed 64-bit arithmetic lets the result go below zero: 16 left minus 33 elapsed is -17,
        // which becomes 0.
        const long long left = (long long)playTime_ - (long long)(now - timeMeterLast);
        playTime_ = left < 0 ? 0 : int(left);
    }
    CApp* app = GetApp();
    // Starts the closing white fade of the special mode. The test for a running fade keeps it from
    // being restarted on each update within this range.
    if (specialMode_ && playTime_ > 1000 && playTime_ < 5500 && app && app->GetFadeSprite() &&
        !app->GetFadeSprite()->IsFading()) {
        app->Fade(5000, 1, kWhite, 1, 0);
        app->GetFadeSprite()->Fade(0, 0, 0, 0, 0);
        app->GetFadeSprite()->Fade(1000, 5000, 1, 0, 0);
        app->GetFadeSprite()->SetBlendMode(2);
    }
    timeMeterLast = now;
    // The first update at zero just sets the flag, and the next one calls EnterTimeUp. If time has
    // been added in between, the flag is cleared again.
    if (playTime_ == 0 && !timeUpPending) {
        timeUpPending = true;
        return;
    }
    if (playTime_ == 0) EnterTimeUp();
    timeUpPending = false;
}

void CTaskFPS::UpdateVitalMeter(float change) {
    const float f = GetApp() ? GetApp()->GetFrameSpeed() : 1.0f;
    // The drain is applied and limited at zero before the change is added: 2 left, a drain of 5
    // and a change of 10 give 10, not 7. The game-over test comes last, so a gain in the same
    // update can prevent it.
    vital_ -= f * vitalDrain_;
    if (vital_ < 0.0f) vital_ = 0.0f;
    vital_ += change;
    if (vital_ > 1000.0f) vital_ = 1000.0f;
    if (vital_ == 0.0f) EnterGameOver();
}

// A full meter raises the level and restarts at 200: 990 plus 30 is cut to 1000, and level 1
// becomes 2. At level 3, or in the special mode, it stays full.
void CTaskFPS::AddTension(float change) {
    tension_ += change;
    if (tension_ > 1000.0f) tension_ = 1000.0f;
    if (tension_ < 0.0f) tension_ = 0.0f;
    if (tension_ >= 1000.0f && tensionLevel_ < 3) {
        if (!specialMode_) {
            tension_ = 200.0f;
            ++tensionLevel_;
        }
    } else if (change < 0.0f && tension_ == 0.0f && tensionLevel_ > 1) {
        // An empty meter lowers the level only on a real loss, so a change of 0 has no such
        // effect, and level 1 is the floor. The meter restarts at 500, which keeps the next loss
        // from dropping another level at once.
        --tensionLevel_;
        tension_ = 500.0f;
        PlaySE("tension_down");
        // In play the scene changes to the lower level immediately. In other states level_ keeps
        // its value until ResumePlay or a pose command copies tensionLevel_.
        if (state_ == kStatePlay) {
            level_ = tensionLevel_;
            PlayVoice(8, level_);
            ResetCameraTo(level_, pose_);
            ChangePose(pose_, 1);
            ResetTargetRound(level_, pose_);
            if (CApp* app = GetApp()) app->Fade(300, 0, kBlack, 1, 0);
        }
    }
}

void CTaskFPS::AddCommunication(float change) {
    const float f = GetApp() ? GetApp()->GetFrameSpeed() : 1.0f;
    // The steady part is scaled by the frame speed, while change is added in full.
    communication_ += change + f * commFrame_;
    if (communication_ > 1000.0f) communication_ = 1000.0f;
    if (communication_ < 0.0f) communication_ = 0.0f;
}

void CTaskFPS::AddScore(int n) {
    // Summed in 64 bits so that the limits below see the true value: a score of 10 with -25
    // becomes 0, and a sum above 0x7FFFFFFF stays at that maximum.
    const long long s = (long long)score_ + n;
    score_ = s < 0 ? 0 : s > 0x7FFFFFFF ? 0x7FFFFFFF : int(s);
}

void CTaskFPS::AddCombo(unsigned n) {
    combo_ += n;
    // The highest combo is tracked here, so a later reset of combo_ does not lose it.
    if (combo_ > maxCombo_) maxCombo_ = combo_;
}

void CTaskFPS::AddGradeCount(int grade, int n) {
    // Grades outside the table are ignored, here and in the three setters below.
    if (InGrade(grade)) gradeCounts_[grade] += n;
}

void CTaskFPS::SetParameter_Vital_SubOfShot(int grade, float v) {
    if (InGrade(grade)) vitalShot_[grade] = v;
}

void CTaskFPS::SetParameter_Tension_AddOfShot(int grade, float v) {
    if (InGrade(grade)) tensionShot_[grade] = v;
}

void CTaskFPS::SetShotTimingOdds(int grade, float v) {
    if (InGrade(grade)) scoreOdds_[grade] = v;
}

}  // namespace Tavimora
