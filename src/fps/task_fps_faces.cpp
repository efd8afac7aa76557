// The heroine's face during a shoot: the face sets her voices put on (named like the voices), the default
// faces of each level, the gaze timer that turns her eyes to the camera and away, and the voice step of a
// frame (her reply to a talk, else her normal voices).
#include "app/app.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"

namespace Tavimora {

namespace {

const char* const kDefaultFace = "default";
// The eyes turn in half a second.
constexpr unsigned kEyeTurn = 500;

}  // namespace

// --- face sets ---------------------------------------------------------------------------------------

void CTaskFPS::BeginFaceSetting() { pendingFaceSet_ = {}; }

void CTaskFPS::AddFace(const std::string& face, int weight) { pendingFaceSet_.faces.push_back({face, weight}); }

void CTaskFPS::AddFaceEffect(const std::string& effect, int a, float b, int c, int d) {
    pendingFaceSet_.effects.push_back({effect, a, b, c, d});
}

void CTaskFPS::EndFaceSetting(const std::string& name) {
    // The first definition of a name stays.
    faceSets_.emplace(name, std::move(pendingFaceSet_));
    pendingFaceSet_ = {};
}

void CTaskFPS::ClearVoice() { faceSets_.clear(); }

void CTaskFPS::AddDefaultFace(int level, const std::string& face) { defaultFaces_[level].push_back(face); }

void CTaskFPS::ClearDefaultFace() {
    for (auto& [level, faces] : defaultFaces_) faces.clear();
}

int CTaskFPS::ApplyFaceSet(const std::string& name) {
    const auto set = faceSets_.find(name);
    if (set == faceSets_.end()) return -1;
    Gamelib::CModel* model = heroine_ ? heroine_->GetModel() : nullptr;
    if (!model) return 0;
    int applied = 0;
    for (const FaceEntry& entry : set->second.faces) {
        std::string face = entry.face;
        if (face == kDefaultFace) {
            // One of the level's default faces; a level without any has none to put on, and the face is skipped.
            const auto list = defaultFaces_.find(level_);
            if (list == defaultFaces_.end() || list->second.empty()) continue;
            const std::vector<std::string>& faces = list->second;
            size_t pick = 0;
            if (faces.size() > 1) {
                Korvo::CRandom random(Now());
                pick = size_t(random.GetInt(0, int(faces.size()) - 1));
            }
            face = faces[pick];
        }
        if (applied++ == 0) {
            model->SetFace(face);
        } else {
            model->AddFace(face, entry.weight);
        }
    }
    bool first = true;
    for (const FaceEffectEntry& effect : set->second.effects) {
        if (first) {
            model->FaceEffect(effect.effect, unsigned(effect.a), effect.b, effect.c, unsigned(effect.d));
        } else {
            model->AddFaceEffect(effect.effect, unsigned(effect.a), effect.b, effect.c, effect.d);
        }
        first = false;
    }
    return 0;
}

// --- gaze ----------------------------------------------------------------------------------------------

void CTaskFPS::UpdateEyeFocus(int keep, int force) {
    Gamelib::CModel* model = heroine_ ? heroine_->GetModel() : nullptr;
    if (!model) return;
    const unsigned now = Now();
    // Lying at the first two levels, and whenever the caller turns the gaze off, she looks away and the timer
    // waits.
    if (noGaze_ || !keep) {
        if (gazeLooking_) {
            model->FocusEye(kEyeTurn, 0.0f, 0, 0);
            gazeLast_ = now;
            gazeLooking_ = 0;
        }
        return;
    }
    Korvo::CRandom random(now + 2);
    if (random.GetInt(0, 1000) >= 600 && !force) return;
    if (!force && now - gazeLast_ <= gazeInterval_) return;
    if (!gazeLooking_) {
        model->FocusEye(kEyeTurn, 1.0f, 0, 0);
        gazeInterval_ = unsigned(random.GetInt(10000, 20000));
        gazeLooking_ = 1;
    } else if (!specialMode_) {
        // In a special shoot she keeps looking.
        model->FocusEye(kEyeTurn, 0.0f, 0, 0);
        gazeInterval_ = unsigned(random.GetInt(1000, 3000));
        gazeLooking_ = 0;
    }
    gazeLast_ = now;
}

void CTaskFPS::StartGazeTimer() {
    Korvo::CRandom random(Now());
    gazeLooking_ = 0;
    gazeLast_ = Now();
    gazeInterval_ = unsigned(random.GetInt(3000, 10000));
}

// --- voice step ----------------------------------------------------------------------------------------

void CTaskFPS::UpdateVoices() {
    if (!voices_) return;
    if (pendingTalk_ >= 0 && state_ != kStateLevelUp) {
        // Her reply waits for the player's own voice to end.
        const std::string reply = TakeTalkReply();
        if (!reply.empty()) voices_->PlayVoiceFile(reply);
    } else if ((state_ == kStatePlay || state_ == kStateCommand) && level_ != 4) {
        voices_->Update(level_, pose_);
    }
}

}  // namespace Tavimora
