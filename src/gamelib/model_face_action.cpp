/*
 * Drives a model's head, eyes and face texture effects by weights that ramp with tweens. The
 * manager keeps a chain of actions per sequence: Add seeds an action's weight, and Update first
 * moves the chains on by time, then applies the current action of each. An action's Apply advances
 * its weight and scales what it writes to the scene model by it. Sequences run in index order, so
 * the head is turned before the eye code reads its matrix.
 */
#include "gamelib/model_face_action.h"

#include "app/app.h"
#include "app/task.h"
#include "gamelib/model.h"

namespace Tavimora::Gamelib {

namespace {

constexpr const char* kHead = "Bip01Head";
constexpr const char* kLeftEye = "eye_L1";
constexpr const char* kRightEye = "eye_R1";
// Shift of an eye node for a direction component of 1: with d.y = 0.25 and k = 0.5 the left eye
// gets 80 * 0.25 * 0.5 = 10 and the right eye -10.
constexpr float kEyeShift = 80.0f;
// The head turns back when the target leaves this cone around its facing (cosine, about 41 degrees).
constexpr float kFacingCone = 0.75f;
constexpr unsigned kTurnBackMs = 600;
constexpr unsigned kRefocusMs = 500;

Korvo::Vector4D ToVector4(const Korvo::Vector3D& v) { return {v.x, v.y, v.z, 0.0f}; }
Korvo::Vector3D ToVector3(const Korvo::Vector4D& v) { return {v.x, v.y, v.z}; }

// The camera position of the top task, or the origin when there is no task.
Korvo::Vector3D CameraPosition(CApp* app) {
    CTask* task = app ? app->GetTopTask() : nullptr;
    return task ? task->GetCameraPosition() : Korvo::Vector3D();
}

}  // namespace

CModelFaceAction::CModelFaceAction(CModel* model) : CAppObject(model ? model->GetApp() : nullptr), model_(model) {}

// Prepares a ramp from the present weight without starting it: a start time of 0 is what
// StartWhenDue takes as not yet started.
void CModelFaceAction::Setup(unsigned duration, float target, int easing, unsigned delay) {
    registered_ = GetTime();
    tween_.Init(duration, registered_, easing, 0);
    tween_.SetStartTime(0);
    tween_.SetFrom(weight_);
    tween_.SetTo(target);
    delay_ = delay;
}

void CModelFaceAction::SetupNamed(const std::string& name, unsigned duration, float target, int easing,
                                  unsigned delay) {
    effect_ = name;
    Setup(duration, target, easing, delay);
}

// Starts a queued action at once, without regard to delay_, and renews registered_ so that the
// next action's time counts from this moment.
void CModelFaceAction::Activate() {
    registered_ = GetTime();
    weight_ = *tween_.GetFrom();
    tween_.SetStartTime(registered_);
    tween_.SetPlaying(1);
}

int CModelFaceAction::StartWhenDue() {
    const unsigned now = GetTime();
    // Strictly greater: registered at 5000 with a delay of 300, the tween starts at 5301 or later.
    // The start-time test keeps a finished tween from being started again.
    if (now - registered_ > delay_ && !tween_.IsPlaying() && tween_.GetStartTime() == 0) {
        tween_.SetStartTime(now);
        tween_.SetPlaying(1);
    }
    return tween_.IsPlaying();
}

void CModelFaceAction::UpdateWeight() {
    if (StartWhenDue()) {
        tween_.Update();
        weight_ = *tween_.GetCurrent();
    }
}

void CModelFaceEffect::Apply() {
    UpdateWeight();
    if (weight_ == 0.0f) return;
    Korvo::ISceneModel* scene = model_->GetSceneModel();
    if (!scene) return;
    scene->SetTextureEffect("head_mouth", effect_.c_str(), weight_);
    scene->SetTextureEffect("head_eye", effect_.c_str(), weight_);
}

void CModelFocusEye::Apply() {
    Korvo::ISceneModel* scene = model_->GetSceneModel();
    if (!scene) return;
    Korvo::ISceneNode* head = scene->FindNode(kHead);
    Korvo::ISceneNode* left = scene->FindNode(kLeftEye);
    Korvo::ISceneNode* right = scene->FindNode(kRightEye);
    if (!head || (!left && !right)) return;
    UpdateWeight();
    if (weight_ == 0.0f) return;
    const Korvo::Matrix4x4 headMatrix = head->GetMatrix();
    Korvo::Vector4D d = ToVector4(CameraPosition(GetApp()) - headMatrix.GetPosition());
    Korvo::Matrix4x4 basis;
    // The head bone's up axis serves as front here, the same axis that CModelFocusFace aims at its
    // target.
    basis.SetUp(headMatrix.GetRight());
    basis.SetRight(headMatrix.GetFront());
    basis.SetFront(headMatrix.GetUp());
    d = d.Transform(basis).Normalize();
    const float k = model_->GetFocusEyeRate() * weight_;
    if (left) {
        Korvo::Matrix4x4 shift;
        shift.m[3][1] = kEyeShift * d.y * k;
        shift.m[3][2] = -kEyeShift * d.x * k;
        left->SetMatrix(shift * left->GetMatrix(), Korvo::Matrix4x4());
    }
    if (right) {
        Korvo::Matrix4x4 shift;
        shift.m[3][1] = -kEyeShift * d.y * k;
        shift.m[3][2] = kEyeShift * d.x * k;
        right->SetMatrix(shift * right->GetMatrix(), Korvo::Matrix4x4());
    }
}

void CModelFocusFace::Apply() {
    Korvo::ISceneModel* scene = model_->GetSceneModel();
    Korvo::ISceneNode* head = scene ? scene->FindNode(kHead) : nullptr;
    if (!head) return;
    UpdateWeight();
    const Korvo::Matrix4x4 e = head->GetMatrix();
    const Korvo::Vector3D target = lookAt_ ? target_ : CameraPosition(GetApp());
    const Korvo::Vector4D t = ToVector4(target - e.GetPosition()).Normalize();
    Korvo::Vector3D up = e.GetUp();
    up.y = -up.y;
    const Korvo::Vector4D u = ToVector4(up).Normalize();
    const float c = t.Dot(u);
    if (weight_ != 0.0f) {
        const Korvo::Vector4D m(t.x, t.y, t.z, 0.0f);
        // l is perpendicular to the head's right axis and the target direction; h is then that
        // right axis without its part along m, so the head keeps its roll while its up axis points
        // at the target.
        const Korvo::Vector4D l = ToVector4(e.GetRight()).Cross(m).Normalize();
        const Korvo::Vector4D h = m.Cross(l).Normalize();
        Korvo::Matrix4x4 d;
        d.SetRight(ToVector3(h));
        d.SetUp(ToVector3(m));
        d.SetFront(-ToVector3(l));
        d = e.GetScale() * d;
        const float k = model_->GetFocusFaceRate() * weight_;
        d = e * (1.0f - k) + d * k;
        // The blend also mixes the translation row, which d does not carry, so the head's position
        // is put back.
        d.SetPosition(e.GetPosition());
        head->SetMatrix(d, Korvo::Matrix4x4());
        // Setup starts from the present weight and makes the target 0, so this test fails on later
        // frames and the ramp back is not restarted.
        if (c < kFacingCone && *tween_.GetTo() >= 1.0f) Setup(kTurnBackMs, 0.0f, 0, 0);
    } else if (autoReturn_ && c > kFacingCone && !tween_.IsPlaying()) {
        Setup(kRefocusMs, *tween_.GetTo(), 0, 0);
    }
}

// --- the manager --------------------------------------------------------------------------------------

void CModelFaceActionManager::Reset() {
    for (int s = 0; s < 3; ++s) Clear(s);
}

// lastWeight is kept, because Add starts the next chain from it.
void CModelFaceActionManager::Clear(int sequence) {
    Sequence& s = sequences_[sequence];
    for (CModelFaceAction* action : s.actions) action->Release();
    s.actions.clear();
    s.startTimes.clear();
    s.index = 0;
}

void CModelFaceActionManager::Add(int sequence, CModelFaceAction* action, int startTime) {
    Sequence& s = sequences_[sequence];
    // Replaces the start taken in Setup: behind an action ramping to 0.6 the new one starts at
    // 0.6, in an empty sequence at the weight last shown.
    const float from = s.actions.empty() ? s.lastWeight : *s.actions.back()->Tween().GetTo();
    action->Tween().SetFrom(from);
    action->Tween().SetCurrent(from);
    action->SetWeight(from);
    s.actions.push_back(action);
    s.startTimes.push_back(startTime);
}

void CModelFaceActionManager::Update() {
    for (Sequence& s : sequences_) {
        if (s.actions.empty() || s.index + 1 >= s.actions.size()) continue;
        const int t = s.startTimes[s.index + 1];
        CModelFaceAction* current = s.actions[s.index];
        const unsigned now = current->GetTime();
        // Time counts from the current action's registration: activated at 10000 with 1500 given
        // for the next, the change comes at 11501 or later. For -1 the cast gives 4294967295,
        // which the elapsed time cannot exceed, so the tween test alone decides.
        if ((t < 0 && !current->Tween().IsPlaying()) || now - current->GetRegistered() > unsigned(t)) {
            ++s.index;
            s.actions[s.index]->Activate();
        }
    }
    for (Sequence& s : sequences_) {
        if (s.index >= s.actions.size()) continue;
        s.actions[s.index]->Apply();
        s.lastWeight = s.actions[s.index]->GetWeight();
    }
}

}  // namespace Tavimora::Gamelib
