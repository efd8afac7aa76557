// Targets of the shooting mode: the marks that appear on named nodes of the target box and are graded by
// the moment they are shot; the shared null target; the heroine's hit parts; the four-model hit burst.
#pragma once

#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora {

class CTaskFPS;
class CFpsModel;
class CTargetShootEffect;

class CFpsTarget : public CObject {
public:
    // A template (defaults: alive 3000 ms, thresholds 0.2, 0.4, 0.6, 0.8, 1.0).
    CFpsTarget(CTaskFPS* owner, const std::string& name);
    // A group copy of a template: no models, colour (0.357, 0.71, 1.0, 1.0), no spin.
    CFpsTarget(const CFpsTarget& source);
    CFpsTarget& operator=(const CFpsTarget&) = delete;
    ~CFpsTarget() override;

    int JudgeTiming(unsigned now) const;
    void Start(unsigned now);
    void Update(unsigned now);
    void Reset();
    int HitTest(const Korvo::CLine3D& ray, int bomb, int force);
    void SetHit(int hit);
    int IsTimedOut(unsigned now) const;
    void Expire();
    int IsDone() const;
    Korvo::Vector3D GetWorldPosition();
    void StartShootEffect();
    void SetFaceCamera(int flag);
    void SetCoreColor(const ColorF& colour);
    void SetGlowColor(const ColorF& colour);
    void UpdateTransform(const Korvo::Matrix4x4& rotation);
    void Render();

    void CreateCoreModel(CApp* app, Korvo::IModel* model);
    void CreateRingModel(CApp* app, Korvo::IModel* model);
    void CreateGlowModel(CApp* app, Korvo::IModel* model);
    void CreateShootEffect();
    void CreateEffectModels(CApp* app, int element, Korvo::IModel* model);

    // Template settings.
    void SetOffset(const Korvo::Vector3D& offset) { offset_ = offset; }
    void SetRotation(const Korvo::Vector3D& rotation) { rotation_ = rotation; }
    void SetNullName(const std::string& name) { nullName_ = name; }
    void SetPoint(unsigned points) { points_ = points; }
    void SetColour(const ColorF& colour) { colour_ = colour; }
    void SetAliveTime(unsigned ms) { aliveTime_ = ms; }
    void SetAppearDelay(unsigned ms) { appearDelay_ = ms; }
    void SetKeyFrameDelay(unsigned delay) { keyFrameDelay_ = delay; }
    void SetKeyFrameRate(float rate) { keyFrameRate_ = rate; }
    void SetShootTiming(float t0, float t1, float t2, float t3, float t4);
    void SetAnchorNode(Korvo::ISceneNode* node) { anchor_ = node; }
    void SetHitNodeName(const std::string& name) { hitNode_ = name; }

    unsigned GetPoint() const { return points_; }
    unsigned GetAliveTime() const { return aliveTime_; }
    unsigned GetAppearDelay() const { return appearDelay_; }
    const std::string& GetNullName() const { return nullName_; }
    const ColorF& GetColour() const { return colour_; }
    float GetThreshold(int i) const { return thresholds_[i]; }
    CTargetShootEffect* GetShootEffect() const { return effect_; }
    CFpsModel* GetCoreModel() const { return core_; }
    CFpsModel* GetRingModel() const { return ring_; }
    CFpsModel* GetGlowModel() const { return glow_; }
    CTaskFPS* GetOwner() const { return owner_; }
    int IsPending() const { return pending_; }
    int IsAlive() const { return alive_; }
    int IsHit() const { return hit_; }
    int IsExpired() const { return expired_; }
    unsigned GetTimeStamp() const { return timeStamp_; }
    int GetShownWindow() const { return shownWindow_; }
    float GetSpin() const { return spin_; }

protected:
    // The null target: every member zero or empty, no owner.
    struct NullTag {};
    explicit CFpsTarget(NullTag);

private:
    void ApplyWindow(int window);
    void ReleaseModels();

    Korvo::Vector3D offset_;
    Korvo::Vector3D rotation_;
    float spin_ = 0.0f;
    std::string nullName_;
    unsigned points_ = 0;
    ColorF colour_{1.0f, 1.0f, 1.0f, 1.0f};
    unsigned aliveTime_ = 3000;
    unsigned appearDelay_ = 0;
    unsigned keyFrameDelay_ = 0;
    float keyFrameRate_ = 1.0f;
    float thresholds_[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    int pending_ = 0;
    int alive_ = 0;
    int hit_ = 0;
    int expired_ = 0;
    unsigned timeStamp_ = 0;
    std::string hitNode_;
    Korvo::Matrix4x4 world_;
    CTaskFPS* owner_ = nullptr;
    CFpsModel* core_ = nullptr;
    CFpsModel* ring_ = nullptr;
    CFpsModel* glow_ = nullptr;
    CTargetShootEffect* effect_ = nullptr;
    Korvo::ISceneNode* anchor_ = nullptr;
    int faceCamera_ = 0;
    int shownWindow_ = -1;
    Gamelib::CAction<Korvo::Vector3D> colourTween_;
    bool reportedNoAnchor_ = false;
};

// The stand-in for an unknown template name: it keeps nothing written to it.
class CFpsTargetNull : public CFpsTarget {
public:
    CFpsTargetNull() : CFpsTarget(NullTag{}) {}
    ~CFpsTargetNull() override = default;
    static CFpsTargetNull& Instance();
};

// A hit part of the heroine: a mesh name and the bonus points of a hit on it.
class CFpsCollision : public CObject {
public:
    CFpsCollision(const std::string& name, CFpsModel* heroine, unsigned points)
        : heroine_(heroine), points_(points) {
        SetName(name);
    }
    ~CFpsCollision() override = default;
    unsigned GetPoint() const { return points_; }

private:
    CFpsModel* heroine_;
    unsigned points_;
};

class CTargetShootEffect : public CObject {
public:
    struct Element {
        Korvo::Matrix4x4 scale, rotation, translation;
        CFpsModel* modelA = nullptr;
        CFpsModel* modelB = nullptr;
    };

    explicit CTargetShootEffect(CTaskFPS* owner);
    ~CTargetShootEffect() override;

    void Start(const Korvo::Vector3D& position, float alpha);
    void Update();
    void Render();
    int IsFinished() const { return step_ == 5; }
    int GetStep() const { return step_; }
    CFpsModel* GetModelA(int i) const { return elements_[size_t(i)].modelA; }
    CFpsModel* GetModelB(int i) const { return elements_[size_t(i)].modelB; }
    // Takes over the caller's reference; a model already there is released.
    void SetModelA(int i, CFpsModel* model);
    void SetModelB(int i, CFpsModel* model);
    // The step clock shared by all hit effects (0 until the first step).
    static void ResetStepClock();

private:
    void Flash(int element, unsigned duration, int easing);
    void ScaleBoth(int element, float x, float y, float z, unsigned duration, int easing);
    void RotateBoth(int element, float x, float y, float z, unsigned duration, int easing);

    CTaskFPS* owner_;
    int step_ = 0;
    std::vector<Element> elements_;
};

}  // namespace Tavimora
