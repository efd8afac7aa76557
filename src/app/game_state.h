// The play state of one save slot (text history, script values, the scenario to resume at, the heroine's
// parameters and the pictures of the save) and the working values of the photo-shoot cycle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/object.h"
#include "app/game_state_records.h"
#include "app/script_host.h"
#include "korvo/math.h"

namespace Tavimora {

class CApp;

class CAppGameState : public CSerializeObject {
public:
    explicit CAppGameState(CApp* app);
    ~CAppGameState() override;

    // "save.dat" of the current slot. Save: 0, or -1 when it cannot be written (the save index then keeps
    // the slot's old entry). Load: 0; -1 when absent, -2 when damaged; on failure nothing changes.
    int Save() override;
    int Load() override;

    // Where the script values come from; null restores the application's script host.
    void SetScriptValues(IScriptValues* values) { scriptValues_ = values; }

    int GetPlayTime() const;
    void BeginGame();
    void ContinueGame();
    void AddScriptIntegerValue(const std::string& name);
    void AddScriptStringValue(const std::string& name);
    const std::vector<ScriptValueRecord>& GetScriptValues() const { return values_; }
    const std::string& GetResumeScript() const { return resumeScript_; }

    // Text history.
    void AddBacklogText(int kind, const std::string& text, const std::string& voice);
    void GetBacklog(std::vector<BacklogEntry>& out) const { out = backlog_; }
    const std::vector<BacklogEntry>& GetBacklog() const { return backlog_; }
    void ClearBacklog() { backlog_.clear(); }

    // Latest shoot.
    void SetFpsLatestScore(int v) { latestScore_ = v; }
    int GetFpsLatestScore() const { return latestScore_; }
    void SetFpsLatestShootCount(int v) { latestShootCount_ = v; }
    int GetFpsLatestShootCount() const { return latestShootCount_; }
    void SetFpsLatestTargetHitCount(int v) { latestTargetHits_ = v; }
    int GetFpsLatestTargetHitCount() const { return latestTargetHits_; }
    void SetFpsLatestLumiraHitCount(int v) { latestHeroineHits_ = v; }
    int GetFpsLatestLumiraHitCount() const { return latestHeroineHits_; }
    void SetFpsLatestComboCount(int v) { latestCombo_ = v; }
    int GetFpsLatestComboCount() const { return latestCombo_; }
    void SetFpsLatestClientScore(int v) { latestClientScore_ = v; }
    int GetFpsLatestClientScore() const { return latestClientScore_; }
    void SetFpsLatest_TotalEvaluation(const std::string& v) { latestEvaluation_ = v; }
    const std::string& GetFpsLatest_TotalEvaluation() const { return latestEvaluation_; }
    void SetFpsLatestTotalScore(int v) { latestTotalScore_ = v; }
    int GetFpsLatestTotalScore() const { return latestTotalScore_; }

    // The heroine's parameters.
    int GetParameter_Mainstream() const { return mainstream_; }
    int GetParameter_Subculture() const { return subculture_; }
    int GetParameter_Active() const { return active_; }
    int GetParameter_Passive() const { return passive_; }
    void SetParameter_Mainstream(int v) { mainstream_ = v; }
    void SetParameter_Subculture(int v) { subculture_ = v; }
    void SetParameter_Active(int v) { active_ = v; }
    void SetParameter_Passive(int v) { passive_ = v; }

    // Pictures of the save.
    void SetEpisodeName(const std::string& name) { episodePicture_ = name; }
    void SetSavePointName(const std::string& name) { savePointPicture_ = name; }
    void SetLumiraPositionName(const std::string& name) { positionPicture_ = name; }
    const std::string& GetEpisodeName() const { return episodePicture_; }
    const std::string& GetSavePointName() const { return savePointPicture_; }
    const std::string& GetLumiraPositionName() const { return positionPicture_; }

    // Takes, results and ranks.
    void SetTakeParameter(int take, int gainM, int gainS, int gainA, int gainP, float client1, float client2,
                          float client3, float client4, int recompute);
    TakeParameter& GetTakeParameter(int take) { return takeParameters_[take]; }
    const TakeParameter* FindTakeParameter(int take) const;
    void CommitCostumeCoordinateParameter();
    void SetSkipFPS(int on);
    int IsSkipFPS() const { return skipShooting_; }
    void SetTakeResult(unsigned take, int grade3, int grade2, int grade1, int grade0, int grade4, int combo,
                       int score);
    const TakeResult& GetTakeResult(int take) const;
    int SetRankParameter(const std::string& letter, int value);
    int GetRankParameter(const std::string& letter) { return rankThresholds_[letter]; }
    std::string GetRankLetter(int score) const;
    int GetClientDistance() const { return clientDistance_; }

    // Light of the scene.
    void SetLightPosition(const Korvo::Vector4D& position);
    void SetLightDirection(const Korvo::Vector4D& direction);
    void SetLightTarget(const Korvo::Vector3D& ground);
    Korvo::Vector4D GetLightPosition() const { return lightPosition_; }
    Korvo::Vector4D GetLightDirection() const { return lightDirection_; }
    // The light position and target last handed to the scene.
    Korvo::Vector4D GetSceneLightPosition() const { return sceneLightPosition_; }
    Korvo::Vector4D GetSceneLightTarget() const { return sceneLightTarget_; }

    // Flags the scripts read.
    void SetKeepConfigCoordiante(int v) { keepConfigCoordinate_ = v; }
    int IsKeepConfigCoordiante() const { return keepConfigCoordinate_; }
    void SetRetryFPS(int v) { retryShooting_ = v; }
    int IsRetryFPS() const { return retryShooting_; }
    void SetReturnCooridnate(int v) { returnToDressUp_ = v; }
    int IsReturnCooridnate() const { return returnToDressUp_; }
    void SetNeedHelp(int v) { needHelp_ = v; }
    int IsNeedHelp() const { return needHelp_; }
    void SetDebugSkipFPS(int v) { debugSkipShooting_ = v; }
    int IsDebugSkipFPS() const { return debugSkipShooting_; }

    // The record "save.dat" holds, made from the current state (script values read from the host).
    SaveDatRecord MakeSaveRecord();
    // Takes a record read from "save.dat" into the play state.
    void ApplySaveRecord(const SaveDatRecord& record);

private:
    // A game begun or continued has no shoot planned yet: the takes' gains, outfits and repeated parts of a shoot
    // planned earlier in the run go, as at a fresh start of the program (none of them is saved), so that a saved
    // game's next shoot dresses her and is evaluated the same whatever was played before it.
    void ForgetPlannedShoot();

    IScriptValues& ScriptValues();
    void SetSceneLight(const Korvo::Vector4D& position, const Korvo::Vector4D& target);

    CApp* app_;
    IScriptValues* scriptValues_ = nullptr;
    IScriptValues* hostValues_ = nullptr;
    unsigned runStart_ = 0;
    int latestScore_ = 0;
    int latestShootCount_ = 0;
    int latestTargetHits_ = 0;
    int latestHeroineHits_ = 0;
    int latestCombo_ = 0;
    int latestClientScore_ = 0;
    std::string latestEvaluation_;
    int latestTotalScore_ = 0;
    Korvo::Vector4D lightPosition_;
    Korvo::Vector4D lightDirection_;
    float lightDistance_ = 0.0f;
    Korvo::Vector3D lightOffset_;
    Korvo::Vector4D sceneLightPosition_;
    Korvo::Vector4D sceneLightTarget_;
    std::vector<BacklogEntry> backlog_;
    std::vector<ScriptValueRecord> values_;
    std::string episodePicture_;
    std::string savePointPicture_;
    std::string positionPicture_;
    int mainstream_ = 0, subculture_ = 0, active_ = 0, passive_ = 0;
    int storedPlayTime_ = 0;
    std::string resumeScript_;
    std::map<int, TakeParameter> takeParameters_;
    TakeResult takeResults_[3] = {};
    std::map<std::string, int> rankThresholds_;
    int keepConfigCoordinate_ = 0;
    int retryShooting_ = 0;
    int returnToDressUp_ = 0;
    int skipShooting_ = 0;
    int needHelp_ = 0;
    int debugSkipShooting_ = 0;
    int clientDistance_ = 0;
};

}  // namespace Tavimora
