/*
 * Keeps the progress of one playthrough: play time, story pictures, costume gains, take results,
 * rank thresholds, saved script values and the scene light. A new game resets the running totals,
 * while continuing pushes the saved script values back to the script host and points the scenario
 * task at the script to resume. Costume gains wait per take until they are committed to the four
 * totals. The light setters work from a stored base position and aim, from which later moves of
 * the light are derived.
 */
#include "app/game_state.h"

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/script_host.h"
#include "app/task.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {

constexpr const char* kFirstEpisodePicture = "Prologue.png";
constexpr const char* kFirstSavePointPicture = "はじまり.png";
constexpr const char* kFirstPositionPicture = "ep00.png";
// Supplies the keys of the threshold map; the ranking itself goes by kRankOrder.
constexpr const char* kRankLetters[] = {"A", "B", "C", "D", "S", "SS"};
// From the lowest rank up: a score below the next letter's threshold gets this letter.
constexpr const char* kRankOrder[] = {"D", "C", "B", "A", "S", "SS"};
constexpr unsigned kContinueFadeMs = 300;
constexpr int kTakeCount = 3;

// The application's script host behind the play state's interface.
class HostScriptValues : public IScriptValues {
public:
    explicit HostScriptValues(CApp* app) : app_(app) {}
    int GetIntegerValue(const std::string& name, int& out) override {
        IScriptHost* host = Host();
        return host ? host->GetIntegerValue(name, out) : -1;
    }
    int GetStringValue(const std::string& name, std::string& out) override {
        IScriptHost* host = Host();
        return host ? host->GetStringValue(name, out) : -1;
    }
    int SetIntegerValue(const std::string& name, int value) override {
        IScriptHost* host = Host();
        return host ? host->SetIntegerValue(name, value) : -1;
    }
    int SetStringValue(const std::string& name, const std::string& value) override {
        IScriptHost* host = Host();
        return host ? host->SetStringValue(name, value) : -1;
    }

private:
    // Looked up anew on each call, so this object can be built before the application has a script
    // host; until then the four accessors return -1.
    IScriptHost* Host() const { return app_ ? app_->GetScriptHost() : nullptr; }
    CApp* app_;
};

// GetTakeResult returns a reference, so an out-of-range take needs an object that outlives the
// call.
const TakeResult kNoTakeResult{};

}  // namespace

CAppGameState::CAppGameState(CApp* app)
    : app_(app),
      hostValues_(new HostScriptValues(app)),
      episodePicture_(kFirstEpisodePicture),
      savePointPicture_(kFirstSavePointPicture),
      positionPicture_(kFirstPositionPicture) {
    for (int take = 1; take <= 3; ++take) takeParameters_[take] = TakeParameter{};
    // SetRankParameter accepts just the letters entered here. While all thresholds are 0, a score
    // of 0 or more ranks SS and a negative one D.
    for (const char* letter : kRankLetters) rankThresholds_[letter] = 0;
}

CAppGameState::~CAppGameState() { delete hostValues_; }

// A script value source set in scriptValues_ takes precedence over the application's host, and is
// not deleted here.
IScriptValues& CAppGameState::ScriptValues() { return scriptValues_ ? *scriptValues_ : *hostValues_; }

// Time since runStart_ plus the time carried over: started at 1000 with 5000 stored, a clock of
// 4000 gives 8000. The unsigned subtraction stays right when the clock wraps once. Without an
// application just the stored time is returned.
int CAppGameState::GetPlayTime() const {
    const unsigned now = app_ ? app_->GetTime() : runStart_;
    return static_cast<int>(now - runStart_) + storedPlayTime_;
}

void CAppGameState::ForgetPlannedShoot() {
    for (int take = 1; take <= kTakeCount; ++take) takeParameters_[take] = TakeParameter{};
    clientDistance_ = 0;
    // The heroine's books of a plan, emptied as the opening of a dress-up screen empties them: the takes' outfits
    // (which the shoot would dress her in) and the repeat counts.
    if (CAppModel* model = app_ ? app_->GetModel() : nullptr) model->BeginCoordinate();
}

void CAppGameState::BeginGame() {
    ForgetPlannedShoot();
    backlog_.clear();
    latestScore_ = latestShootCount_ = latestTargetHits_ = latestHeroineHits_ = latestCombo_ = 0;
    episodePicture_ = kFirstEpisodePicture;
    savePointPicture_ = kFirstSavePointPicture;
    positionPicture_ = kFirstPositionPicture;
    mainstream_ = subculture_ = active_ = passive_ = 0;
    storedPlayTime_ = 0;
    runStart_ = app_ ? app_->GetTime() : 0;
}

// Restoring goes on past a value the host refuses, reporting it, so one bad name does not lose the
// rest. Values go in before the resume script is handed over. storedPlayTime_ is left alone, and
// the clock restarts on top of it.
void CAppGameState::ContinueGame() {
    ForgetPlannedShoot();
    IScriptValues& host = ScriptValues();
    for (const ScriptValueRecord& value : values_) {
        const int result = value.kind != 0 ? host.SetStringValue(value.name, value.stringValue)
                                           : host.SetIntegerValue(value.name, value.integerValue);
        if (result < 0)
            std::fprintf(stderr, "tavimora: the script value %s cannot be restored\n",
                         Os::ConsoleText(value.name).c_str());
    }
    if (!app_) return;
    runStart_ = app_->GetTime();
    if (auto* adv = dynamic_cast<IScenarioTask*>(app_->FindTask("ADV"))) adv->SetNextScript(resumeScript_);
    if (CAppState* state = app_->GetAppState()) state->SetContinueGame(0);
    app_->Fade(kContinueFadeMs, 0, Color(0, 0, 0, 255), 1, 0);
}

// Names are unique across both kinds: a name already registered as a string keeps that record, and
// the call does nothing.
void CAppGameState::AddScriptIntegerValue(const std::string& name) {
    for (const ScriptValueRecord& value : values_) {
        if (value.name == name) return;
    }
    values_.push_back({0, name, 0, {}});
}

void CAppGameState::AddScriptStringValue(const std::string& name) {
    for (const ScriptValueRecord& value : values_) {
        if (value.name == name) return;
    }
    values_.push_back({1, name, 0, {}});
}

void CAppGameState::SetTakeParameter(int take, int gainM, int gainS, int gainA, int gainP, float client1,
                                     float client2, float client3, float client4, int recompute) {
    TakeParameter& p = takeParameters_[take];
    p.gainMainstream = gainM;
    p.gainSubculture = gainS;
    p.gainActive = gainA;
    p.gainPassive = gainP;
    p.client[0] = client1;
    p.client[1] = client2;
    p.client[2] = client3;
    p.client[3] = client4;
    // Cleared first, so the distance always belongs to the latest call, and stays 0 when no
    // comparison is asked for or the coordinate comes from the config.
    clientDistance_ = 0;
    CAppState* state = app_ ? app_->GetAppState() : nullptr;
    if (recompute != 0 && state && state->IsCoordinateFromConfig() == 0) {
        const ClientRecord& client = state->GetCurrentClient();
        // Sum of the absolute differences of the first three values; the fourth is stored but not
        // compared. With 10, 20, 30 against a client's 12, 15, 30 it is 2 + 5 + 0 = 7.
        float distance = std::fabs(client1 - static_cast<float>(client.values[0]));
        distance += std::fabs(client2 - static_cast<float>(client.values[1]));
        distance += std::fabs(client3 - static_cast<float>(client.values[2]));
        clientDistance_ = static_cast<int>(distance);
    }
}

const TakeParameter* CAppGameState::FindTakeParameter(int take) const {
    auto it = takeParameters_.find(take);
    return it == takeParameters_.end() ? nullptr : &it->second;
}

void CAppGameState::CommitCostumeCoordinateParameter() {
    for (int take = 1; take <= 3; ++take) {
        const TakeParameter& p = takeParameters_[take];
        mainstream_ += p.gainMainstream;
        subculture_ += p.gainSubculture;
        active_ += p.gainActive;
        passive_ += p.gainPassive;
        // Zeroed after adding, since p refers to this same entry; a second commit therefore adds
        // nothing.
        SetTakeParameter(take, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1);
    }
}

void CAppGameState::SetSkipFPS(int on) {
    skipShooting_ = on;
    if (on == 0) return;
    // Skipping the shoot still banks the planned gains, then leaves the latest results at zero.
    // Switching the skip off changes the flag alone.
    CommitCostumeCoordinateParameter();
    latestScore_ = latestShootCount_ = latestTargetHits_ = latestHeroineHits_ = latestCombo_ = 0;
    latestClientScore_ = latestTotalScore_ = 0;
}

void CAppGameState::SetTakeResult(unsigned take, int grade3, int grade2, int grade1, int grade0, int grade4,
                                  int combo, int score) {
    // Take 1 starts a new shoot, so the results of the previous one are dropped for all three
    // takes.
    if (take == 1) {
        for (TakeResult& result : takeResults_) result = TakeResult{};
    }
    if (take == 0 || take > 3) return;
    takeResults_[take - 1] = TakeResult{{grade3, grade2, grade1, grade0, grade4}, combo, score};
}

const TakeResult& CAppGameState::GetTakeResult(int take) const {
    return take >= 1 && take <= 3 ? takeResults_[take - 1] : kNoTakeResult;
}

int CAppGameState::SetRankParameter(const std::string& letter, int value) {
    auto it = rankThresholds_.find(letter);
    if (it == rankThresholds_.end()) return 0;
    it->second = value;
    return 1;
}

// Walks up from D. With C 100, B 200 and A 300, a score of 250 passes C and B, falls below A and
// gets B. D's own threshold is never read.
std::string CAppGameState::GetRankLetter(int score) const {
    auto threshold = [this](const char* letter) {
        auto it = rankThresholds_.find(letter);
        return it == rankThresholds_.end() ? 0 : it->second;
    };
    // Each letter holds the scores below the threshold of the letter above it.
    for (std::size_t i = 0; i + 1 < std::size(kRankOrder); ++i) {
        if (score < threshold(kRankOrder[i + 1])) return kRankOrder[i];
    }
    return kRankOrder[std::size(kRankOrder) - 1];
}

// The pair is remembered even without a scene, so each setter can change one half and resend the
// other.
void CAppGameState::SetSceneLight(const Korvo::Vector4D& position, const Korvo::Vector4D& target) {
    // The scene takes the light as a position and a point it looks at.
    sceneLightPosition_ = position;
    sceneLightTarget_ = target;
    if (Korvo::IScene* scene = app_ ? app_->GetScene() : nullptr) {
        scene->SetLightPosition(position);
        scene->SetLightTarget(target);
    }
}

void CAppGameState::SetLightPosition(const Korvo::Vector4D& position) {
    lightPosition_ = position;
    SetSceneLight(lightPosition_, sceneLightTarget_);
}

// Despite its name the argument is a point. Distance and unit offset are measured from the stored
// light position, so set the position first: 0, 10, 0 aimed at the origin gives distance 10 and
// offset 0, 1, 0.
void CAppGameState::SetLightDirection(const Korvo::Vector4D& direction) {
    lightDirection_ = direction;
    SetSceneLight(sceneLightPosition_, lightDirection_);
    const Korvo::Vector3D p(lightPosition_.x, lightPosition_.y, lightPosition_.z);
    const Korvo::Vector3D d(lightDirection_.x, lightDirection_.y, lightDirection_.z);
    lightDistance_ = (p - d).Length();
    lightOffset_ = (p - d).Normalize();
}

// Moves the light along with a ground point, keeping its distance and angle; the height is
// ignored. With distance 10 straight up, ground 5, 3, 2 puts the light at 5, 10, 2. The base
// position and aim stay unchanged, so repeated calls do not drift.
void CAppGameState::SetLightTarget(const Korvo::Vector3D& ground) {
    const Korvo::Vector3D target(ground.x, 0.0f, ground.z);
    const Korvo::Vector3D position = target + lightOffset_ * lightDistance_;
    SetSceneLight(Korvo::Vector4D(position.x, position.y, position.z, 0.0f),
                  Korvo::Vector4D(ground.x, 0.0f, ground.z, 0.0f));
}

}  // namespace Tavimora
