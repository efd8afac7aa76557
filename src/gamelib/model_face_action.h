// Face actions of a CModel: three timelines whose weights ramp by tweens, a texture effect on the mouth and
// eyes, the eyes turning toward the camera, and the head turning toward the camera or a point.
#pragma once

#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/math.h"

namespace Tavimora::Gamelib {

class CModel;

class CModelFaceAction : public CAppObject {
public:
    explicit CModelFaceAction(CModel* model);

    void Setup(unsigned duration, float target, int easing, unsigned delay);
    void SetupNamed(const std::string& name, unsigned duration, float target, int easing, unsigned delay);
    void Activate();
    int StartWhenDue();
    void UpdateWeight();
    // The per-frame step.
    virtual void Apply() = 0;

    CAction<float>& Tween() { return tween_; }
    float GetWeight() const { return weight_; }
    void SetWeight(float weight) { weight_ = weight; }
    unsigned GetRegistered() const { return registered_; }
    void SetAutoReturn(int on) { autoReturn_ = on; }
    void SetLookAt(int on, const Korvo::Vector3D& target) {
        lookAt_ = on;
        target_ = target;
    }

protected:
    CModel* model_;
    unsigned registered_ = 0;
    unsigned delay_ = 0;
    CAction<float> tween_;
    float weight_ = 0.0f;
    int autoReturn_ = 0;
    int lookAt_ = 0;
    Korvo::Vector3D target_;
    std::string effect_;
};

class CModelFaceEffect : public CModelFaceAction {
public:
    using CModelFaceAction::CModelFaceAction;
    void Apply() override;
};

class CModelFocusEye : public CModelFaceAction {
public:
    using CModelFaceAction::CModelFaceAction;
    void Apply() override;
};

class CModelFocusFace : public CModelFaceAction {
public:
    using CModelFaceAction::CModelFaceAction;
    void Apply() override;
};

class CModelFaceActionManager : public CObject {
public:
    CModelFaceActionManager() { Reset(); }
    ~CModelFaceActionManager() override { Reset(); }

    void Reset();
    void ClearFaceFocus() { Clear(kFaceFocus); }
    void ClearEyeFocus() { Clear(kEyeFocus); }
    void ClearEffects() { Clear(kEffect); }
    // Takes over the caller's reference.
    void AddFaceFocus(CModelFaceAction* action, int startTime) { Add(kFaceFocus, action, startTime); }
    void AddEyeFocus(CModelFaceAction* action, int startTime) { Add(kEyeFocus, action, startTime); }
    void AddEffect(CModelFaceAction* action, int startTime) { Add(kEffect, action, startTime); }
    void Update();

    // For tests: the last weight of face focus (0), eye focus (1) or effect (2).
    float GetLastWeight(int sequence) const { return sequences_[sequence].lastWeight; }
    std::size_t GetSize(int sequence) const { return sequences_[sequence].actions.size(); }
    unsigned GetIndex(int sequence) const { return sequences_[sequence].index; }

    enum { kFaceFocus = 0, kEyeFocus = 1, kEffect = 2 };

private:
    struct Sequence {
        unsigned index = 0;
        float lastWeight = 0.0f;
        std::vector<CModelFaceAction*> actions;
        std::vector<int> startTimes;
    };
    void Clear(int sequence);
    void Add(int sequence, CModelFaceAction* action, int startTime);

    Sequence sequences_[3];
};

}  // namespace Tavimora::Gamelib
