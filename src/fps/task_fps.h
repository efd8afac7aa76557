// The shooting-mode task "FPS": one take of a photo shoot. The camera flies in, the dressed heroine poses,
// groups of targets appear on her and are graded by timing when shot through the screen centre; the vital,
// tension, combo and score follow, and time-up ends the take and stores its totals.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/task.h"
#include "fps/fps_model.h"
#include "fps/fps_subtarget.h"
#include "fps/fps_target.h"
#include "fps/fps_voice.h"
#include "gamelib/atlas_row.h"
#include "gamelib/sprite_null.h"

namespace Tavimora {

namespace Gamelib {
class CSound;
class CSpriteButton;
}
namespace Testing {
struct FpsParameterBlock;
}

class CTaskFPS : public CTask {
public:
    static constexpr int kLevels = 4;
    static constexpr int kPoses = 3;
    static constexpr int kGroups = 500;
    static constexpr int kDelaySlots = 200;

    // Shooting states.
    enum {
        kStateStart = 0, kStateOpening = 1, kStateReady = 2, kStatePlay = 3, kStateCommand = 4,
        kStateCommandChange = 5, kStateLevelUp = 6, kStateBreak = 7, kStateTimeUp = 9, kStateBonusIn = 10,
        kStateResult = 11, kStateGameOver = 12,
    };

    struct TargetGroup {
        std::vector<CFpsTarget*> targets;
        std::vector<CFpsTarget*> live;
        // The appear delays of the group's first targets, grown to a set slot (most groups set none: a
        // fixed array of them in each of the 6,000 groups took 5 MB of every start).
        std::vector<unsigned> delays;
        // The delay of a slot: 0 for one never set.
        unsigned Delay(std::size_t slot) const { return slot < delays.size() ? delays[slot] : 0u; }
        int pick = 0;
        unsigned pickCount = 0;
    };
    struct HeroineMotionTable {
        std::vector<std::string> keyOrder;
        std::map<std::string, std::vector<MotionRecord>> lists;
    };
    struct CameraInitialPose {
        Korvo::Vector3D position;
        float yaw = 0.0f, pitch = 0.0f;
    };
    struct CameraMotionSet {
        int index = 0;
        int loop = 0;
        std::vector<CFpsModel*> models;
        std::vector<std::string> files;
        std::vector<std::string> motions;
    };
    struct RotateSpeedStep {
        int threshold = 0;
        float speed = 0.0f;
    };
    struct ScrollEntry {
        std::string mesh, texture;
        float u = 0.0f, v = 0.0f;
    };
    struct SoundEffectEntry {
        std::string file;
        int loop = 0;
        int random = 0;
        Gamelib::CSound* sound = nullptr;
    };
    // A judgement text popping up where a shot was judged; the popup owns its sprite.
    struct JudgementPopup {
        int phase = 0;
        Korvo::Vector3D position;
        Korvo::Vector3D offset;  // centres the text on the point
        Korvo::Matrix4x4 toScreen;
        Gamelib::CSprite* sprite = nullptr;
        Gamelib::CAction<Korvo::Point2D<float>> offsetTween;
        int grade = 0;
    };
    // A little animation of the HUD: its textures by key, its sprites by name and in drawing order.
    struct HudEffectGroup {
        int phase = 0;
        unsigned mark = 0;
        std::map<std::string, std::string> textures;
        std::map<std::string, Gamelib::CSprite*> sprites;
        std::vector<Gamelib::CSprite*> order;
        Gamelib::CSprite* Get(const std::string& name) const;
    };
    struct ComboDigitSprites {
        Gamelib::CSprite *small = nullptr, *blue = nullptr, *large = nullptr;
    };
    struct CommunicationGaugeBar {
        Gamelib::CSprite *normal = nullptr, *normalCopy = nullptr, *usable = nullptr, *usableCopy = nullptr;
    };
    struct RingCommandSprites {
        Gamelib::CSprite *wedge = nullptr, *highlight = nullptr;
    };
    // A line the player says to her: its picture path, her reply voice and the player's own voice file.
    struct TalkLine {
        std::string text, voice, playerVoice;
        Gamelib::CSprite* sprite = nullptr;
    };
    // Everything kept per situation (level 1..4, pose 1..3).
    struct Situation {
        std::vector<TargetGroup> groups = std::vector<TargetGroup>(kGroups);
        int randomOrder = 0;
        std::map<std::string, CFpsCollision*> hitParts;
        std::string collisionFile;
        CFpsModel* collision = nullptr;
        HeroineMotionTable motions;
        CameraInitialPose camera;
        std::vector<std::string> bgFiles;
        std::map<std::string, CFpsModel*> bgModels;
        std::map<std::string, std::vector<MotionRecord>> bgMotions;
    };

    explicit CTaskFPS(CApp* app);
    ~CTaskFPS() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return endFlag_; }

    // --- task control --------------------------------------------------------------------------------
    void SetState(int state) { state_ = state; }
    int GetState() const { return state_; }
    int GetLevel() const { return level_; }
    int GetPose() const { return pose_; }
    CFpsVoiceManager* GetVoiceManager() const { return voices_; }
    // Whether the heroine went down in the last take (script global IsLumiraDownFPS).
    int IsLumiraDown() const { return heroineDown_; }
    void SetSpecialMode(int flag) { specialMode_ = flag; }
    int GetSpecialMode() const { return specialMode_; }
    void SetSpecialTriggerTime(int ms) { specialTriggerTime_ = ms; }
    int GetSpecialTriggerTime() const { return specialTriggerTime_; }
    void SetSpecialVoice(const std::string& name) { specialVoice_ = name; }
    const std::string& GetSpecialVoice() const { return specialVoice_; }
    void SetSpecialTriggered(int flag) { specialTriggered_ = flag; }
    int IsSpecialTriggered() const { return specialTriggered_; }
    // 1 after a successful Init until the take's totals are stored.
    int IsTakeOpen() const { return takeOpen_; }
    // With the report on, the end of a take prints its totals on stdout (the demo job's line for input scripts).
    void SetTakeReport(int on) { takeReport_ = on; }

    // --- states --------------------------------------------------------------------------------------
    void StartOpening();
    void EnterReady();
    void StartPlay();
    void ResumePlay();
    void UpdateCommand();
    void EnterLevelUp();
    void UpdateLevelUp();
    void EnterTimeUp();
    void EnterGameOver();
    void UpdateGameOver();
    void UpdateShutter();
    void RecenterMouse();
    // The result panel (task_fps_result.cpp).
    struct ResultPanelState {
        int step = 0;
        unsigned stepTime = 0;
        int final = 0;
        float counter = 0.0f;
        int digitIndex = 0;
        std::vector<int> totalDigits;
        std::string rank, lowered;
        int clientScore = 0;
        int totalScore = 0;
        int totalX = 463;
    };
    void EnterResult();
    void UpdateResult();
    void RenderResult();
    void DrawResultNumber(int x, int y, unsigned value, int small);
    int DrawResultCountUp(int x, int y, unsigned value, int small, int byDigit);
    int GetResultStep() const { return result_.step; }
    const ResultPanelState& GetResultPanel() const { return result_; }
    void UpdateReadyAlert();
    void UpdateTimeUp();
    int GetReadyStep() const { return readyStep_; }
    int GetFinishStep() const { return finishStep_; }

    // --- meters, score and parameters ------------------------------------------------------------------
    int ResetTake();
    void UpdateMeters();
    void UpdateTimeMeter(int countdown);
    void UpdateVitalMeter(float change);
    void AddTension(float change);
    void AddCommunication(float change);
    void AddScore(int n);
    void AddCombo(unsigned n);
    void SetCombo(unsigned n) { combo_ = n; }
    void SetTension(float v) { tension_ = v; }
    void SetVital(float v) { vital_ = v; }
    void SetTensionGainRate(float v) { tensionGainRate_ = v; }
    void AddGradeCount(int grade, int n);

    void SetTakeNum(int n) { takeNum_ = n; }
    void SetPlayTime(int ms) { playTime_ = ms < 0 ? 0 : ms; }
    void SetReadyTime(int ms) { readyTime_ = ms; }
    void SetEpisode(const std::string& s) { episode_ = s; }
    void SetPlaceTime(const std::string& s) { placeTime_ = s; }
    void SetCameraPitchMinMax(float a, float b) { pitchMin_ = a, pitchMax_ = b; }
    void SetParameter_Vital_SubOfFrame(float v) { vitalDrain_ = v; }
    void SetParameter_Vital_AddOfBreak(float v) { vitalBreak_ = v; }
    void SetParameter_Vital_SubOfShot(int grade, float v);
    void SetParameter_Tension_AddOfTalk(float v) { tensionTalk_ = v; }
    void SetParameter_Tension_SubOfBreak(float v) { tensionBreak_ = v; }
    void SetParameter_Tension_AddOfShot(int grade, float v);
    void SetParameter_Tension_Bias(float v) { tensionBias_ = v; }
    void SetParameter_Communication_AddOfFrame(float v) { commFrame_ = v; }
    void SetParameter_Communication_SubOfTalk(float v) { commTalk_ = v; }
    void SetParameter_Communication_SubOfPoseChange(float v) { commPose_ = v; }
    void SetParameter_Communication_SubOfBreak(float v) { commBreak_ = v; }
    // Stored as at least 1 (the combo is divided by it).
    void SetParameter_ComboBias(int v) { comboBias_ = v < 1 ? 1 : v; }
    void SetParameter_ComboScale(float v) { comboScale_ = v; }
    void SetShotTimingOdds(int grade, float v);
    void SetBombNum(int n) { bombs_ = n < 0 ? 0 : n; }
    void SetPlayerMoveLimit(float v) { moveLimit_ = v; }

    int GetTakeNum() const { return takeNum_; }
    int GetPlayTime() const { return playTime_; }
    int GetReadyTime() const { return readyTime_; }
    int GetScore() const { return score_; }
    int GetTensionLevel() const { return tensionLevel_; }
    float GetVital() const { return vital_; }
    float GetTension() const { return tension_; }
    float GetCommunication() const { return communication_; }
    float GetParameter_Vital_SubOfShot(int grade) const { return InGrade(grade) ? vitalShot_[grade] : 0.0f; }
    // What each command of the ring costs of the communication meter.
    float GetParameter_Communication_SubOfTalk() const { return commTalk_; }
    float GetParameter_Communication_SubOfPoseChange() const { return commPose_; }
    float GetParameter_Communication_SubOfBreak() const { return commBreak_; }
    unsigned GetCombo() const { return combo_; }
    unsigned GetMaxCombo() const { return maxCombo_; }
    int GetComboBias() const { return comboBias_; }
    float GetComboScale() const { return comboScale_; }
    float GetTensionBias() const { return tensionBias_; }
    float GetTensionGainRate() const { return tensionGainRate_; }
    int GetGradeCount(int grade) const { return InGrade(grade) ? gradeCounts_[grade] : 0; }
    int GetBombNum() const { return bombs_; }
    int GetShutterCount() const { return shutterCount_; }
    int GetTargetHitCount() const { return targetHitCount_; }
    int GetHeroineHitCount() const { return heroineHitCount_; }

    // --- targets ---------------------------------------------------------------------------------------
    void AddTarget(const std::string& name);
    void SetTargetNullName(const std::string& name, const std::string& node);
    void SetTargetOffsetPosition(const std::string& name, const Korvo::Vector3D& offset);
    void SetTargetRotate(const std::string& name, float x, float y, float z);
    void SetTargetPoint(const std::string& name, unsigned points);
    void SetTargetColor(const std::string& name, const ColorF& colour);
    void SetTargetAliveTime(const std::string& name, unsigned ms);
    void SetTargetAppearDelayTime(const std::string& name, unsigned ms);
    void SetTargetKeyFrame_DelayTime(const std::string& name, unsigned delay);
    void SetTargetKeyFrame_PositionRate(const std::string& name, float rate);
    void SetTargetShootTiming(const std::string& name, float t0, float t1, float t2, float t3, float t4);
    CFpsTarget* GetTargetTemplate(const std::string& name);
    void ClearTarget();
    int SetupTargets();
    void RenderTargets();

    void SetRandomAppear(int level, int pose, int flag);
    void AddTargetGroup(int level, int pose, unsigned group, const std::string& name);
    void SetTargetGroupDelayTime(int level, int pose, unsigned group, unsigned slot, unsigned delay);
    void SetRandomAppearGroup(int level, int pose, unsigned group, int flag, unsigned count);
    void ClearTargetGroup(int level, int pose);
    void ClearAllTargetGroups();
    void ResetTargetRound(int level, int pose);
    void UpdateTargetGroups();
    int IsGroupDone();
    void UpdateTargets();
    int GetCurrentGroup() const { return currentGroup_; }
    void StartGroupProgression();
    TargetGroup* GetGroup(int level, int pose, unsigned group);

    int ShotEvaluate(const Korvo::CLine3D& ray, int bomb);
    void AddJudgementPopup(int grade, const Korvo::Vector3D& position);
    const std::vector<JudgementPopup>& GetJudgementPopups() const { return popups_; }
    void AddFpsCollision(int level, int pose, const std::string& name, unsigned points);
    void ClearFpsCollision(int level, int pose);
    void ClearAllFpsCollisions();
    void SetStageCommonCollision(const std::string& file) { commonCollisionFile_ = file; }
    void SetStageExclusiveCollision(int level, int pose, const std::string& file);
    void ClearStageCollision();

    void AddActiveShootEffect(CTargetShootEffect* effect);
    void UpdateShootEffects();
    void RenderShootEffects();
    const std::list<CTargetShootEffect*>& GetShotEffects() const { return shotEffects_; }

    // --- sub-targets and their items (fps_subtarget.cpp) ---------------------------------------------
    // The script operations: 0, or -1 for a name (or level and pose) the task does not have.
    int AddSubTargetItem(const std::string& item, int limit);
    int AddSubTargetItemCostume(const std::string& item, const std::string& design, float odds);
    int AddSubTarget(const std::string& name);
    int SetSubTargetModel(const std::string& name, const std::string& modelFile, const std::string& ringNode);
    int AddSubTargetMotion(const std::string& name, const std::string& file, int value);
    int SetSubTargetStartPosition(const std::string& name, float x, float y, float z);
    int SetSubTargetMove(const std::string& name, int duration, float x, float y, float z, int easing);
    int SetSubTargetTiming(const std::string& name, int windowStart, int windowEnd, float odds);
    int SetSubTargetScore(const std::string& name, int score);
    int SetSubTargetItem(const std::string& name, const std::string& item);
    int SetSubTargetRingScale(const std::string& name, float scale);
    int AddSubTargetGroup(int level, int pose, const std::string& name);
    void ClearSubTargetGroup();
    void ClearSubTarget();
    int SetupSubTargets();
    void UpdateSubTargets();
    void RenderSubTargets();
    void ShotEvaluateSubTargets(const Korvo::CLine3D& ray, int bomb);
    // Unlocks every design collected in this shoot and empties the list (the final result).
    void UnlockCollectedDesigns();
    SubTarget* FindSubTarget(const std::string& name);
    const SubTargetItem* FindSubTargetItem(const std::string& item) const;
    const std::vector<SubTarget*>& GetSubTargetGroup(int level, int pose) const {
        return subTargetLists_[size_t(level - 1)][size_t(pose - 1)];
    }
    const std::vector<std::string>& GetCollectedDesigns() const { return collectedDesigns_; }

    // --- sound ---------------------------------------------------------------------------------------
    void SetSoundBGM(const std::string& file, int loopStart, int loopEnd);
    void AddSoundSE(const std::string& file, int loop, int random);
    void PlaySE(const std::string& name, int loop = 0);
    int LoadSounds();
    void StartMusic();
    void StartLoopSounds();
    void UpdateSounds();
    void ReleaseSounds();
    void PlayVoice(int kind, int tension);
    Gamelib::CSound* FindSE(const std::string& name) const;
    Gamelib::CSound* GetMusic() const { return music_; }

    // --- stage and background models ---------------------------------------------------------------
    void AddCommonBGModel(const std::string& file);
    void AddCommonBGMotion(const std::string& model, const std::string& file, const std::string& motion);
    void AddExclusiveBGModel(int level, int pose, const std::string& file);
    void AddExclusiveBGMotion(int level, int pose, const std::string& model, const std::string& file,
                              const std::string& motion);
    void AddBreakBGModel(const std::string& file);
    void AddBreakBGMotion(const std::string& model, const std::string& file, const std::string& motion);
    void SetBGModelScale(const std::string& model, float scale);
    void AddColorUVAnimation(const std::string& model, const std::string& mesh, const std::string& texture, float u,
                             float v);
    void AddBumpUVAnimation(const std::string& model, const std::string& mesh, const std::string& texture, float u,
                            float v);
    void ClearBG();
    int LoadStageModels();
    void UpdateStageModels();
    void RenderStageModels();
    void ApplyCommonBGMotions();
    void ApplyExclusiveBGMotions();
    CFpsModel* GetHeroine() const { return heroine_; }
    CFpsModel* GetTargetBox() const { return targetBox_; }
    CFpsModel* GetCommonCollision() const { return commonCollision_; }
    CFpsModel* FindCommonModel(const std::string& file) const;

    // --- camera --------------------------------------------------------------------------------------
    void SetCameraFov(float degrees) { fov_ = degrees; }
    void SetCameraClip(float nearZ, float farZ) { near_ = nearZ, far_ = farZ; }
    void SetMouseMoveSpeed(float start, float step, float maximum);
    void SetMouseRotateSpeed(int threshold, float speed);
    void ClearMouseRotateSpeed() { rotateSpeeds_.clear(); }
    void SetCameraInitialPosition(int level, int pose, float x, float y, float z);
    void SetCameraInitialPose(int level, int pose, float yaw, float pitch);
    void AddCameraMotion(int kind, const std::string& file, const std::string& motion, int loop);
    void ClearCameraMotion(int kind);
    void ResetCamera(const Korvo::Vector3D& position, float yaw, float pitch);
    void ResetCameraTo(int level, int pose);
    void UpdateCamera() override;
    void MoveCamera(const Korvo::Vector3D& move);
    void UpdateKeyMove(Korvo::Vector3D& move);
    void UpdateMouseLook();
    void UpdateZoom();
    float GetHeroineAngle();
    float GetZoomRate() const { return maxZoom_ > 0.0f ? zoom_ / maxZoom_ : 0.0f; }
    float GetZoom() const { return zoom_; }
    const Korvo::Vector3D& GetEye() const { return eye_; }
    const Korvo::Vector3D& GetTarget() const { return target_; }
    float GetYaw() const { return yaw_; }
    float GetPitch() const { return pitch_; }
    int GetPosture() const { return posture_; }
    const CameraMotionSet& GetCameraMotionSet(int kind) const { return cameraSets_[size_t(kind)]; }
    // Starts camera motion set `kind` from its first motion; false (with a message) when it is empty.
    bool StartCameraSet(int kind, int loop);

    // --- heroine motion lists ------------------------------------------------------------------------
    void AddMotion(int level, int pose, const std::string& key, const std::string& heroineFile,
                   const std::string& boxFile, int loop);
    void ClearMotion(int level, int pose);
    void AddReadyMotion(const std::string& key, const std::string& file, int value);
    void ClearReadyMotion() { readyMotions_.clear(); }
    void SetReadySecondMotion(const std::string& file, const std::string& motion);
    void AddLevelUpMotion(const std::string& file, int value);
    void ClearLevelUpMotion() { levelUpMotions_.clear(); }
    void AddFinishedMotion(const std::string& file, int value);
    void ClearFinishedMotion() { finishedMotions_.clear(); }
    void AddGameOverMotion(const std::string& file, int value);
    void ClearGameOverMotion() { gameOverMotions_.clear(); }
    void AddResultRankMotion(const std::string& rank, const std::string& file, int value, int value2);
    int LoadMotions();
    void ApplyHeroineMotion(int level, int pose, int motionType, int fromStart);
    void ChangePose(int pose, int fromStart);
    void EraseMotions();
    void ClearAllMotionLists();
    int GetMotionType() const { return motionType_; }

    // --- HUD (task_fps_hud*.cpp, task_fps_ring.cpp, task_fps_overlays.cpp) ----------------------------
    int CreateHud();
    void ReleaseHud();
    // A HUD sprite by its atlas name; the null sprite when there is none.
    Gamelib::CSprite* HudSprite(const std::string& name);
    const std::map<std::string, Gamelib::CSprite*>& GetHudSprites() const { return hudSprites_; }
    void AddHudSprite(const std::string& name, Gamelib::CSprite* sprite);
    // Every sprite of the HUD sprite map takes this alpha (0..1000) at once.
    void SetHudSpritesAlpha(unsigned alpha);
    void AddHudMaskSprite(const std::string& name, Gamelib::CSpriteMask* mask, Gamelib::CSprite* target);
    const std::string& GetEpisode() const { return episode_; }
    const std::string& GetPlaceTime() const { return placeTime_; }
    void UpdateHud();
    void RenderHud();
    void UpdateIndicators();
    void UpdateTensionGauge();
    void UpdateVitalGauge();
    void UpdateCommunicationGauge();
    void UpdateFaces();
    void UpdateJudgementPopups();
    void DrawClock();
    void DrawCombo();
    void DrawScore();
    void DrawTensionGauge();
    void DrawVitalGauge();
    void DrawCommunicationGauge();
    void DrawFaces();
    void DrawJudgementPopups();
    void DrawBombIcons();
    void UpdateCommandRing();
    void DrawCommandRing();
    void UpdateWordPopup();
    void DrawWordPopup();
    void UpdatePoseChangeWait();
    void UpdateLevelUpEffect();
    void DrawReadyAlert();
    void DrawLevelUpEffect();
    void DrawTimeUp();
    const HudEffectGroup& GetHudEffectGroup(int i) const { return effectGroups_[size_t(i)]; }
    const std::vector<Gamelib::CSprite*>& GetHudRenderList() const { return renderList_; }
    const std::vector<Gamelib::CSprite*>& GetHudCaptionList() const { return captionList_; }
    const std::map<std::string, Gamelib::CSprite*>& GetResultSprites() const { return resultSprites_; }
    int GetRingStep() const { return ringStep_; }
    int GetRingSelection() const { return ringSelection_; }
    const std::string& GetRingSlotCommand(int slot) const { return ringSlots_[size_t(slot & 3)]; }
    Gamelib::CSprite* GetWordPopup() const { return wordPopup_; }
    int GetCommandRequest() const { return commandRequest_; }
    Gamelib::CSprite* GetCaptureSprite() const { return captureSprite_; }
    // The judgement row of a grade (null when the HUD is not built).
    const AtlasRow* GetJudgementRow(int grade) const {
        const auto it = judgementRows_.find(grade);
        return it == judgementRows_.end() ? nullptr : &it->second;
    }
    const CommunicationGaugeBar& GetCommunicationBar(int i) const { return commBars_[size_t(i)]; }
    // A command's wedge and highlight; null sprites for a command the HUD has none of (the free mode's HUD).
    RingCommandSprites RingCommand(const std::string& command);
    enum { kTimeAlertGroup = 0, kComboBurstGroup = 1, kLevelUpFlashGroup = 2, kLevelUpBurstGroup = 3 };

    // --- break and bonus (task_fps_break.cpp) ---------------------------------------------------------
    struct BreakSettings {
        Korvo::Vector3D cameraPosition, bgPosition, bgRotation;
        int minimumTime = 5000;
        unsigned startTime = 0;
        std::vector<MotionRecord> motions;  // file, motion name read back at load, loop
    };
    struct BonusFace {
        std::string name;
        int weight = 0, speed = 0;
    };
    struct BonusFaceEffect {
        std::string name;
        int a = 0;
        float b = 0.0f;
        int c = 0, d = 0;
    };
    struct BonusFaceSet {
        std::vector<BonusFace> faces;
        std::vector<BonusFaceEffect> effects;
    };
    struct BonusState {
        int enabled = 0;
        int step = 0;
        Gamelib::CSound* music = nullptr;
        Korvo::ITexture* snapshot = nullptr;
        Gamelib::CSprite* snapshotSprite = nullptr;
        Gamelib::CSprite* black = nullptr;
        std::map<unsigned, BonusFaceSet> faces;  // by position of the bonus music
        unsigned lastPosition = 0;
        float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    void SetBreakMinimumTime(int ms) { break_.minimumTime = ms; }
    void SetBreakBGRotate(float x, float y, float z) { break_.bgRotation = {x, y, z}; }
    void SetBreakBGPosition(float x, float y, float z) { break_.bgPosition = {x, y, z}; }
    void SetBreakCameraPosition(float x, float y, float z) { break_.cameraPosition = {x, y, z}; }
    void ClearBreakMotion() { break_.motions.clear(); }
    void AddBreakMotion(const std::string& file, int loop);
    void SetBonusEnabled(int flag) { bonus_.enabled = flag; }
    void SetBonusLumiraDiffuse(float r, float g, float b);
    void AddBonusFace(int position, const std::string& name, int weight, int speed);
    void AddBonusFaceEffect(int position, const std::string& name, int a, float b, int c, int d);
    void SetPlayerMoveLimitBonus(float v) { bonusMoveLimit_ = v, bonusMoveLimitSet_ = 1; }
    const BreakSettings& GetBreakSettings() const { return break_; }
    const BonusState& GetBonusState() const { return bonus_; }
    float GetPlayerMoveLimit() const { return moveLimit_; }
    // The event voice kinds the break and the bonus asked for since Init, in order.
    const std::vector<int>& GetPhaseVoices() const { return phaseVoices_; }
    void ResetBreak();
    int LoadBreakMotions();
    void EnterBreak();
    void UpdateBreak();
    void ApplyBreakBGMotions();
    // The bonus after the last take; EnterLiveStage is the free mode's live stage, which starts at once.
    void EnterBonus();
    void EnterLiveStage();
    void UpdateBonusIn();
    void RenderBonusIn();
    void ResetBonus();
    void UpdateBonusFaces();

    // --- talk lines ------------------------------------------------------------------------------------
    void AddTalk(int level, const std::string& text, const std::string& voice);
    void ClearTalk();
    const std::map<int, std::vector<TalkLine>>& GetTalkLines() const { return talkLines_; }
    int GetLastTalk() const { return lastTalk_; }
    int GetPendingTalk() const { return pendingTalk_; }
    // The reply voice of the pending talk once the player's voice has ended (not in a level-up), and the
    // talk is no longer pending; empty otherwise.
    std::string TakeTalkReply();
    Gamelib::CSound* GetTalkSound() const { return talkSound_; }
    // The player's voice file of a talk text: the highest two-digit number 00..30 in it, or empty.
    static std::string PlayerVoiceFileOf(const std::string& text);

    // --- free shooting mode (task_fps_free.cpp) -----------------------------------------------------------
    // A tab of the action panel: its entry pictures and its buttons by name.
    struct FreePanel {
        std::map<std::string, Gamelib::CSprite*> sprites;
        std::map<std::string, Gamelib::CSpriteButton*> buttons;
    };
    // Level, pose and motion variant a pose entry's name stands for.
    struct FreePoseChoice {
        int level = 1, pose = 1, variant = 0;
    };
    void SetFreeMode(int flag) { freeMode_ = flag; }
    int IsFreeMode() const { return freeMode_; }
    void StartFreeMode();
    int SetupFreeMode();
    void ReleaseFreeMode();
    void AddFreePanelSprite(int tab, const std::string& name, Gamelib::CSprite* sprite);
    void AddFreePanelButton(int tab, const std::string& name, Gamelib::CSpriteButton* button);
    void RenderFreeOverlay();
    void UpdateFreeMode();
    int IsOverlayVisible() const { return overlayVisible_; }
    int IsFreePanelOpen() const { return panelOpen_; }
    int IsFreePanelArmed() const { return panelArmed_; }
    int GetFreeTab() const { return currentTab_; }
    const std::string& GetSelectedPose() const { return selectedPose_; }
    const std::map<int, FreePanel>& GetFreePanels() const { return freePanels_; }
    const std::map<std::string, Gamelib::CSprite*>& GetPoseCaptions() const { return poseCaptions_; }
    Gamelib::CSpriteButton* GetFreeExitButton() const { return exitButton_; }
    int GetMinListOffset() const { return minListOffset_; }
    float GetSliderVelocity() const { return sliderVelocity_; }
    int GetScreenshotPhase() const { return shotPhase_; }
    Gamelib::CSprite* GetPreviewSprite() const { return previewSprite_; }
    int IsLeaving() const { return leaving_; }
    // The pose entries of a place, in list order; `unlocked` answers for a level (2, 3) and pose (1..3).
    static std::vector<std::string> FreePoseEntries(const std::string& place,
                                                    const std::function<int(int level, int pose)>& unlocked);
    // The talk entries' keys ("%02d" index and name), in list order.
    static std::vector<std::string> FreeTalkKeys(bool extraTalks);
    static FreePoseChoice ParseFreePose(const std::string& name);
    // The y of the talk list's first row for a slider top (128..404) and the minimum list offset.
    static int FreeListTop(int sliderTop, int minListOffset);
    // The slider velocity after "bt_up" (-1) or "bt_down" (+1) is held for a frame, and after a frame's decay.
    static float PushSliderVelocity(float velocity, int direction);
    static float DecaySliderVelocity(float velocity);
    // The screenshot file name for a local time and number.
    static std::string FreeShotName(const std::string& folder, const int time[6], int number);

    // --- voices, face sets and the gaze (task_fps_faces.cpp) --------------------------------------------
    struct FaceEntry {
        std::string face;
        int weight = 0;
    };
    // The four values go to the model's face effect unchanged: duration, weight, easing, delay.
    struct FaceEffectEntry {
        std::string effect;
        int a = 0;
        float b = 0.0f;
        int c = 0, d = 0;
    };
    // The faces and face effects a voice of the same name puts on her.
    struct FaceSet {
        std::vector<FaceEntry> faces;
        std::vector<FaceEffectEntry> effects;
    };
    // The interval pair of the normal voices (kept for the scripts; the voice sets time themselves).
    void SetNormalVoiceInterval(int first, int second) { normalVoiceInterval_[0] = first, normalVoiceInterval_[1] = second; }
    // The older voice call: nothing to keep.
    void AddVoice(int /*kind*/, const std::string& /*name*/) {}
    void BeginFaceSetting();
    void AddFace(const std::string& face, int weight);
    void AddFaceEffect(const std::string& effect, int a, float b, int c, int d);
    // Stores the pending set under the name unless a set of that name exists; the pending set empties.
    void EndFaceSetting(const std::string& name);
    // Empties the face sets.
    void ClearVoice();
    void AddDefaultFace(int level, const std::string& face);
    // Empties every default-face list (the levels stay).
    void ClearDefaultFace();
    // Puts the face set of that name on the heroine; a face "default" is one of the current level's default
    // faces. 0; -1 without such a set.
    int ApplyFaceSet(const std::string& name);
    // The gaze timer: she looks at the camera for 10-20 s, away for 1-3 s. keep 0 turns her eyes away now,
    // force 1 changes without waiting for the interval.
    void UpdateEyeFocus(int keep, int force);
    int IsLookingAtCamera() const { return gazeLooking_; }
    // At the start of play: her eyes are away and stay so for 3 to 10 s before the timer first turns them.
    void StartGazeTimer();
    // The voice step of a frame: her reply once the player's talk voice has ended, else the normal voices.
    void UpdateVoices();
    const std::map<std::string, FaceSet>& GetFaceSets() const { return faceSets_; }
    const std::map<int, std::vector<std::string>>& GetDefaultFaces() const { return defaultFaces_; }
    int GetNormalVoiceInterval(int i) const { return normalVoiceInterval_[i & 1]; }

    Situation& Cell(int level, int pose) { return situations_[size_t(level - 1)][size_t(pose - 1)]; }
    static bool ValidCell(int level, int pose) { return level >= 1 && level <= kLevels && pose >= 1 && pose <= kPoses; }

private:
    // The shooting mode fades to and from opaque black or white.
    static constexpr Color kBlack{0, 0, 0, 255};
    static constexpr Color kWhite{255, 255, 255, 255};
    // The heroine's guitar: worn on the stage (level 4) and in the bonus only.
    static constexpr const char* kGuitar = "acs_body_guitar.mdl";

    // Tests read back the whole parameter block the set-up scripts fill.
    friend struct Testing::FpsParameterBlock;

    static bool InGrade(int grade) { return grade >= 0 && grade < 5; }
    void ReleaseStage();
    void StoreTakeTotals();
    void PlayList(const std::vector<MotionRecord>& list, int loopFirst, bool useValue);
    CFpsModel* LoadBackground(const std::string& file, float defaultScale);
    void ApplyScrolls(const std::string& file, CFpsModel* model);
    void UpdateCameraFlight(int kind);
    void UpdateStageCollision(const Korvo::Vector3D& move);
    void ApplyCameraMatrix();
    void UpdateDialogs();
    unsigned Now() const;

    // Task control.
    int endFlag_ = 0;
    int state_ = 0;
    int level_ = 1;
    int pose_ = 1;
    int readyStep_ = 0;
    unsigned readyMark_ = 0;
    int commandRequest_ = 0;
    int heroineDown_ = 0;
    int specialMode_ = 0;
    int specialTriggerTime_ = 0;
    std::string specialVoice_;
    int specialTriggered_ = 0;
    int takeOpen_ = 0;
    int takeReport_ = 0;
    int lastTalk_ = -1;
    CFpsVoiceManager* voices_ = nullptr;

    // Take parameters, meters and results.
    int takeNum_ = 0;
    int playTime_ = 0;
    int readyTime_ = 0;
    int score_ = 0;
    int shutterCount_ = 0, targetHitCount_ = 0, heroineHitCount_ = 0;
    unsigned combo_ = 0, maxCombo_ = 0;
    int comboBias_ = 1;
    int gradeCounts_[5] = {};
    int tensionLevel_ = 1;
    float vital_ = 1.0f;
    float vitalDrain_ = 1.0f;
    float vitalShot_[5] = {};
    float vitalBreak_ = 0.0f;
    float tension_ = 0.0f;
    float tensionBreak_ = 0.0f;
    float tensionTalk_ = 0.0f;
    float tensionShot_[5] = {};
    float tensionBias_ = 1.0f;
    float tensionGainRate_ = 0.0f;
    float communication_ = 0.0f;
    float commFrame_ = 0.0f, commTalk_ = 0.0f, commPose_ = 0.0f, commBreak_ = 0.0f;
    std::string episode_, placeTime_;
    float pitchMin_ = 0.0f, pitchMax_ = 0.0f;
    float scoreOdds_[5] = {};
    int bombs_ = 0;
    float comboScale_ = 1.0f;

    // Phases.
    int finishStep_ = 0;
    unsigned finishStepMark_ = 0, finishStartMark_ = 0;
    int gameOverStep_ = 0;
    unsigned gameOverMark_ = 0;
    ResultPanelState result_;
    Gamelib::CAction<Korvo::Vector3D> readyTween_;

    // Targets.
    std::map<std::string, CFpsTarget*> templates_;
    std::array<std::array<Situation, kPoses>, kLevels> situations_;
    int currentGroup_ = -1;
    int groupFinished_ = 0;
    unsigned finishTime_ = 0;
    int roundResets_ = 0;
    std::list<CTargetShootEffect*> shotEffects_;
    std::vector<JudgementPopup> popups_;
    std::string commonCollisionFile_;
    CFpsModel* commonCollision_ = nullptr;

    // Sub-targets, their items, the lists per situation and the designs collected in this shoot.
    std::map<std::string, SubTarget> subTargets_;
    std::map<std::string, SubTargetItem> subTargetItems_;
    std::array<std::array<std::vector<SubTarget*>, kPoses>, kLevels> subTargetLists_;
    std::vector<std::string> collectedDesigns_;

    // Sound.
    Gamelib::CSound* music_ = nullptr;
    Gamelib::CSound* talkSound_ = nullptr;
    std::string bgmFile_;
    int loopStart_ = 0, loopEnd_ = 0;
    std::map<std::string, Gamelib::CSound*> seTable_;
    std::vector<SoundEffectEntry> scriptedSE_;
    std::vector<SoundEffectEntry*> randomList_;
    unsigned randomInterval_ = 0, randomLast_ = 0;
    int randomIndex_ = -1;

    // Models.
    CFpsModel* heroine_ = nullptr;
    CFpsModel* targetBox_ = nullptr;
    std::vector<std::string> commonFiles_;
    std::map<std::string, CFpsModel*> commonModels_;
    std::map<std::string, MotionRecord> commonMotions_;
    std::vector<std::string> breakFiles_;
    std::map<std::string, CFpsModel*> breakModels_;
    std::map<std::string, std::vector<MotionRecord>> breakMotions_;
    std::map<std::string, float> bgScales_;
    std::map<std::string, ScrollEntry> colourScrolls_, bumpScrolls_;

    // Camera.
    float fov_ = 45.0f, near_ = 1.0f, far_ = 500.0f;
    float moveSpeed_[3] = {0.2f, 0.0f, 8.0f};
    float acceleration_ = 0.2f;
    Korvo::Vector3D velocity_;
    Korvo::Vector3D turnVelocity_;  // pitch, yaw, roll
    std::vector<RotateSpeedStep> rotateSpeeds_;
    int posture_ = 0;
    int jump_ = 0;
    Korvo::Vector3D standing_;
    float zoom_ = 0.0f, maxZoom_ = 40.0f, zoomVelocity_ = 0.0f, zoomTotal_ = 0.0f;
    int lastWheel_ = -1;
    Gamelib::CAction<float> turnTween_;
    int turnAngle_ = 0;
    Korvo::Vector3D eye_, target_{0, 0, 1}, up_{0, 1, 0};
    float yaw_ = 0.0f, pitch_ = 0.0f, roll_ = 0.0f;
    Korvo::Vector3D lastEye_, lastTarget_{0, 0, 1};
    float lastPitch_ = 0.0f, lastYaw_ = 0.0f;
    float moveLimit_ = 10.0f;
    float depthOfField_[2] = {0.0f, 0.0f};
    std::array<CameraMotionSet, 5> cameraSets_;

    // Heroine motions.
    std::map<std::string, std::vector<MotionRecord>> readyMotions_;
    MotionRecord secondReady_;
    std::vector<MotionRecord> levelUpMotions_, finishedMotions_, gameOverMotions_;
    std::map<std::string, std::vector<MotionRecord>> rankMotions_;
    int motionType_ = 0;
    int noGaze_ = 0;

    Gamelib::CSpriteNull nullSprite_;
    // Break and bonus.
    void PlaceBreakSet();
    void BonusCommon();
    void LoadBonusMusic();
    void PhaseVoice(int kind);
    void CheckBonusEnd();
    BreakSettings break_;
    BonusState bonus_;
    float bonusMoveLimit_ = 0.0f;
    int bonusMoveLimitSet_ = 0;
    float breakVitalRatio_ = 0.0f;
    int breakSecondPlayed_ = 0, breakSecondMarked_ = 0;
    unsigned breakSecondMark_ = 0;
    std::vector<int> phaseVoices_;
    int heroineTinted_ = 0;
    ColorF heroineDiffuse_{1.0f, 1.0f, 1.0f, 1.0f};


    // HUD.
    void ReleasePopup(JudgementPopup& popup);
    Gamelib::CSprite* ResultSprite(const std::string& name);
    int ComputeClientScore() const;
    void AdvanceTimeAlert();
    void AdvanceComboBurst();
    void FadeBar(Gamelib::CSprite* sprite, float width);
    std::map<std::string, Gamelib::CSprite*> hudSprites_;
    std::map<std::string, Gamelib::CSpriteMask*> hudMasks_;
    std::map<int, AtlasRow> judgementRows_;
    std::vector<Gamelib::CSprite*> renderList_, captionList_, clockDigits_, scoreDigits_, tensionGauge_, vitalGauge_,
        faces_, indicators_, ringList_;
    std::array<ComboDigitSprites, 10> comboDigits_{};
    Gamelib::CSprite* comboLabel_ = nullptr;
    Gamelib::CSprite* bombIcon_ = nullptr;
    std::array<CommunicationGaugeBar, 10> commBars_{};
    std::map<std::string, RingCommandSprites> commands_;
    std::array<HudEffectGroup, 4> effectGroups_;
    std::map<std::string, Gamelib::CSprite*> resultSprites_;
    std::vector<Gamelib::CSprite*> resultScoreDigits_, resultDigits_;
    std::array<Gamelib::CAction<float>, 4> digitFades_;
    std::array<Gamelib::CAction<Korvo::Point2D<float>>, 4> digitDrops_;
    std::vector<std::string> sheetKeys_, captionKeys_;
    Korvo::ITexture* captureTarget_ = nullptr;
    Gamelib::CSprite* captureSprite_ = nullptr;
    Gamelib::CSprite* wordPopup_ = nullptr;
    unsigned poseChangeStart_ = 0;
    std::map<int, std::vector<TalkLine>> talkLines_;
    int pendingTalk_ = -1;
    int talkSoundId_ = 0;

    // Voices, face sets and the gaze.
    int normalVoiceInterval_[2] = {5000, 10000};
    std::map<std::string, FaceSet> faceSets_;
    FaceSet pendingFaceSet_;
    std::map<int, std::vector<std::string>> defaultFaces_;
    int gazeLooking_ = 0;
    unsigned gazeLast_ = 0, gazeInterval_ = 0;

    // What the widgets keep from frame to frame (for the task's whole life, not reset by a take).
    bool clockSeen_ = false;
    int clockMinutes_ = 0, clockSeconds_ = 0;
    bool commSeen_ = false;
    float commLast_ = 0.0f;
    bool comboSeen_ = false;
    unsigned comboLast_ = 0, comboRecord_ = 0, comboTens_ = 0;
    bool faceSeen_ = false;
    int faceLast_ = 0;
    int lampToggle_ = 0;
    int ringStep_ = 0, ringSelection_ = 0;
    std::array<std::string, 4> ringSlots_;
    unsigned ringOpen_ = 0, ringClose_ = 0;
    int ringLevelUp_ = 0;
    int wordStep_ = 0;
    unsigned wordMark_ = 0;

    // Free shooting mode.
    void OpenFreePanel();
    void CloseFreePanel();
    void ArmFreePanel();
    void UpdateFreePanelInput();
    void ApplyFreePose(const std::string& name);
    void StartSliderDrag();
    void UpdateFreeSlider();
    void UpdateShutterFree();
    void UpdateScreenshotPhase();
    FreePanel& Panel(int tab) { return freePanels_[tab]; }
    Gamelib::CSpriteButton* PanelButton(int tab, const std::string& name);
    int freeMode_ = 0;
    int overlayVisible_ = 1;
    int slideDistance_ = 150;
    int currentTab_ = 0;
    std::map<int, FreePanel> freePanels_;
    std::map<std::string, Gamelib::CSprite*> poseCaptions_;
    std::vector<Gamelib::CSpriteButton*> panelButtons_;
    Gamelib::CSpriteMask* listMask_ = nullptr;
    Gamelib::CSpriteButton* exitButton_ = nullptr;
    int panelOpen_ = 0;
    int panelArmed_ = 0;
    std::string selectedPose_;
    int minListOffset_ = 0;
    int sliderGrab_ = 0;
    float sliderVelocity_ = 0.0f;
    int sliderDragging_ = 0;
    int leaving_ = 0;
    int shotPhase_ = 0;
    Korvo::ITexture* previewTexture_ = nullptr;
    Gamelib::CSprite* previewSprite_ = nullptr;
    std::map<std::string, Gamelib::CSound*> freeSounds_;
};

}  // namespace Tavimora
