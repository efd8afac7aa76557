// The face set of a CModel: named expressions made of morph targets, the cross-fade between them, a queue of
// timed changes that can loop, blinking at random intervals and the lip movement with the voice.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/object.h"
#include "korvo/sync.h"

namespace Tavimora::Gamelib {

class CModel;

// A face: its morphs and the blend step of a change to it.
struct FaceRecord {
    std::string eyesClosed;
    std::string eyes;
    std::string mouth;
    std::string mouthOpen;
    float speed = 0.15f;
};

class CModelAddFace {
public:
    virtual ~CModelAddFace() = default;
    void Clear() {
        index = 0;
        count = 0;
        names.clear();
        durations.clear();
    }
    int Add(const std::string& name, int ms) {
        names.push_back(name);
        durations.push_back(ms);
        return ++count;
    }
    int HasNext() const { return int(index) < count ? 1 : 0; }

    unsigned index = 0;
    int count = 0;
    std::vector<std::string> names;
    std::vector<int> durations;
};

class CModelFace : public CAppObject {
public:
    explicit CModelFace(CModel* model);

    void SetChannels(const std::string& eyeChannel, const std::string& mouthChannel) {
        eyeChannel_ = eyeChannel;
        mouthChannel_ = mouthChannel;
    }
    // A name already defined keeps its first record.
    void Define(const std::string& face, const FaceRecord& record) { faces_.emplace(face, record); }
    // False for a face never defined.
    bool SetSpeed(const std::string& face, float speed);
    void ChangeTo(const std::string& face, unsigned now);
    int Step(unsigned now);
    void Update();
    void Blink();
    int IsChanging() const { return changing_; }
    void LipSync(float level);
    CModelAddFace& Queue() { return queue_; }

    // For tests.
    const std::string& GetCurrentFace() const { return currentFace_; }
    float GetChangeSpeed() const { return changeSpeed_; }
    float GetLipWeight() const { return lipWeight_; }
    float GetBlinkWeight() const { return blinkWeight_; }
    int IsBlinking() const { return blinking_; }
    unsigned GetNextInterval() const { return nextInterval_; }
    const FaceRecord* FindFace(const std::string& face) const;

    static constexpr float kDefaultSpeed = 0.15f;

private:
    // The record of a face; an undefined one is a record of empty names at the default speed.
    FaceRecord Lookup(const std::string& face) const;
    void SetMorphTarget(const std::string& channel, int slot, const std::string& morph);
    void SetMorphWeight(const std::string& channel, float weight);
    void DrawNextInterval(unsigned now);

    CModel* model_;
    std::string eyeChannel_;
    std::string mouthChannel_;
    std::string currentFace_;
    std::map<std::string, FaceRecord> faces_;
    float changeSpeed_ = kDefaultSpeed;
    float eyeBlend_ = 0.0f;
    float mouthBlend_ = 0.0f;
    float blinkWeight_ = 0.0f;
    float lipWeight_ = 0.0f;
    float blinkStep_ = 0.25f;
    float lipSpeed_ = 0.1f;
    float lipLimit_ = 1.0f;
    std::array<int, 20> blinkIntervals_{};
    unsigned lastBlink_ = 0;
    unsigned nextInterval_ = 0;
    int blinking_ = 0;
    int changing_ = 0;
    unsigned changeStart_ = 0;
    CModelAddFace queue_;
    Korvo::CRandom random_;
};

}  // namespace Tavimora::Gamelib
