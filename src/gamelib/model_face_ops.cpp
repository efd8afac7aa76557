// CModel: the face operations the scripts and the heroine's impressions call.
#include "app/app.h"
#include "gamelib/model.h"
#include "gamelib/model_face.h"
#include "gamelib/model_face_action.h"

namespace Tavimora::Gamelib {

namespace {
constexpr float kFramesPerSecond = 60.0f;
// A look-at turns the head fully (scaled by the face-focus rate).
constexpr float kLookAtWeight = 1.0f;
}  // namespace

void CModel::InitFace(const std::string& eyeChannel, const std::string& mouthChannel) {
    if (face_) face_->SetChannels(eyeChannel, mouthChannel);
}

void CModel::MakeFace(const std::string& face, const std::string& eyes, const std::string& eyesClosed,
                      const std::string& mouthOpen, const std::string& mouth) {
    // The record takes its strings in another order than the parameters: closed eyes before eyes,
    // mouth before open mouth. All are strings, so a swap would compile unnoticed.
    if (face_) face_->Define(face, FaceRecord{eyesClosed, eyes, mouth, mouthOpen, CModelFace::kDefaultSpeed});
}

void CModel::SetChangeFaceSpeed(const std::string& face, unsigned ms) {
    if (!face_) return;
    // Per-frame increment that completes the change in ms at 60 frames a second; 0 ms completes it at once.
    const float frames = float(ms) / 1000.0f * kFramesPerSecond;
    // For 200 ms that is 12 frames and 1/12, about 0.083, per frame; the test keeps 0 ms from
    // dividing by zero.
    face_->SetSpeed(face, frames > 0.0f ? 1.0f / frames : 1.0f);
}

void CModel::SetFace(const std::string& face) {
    if (!face_) return;
    // Clearing first keeps faces queued earlier from replacing this one when their turn comes.
    face_->Queue().Clear();
    face_->ChangeTo(face, GetTime());
}

int CModel::AddFace(const std::string& face, int ms) { return face_ ? face_->Queue().Add(face, ms) : 0; }

void CModel::FocusFace(unsigned duration, float weight, int easing, int autoReturn, unsigned delay) {
    auto* action = new CModelFocusFace(this);
    action->SetLookAt(0, {});
    action->Setup(duration, weight, easing, delay);
    action->SetAutoReturn(autoReturn);
    // The old chain has to go before the new action is added, or the new one would be released
    // with it. The weight last shown outlives the clearing and becomes the new start, so the head
    // moves on from where it is.
    faceActions_->ClearFaceFocus();
    faceActions_->AddFaceFocus(action, 0);
}

// Appends to the chain instead of replacing it. The time is the wait after the previous action's
// registration, or negative to go by its tween, and is not read for the first action of a
// sequence.
void CModel::AddFocusFace(unsigned duration, float weight, int easing, int autoReturn, int time) {
    auto* action = new CModelFocusFace(this);
    action->Setup(duration, weight, easing, 0);
    action->SetAutoReturn(autoReturn);
    faceActions_->AddFaceFocus(action, time);
}

void CModel::FocusEye(unsigned duration, float weight, int easing, unsigned delay) {
    auto* action = new CModelFocusEye(this);
    action->Setup(duration, weight, easing, delay);
    faceActions_->ClearEyeFocus();
    faceActions_->AddEyeFocus(action, 0);
}

void CModel::AddFocusEye(unsigned duration, float weight, int easing, int time) {
    auto* action = new CModelFocusEye(this);
    action->Setup(duration, weight, easing, 0);
    faceActions_->AddEyeFocus(action, time);
}

void CModel::FaceLookAt(float x, float y, float z) {
    auto* action = new CModelFocusFace(this);
    action->SetLookAt(1, {x, y, z});
    // Sets the weight to reach; AddFaceFocus supplies the start, so taking over from a camera
    // focus at 0.4 begins at 0.4.
    action->Tween().SetTo(kLookAtWeight);
    faceActions_->ClearFaceFocus();
    faceActions_->AddFaceFocus(action, 0);
}

void CModel::FaceEffect(const std::string& effect, unsigned duration, float weight, int easing, unsigned delay) {
    auto* action = new CModelFaceEffect(this);
    action->SetupNamed(effect, duration, weight, easing, delay);
    faceActions_->ClearEffects();
    faceActions_->AddEffect(action, 0);
}

// Each action carries its own effect name, so a chain can go from one effect to another. The start
// weight is the previous action's target, whichever effect that one had.
void CModel::AddFaceEffect(const std::string& effect, unsigned duration, float weight, int easing, int time) {
    auto* action = new CModelFaceEffect(this);
    action->SetupNamed(effect, duration, weight, easing, 0);
    faceActions_->AddEffect(action, time);
}

}  // namespace Tavimora::Gamelib
