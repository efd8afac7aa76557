/*
 * Animates a model's face through two morph channels, eyes and mouth, each blending from slot 0 to
 * slot 1 by one weight. ChangeTo puts the new face in slot 1, and Update raises the weights until
 * that face can move to slot 0. Slot 1 then takes the closed eyes and the open mouth, so Blink and
 * LipSync only have to move the weight. Both stand still during a change, because they use the
 * same weights. Step starts queued changes when their time has come.
 */
#include "gamelib/model_face.h"

#include <algorithm>

#include "app/app.h"
#include "gamelib/model.h"

namespace Tavimora::Gamelib {

namespace {
constexpr int kBlinkIntervalStep = 300;  // ms: the intervals are 0, 300, ..., 5700
constexpr float kLipQuiet = 100.0f;
constexpr float kLipFull = 8000.0f;
constexpr float kLipLoudLimit = 0.75f;
constexpr float kLipSpeed = 0.1f;
}  // namespace

CModelFace::CModelFace(CModel* model) : CAppObject(model ? model->GetApp() : nullptr), model_(model) {
    for (std::size_t i = 0; i < blinkIntervals_.size(); ++i) blinkIntervals_[i] = int(i) * kBlinkIntervalStep;
    lastBlink_ = GetTime();
    random_.Seed(lastBlink_);
    // The bounds 0 and 19 index the 20 entries of blinkIntervals_ and have to change with its
    // size, here and in DrawNextInterval.
    nextInterval_ = unsigned(blinkIntervals_[std::size_t(random_.GetInt(0, 19))]);
}

const FaceRecord* CModelFace::FindFace(const std::string& face) const {
    const auto it = faces_.find(face);
    return it == faces_.end() ? nullptr : &it->second;
}

FaceRecord CModelFace::Lookup(const std::string& face) const {
    const FaceRecord* record = FindFace(face);
    return record ? *record : FaceRecord{};
}

bool CModelFace::SetSpeed(const std::string& face, float speed) {
    const auto it = faces_.find(face);
    if (it == faces_.end()) return false;
    it->second.speed = speed;
    return true;
}

void CModelFace::SetMorphTarget(const std::string& channel, int slot, const std::string& morph) {
    // The instance is fetched on each call and not kept, since CModel replaces it when it is set
    // up again.
    if (Korvo::ISceneModel* scene = model_->GetSceneModel()) scene->SetMorphTarget(channel.c_str(), slot, morph.c_str());
}

void CModelFace::SetMorphWeight(const std::string& channel, float weight) {
    if (Korvo::ISceneModel* scene = model_->GetSceneModel()) scene->SetMorphWeight(channel.c_str(), 0, 1, weight);
}

// Slot 0 keeps its morphs, so the fade starts from them at weight 0. The start time is also the
// point from which Step counts the wait for the next queued face.
void CModelFace::ChangeTo(const std::string& face, unsigned now) {
    const FaceRecord record = Lookup(face);
    SetMorphTarget(eyeChannel_, 1, record.eyes);
    SetMorphTarget(mouthChannel_, 1, record.mouth);
    changing_ = 1;
    lipWeight_ = mouthBlend_ = eyeBlend_ = 0.0f;
    changeSpeed_ = record.speed;
    changeStart_ = now;
    currentFace_ = face;
}

int CModelFace::Step(unsigned now) {
    if (!queue_.HasNext()) return 0;
    // An entry's duration is the wait before it, counted from the last change: with 500, nothing
    // happens at 499 ms and the change starts at 500. The unsigned difference stays right when the
    // clock wraps round.
    if (now - changeStart_ < unsigned(queue_.durations[queue_.index])) return 0;
    ChangeTo(queue_.names[queue_.index], now);
    ++queue_.index;
    // The marker is skipped as soon as it is next, so its own duration is not used; the first
    // entry's duration then runs from the change just made.
    if (queue_.index < queue_.names.size() && queue_.names[queue_.index] == "LOOP") queue_.index = 0;
    return 1;
}

void CModelFace::Update() {
    if (!changing_) {
        Blink();
        return;
    }
    // The step is added per call, not per unit of time: at 0.15 the sixth call reaches about 0.9
    // and the seventh is capped at 1.
    eyeBlend_ = std::min(eyeBlend_ + changeSpeed_, 1.0f);
    mouthBlend_ = std::min(mouthBlend_ + changeSpeed_, 1.0f);
    const FaceRecord record = Lookup(currentFace_);
    if (eyeBlend_ >= 1.0f) {
        SetMorphTarget(eyeChannel_, 0, record.eyes);
        SetMorphTarget(eyeChannel_, 1, record.eyesClosed);
    }
    if (mouthBlend_ >= 1.0f) {
        SetMorphTarget(mouthChannel_, 0, record.mouth);
        SetMorphTarget(mouthChannel_, 1, record.mouthOpen);
    }
    if (eyeBlend_ >= 1.0f && mouthBlend_ >= 1.0f) {
        changing_ = 0;
        // The weights have to return to 0 in the same call that refills slot 1; otherwise the face
        // would show closed eyes and an open mouth at full weight.
        eyeBlend_ = mouthBlend_ = 0.0f;
    }
    SetMorphWeight(eyeChannel_, eyeBlend_);
    SetMorphWeight(mouthChannel_, mouthBlend_);
}

void CModelFace::DrawNextInterval(unsigned now) {
    random_.Seed(now);
    nextInterval_ = unsigned(blinkIntervals_[std::size_t(random_.GetInt(0, 19))]);
}

void CModelFace::Blink() {
    SetMorphWeight(eyeChannel_, 0.0f);
    const unsigned now = GetTime();
    if (!blinking_) {
        if (now - lastBlink_ >= nextInterval_) {
            blinking_ = 1;
            blinkWeight_ = 0.0f;
            blinkStep_ = std::abs(blinkStep_);
        }
        return;
    }
    // With a step of 0.25 the weight needs four calls to reach 1 and four to return to 0. The wait
    // for the next blink counts from that end.
    blinkWeight_ += blinkStep_;
    if (blinkWeight_ >= 1.0f) {
        blinkStep_ = -blinkStep_;
    } else if (blinkWeight_ <= 0.0f) {
        blinkStep_ = -blinkStep_;
        lastBlink_ = now;
        DrawNextInterval(now);
        blinking_ = 0;
    }
    SetMorphWeight(eyeChannel_, blinkWeight_);
}

// A level of 100 or less closes the mouth. Above that the weight swings between 0 and a limit set
// by the loudness: level 4000 gives 0.5, so at frame speed 1 it moves 0.05 per call and takes
// about ten calls to open. Above 8000 the limit is 0.75.
void CModelFace::LipSync(float level) {
    if (changing_) return;
    SetMorphWeight(mouthChannel_, 0.0f);
    if (level <= kLipQuiet) {
        lipWeight_ = 0.0f;
        lipSpeed_ = kLipSpeed;
        lipLimit_ = 1.0f;
    } else {
        lipLimit_ = level > kLipFull ? kLipLoudLimit : level / kLipFull;
        const float frameSpeed = GetApp() ? GetApp()->GetFrameSpeed() : 1.0f;
        lipWeight_ += frameSpeed * lipSpeed_ * lipLimit_;
        // At either end the direction turns and the weight is set on the bound it passed.
        if (lipWeight_ >= lipLimit_ || lipWeight_ < 0.0f) {
            lipSpeed_ = -lipSpeed_;
            lipWeight_ = lipWeight_ >= 0.0f ? lipLimit_ : 0.0f;
        }
    }
    SetMorphWeight(mouthChannel_, lipWeight_);
}

}  // namespace Tavimora::Gamelib
