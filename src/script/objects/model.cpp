/*
 * Lets the story script load, dress, animate and place one scene model through a Gamelib::CModel.
 * Most script calls take the call lock and pass their arguments on, while placement calls start
 * one of three tweens. Update advances the tweens and the spin, builds the world matrix from them
 * and hands it to the model. The scene model to be drawn is held with a separate reference, which
 * has to be renewed whenever the model gets a new one, as after LoadModel or Remake. IsBusy keeps
 * the script waiting for tweens and motions.
 */
#include "script/objects/model.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "script/objects/script_args.h"

namespace Tavimora::SquirrelBind {

namespace {

constexpr int kAllKinds = 15;
constexpr int kExtraKind = 9;

using Point = Korvo::Point3D<float>;

Gamelib::CModel* HeroineModel(CApp* app) {
    CAppModel* heroine = app ? app->GetModel() : nullptr;
    return heroine ? heroine->GetModel() : nullptr;
}

}  // namespace

// --- spin ------------------------------------------------------------------------------------------------

void Model::CSpin::Start(float x, float y, float z) {
    // The angles start again from 0, so the turn gathered by an earlier spin is dropped. Starting
    // with three zero speeds therefore ends a spin and takes its turn away.
    angleX_ = angleY_ = angleZ_ = 0.0f;
    speedX_ = x;
    speedY_ = y;
    speedZ_ = z;
    paused_ = 0;
    active_ = 1;
}

void Model::CSpin::Advance() {
    if (!active_ || paused_) return;
    angleX_ += speedX_;
    angleY_ += speedY_;
    angleZ_ += speedZ_;
}

// --- construction -----------------------------------------------------------------------------------------

Model::Model(CApp* app, const std::string& name) : SqrlObject(GetHostVM(app)), CTaskObject(app, name) {
    // Scale has to start at 1, as a scale of 0 would shrink the model to a point until the script
    // sets one.
    scale_.SetCurrent({1, 1, 1});
    scale_.SetFrom({1, 1, 1});
    heroine_ = name == kHeroineName ? 1 : 0;
    // The shared model gets a reference of its own, so the destructor can release model_ the same
    // way in both branches. If the application has no heroine model, the object makes its own
    // model, although heroine_ stays 1.
    if (Gamelib::CModel* shared = heroine_ ? HeroineModel(app) : nullptr) {
        shared->AddRef();
        model_ = shared;
    } else {
        model_ = new Gamelib::CModel(app, name);
    }
}

Model::~Model() {
    holder_.Release();
    SafeRelease(model_);
}

void Model::HoldSceneModel(Korvo::ISceneModel* scene) {
    // The old reference goes before the new one is taken, and both can be the same scene model.
    // The caller's CModel must therefore keep `scene` alive during the call. Null leaves the
    // holder empty.
    holder_.Release();
    if (scene) scene->AddRef();
    holder_.Set(scene);
}

std::string Model::MotionName(const char* file) const {
    std::string name;
    // Layer, speed and loop calls use the name found here, while LoadMotion and EraseMotion pass
    // on the script's text as it is.
    model_->GetMotionName(Text(file), name);
    return name;
}

// --- models, meshes, costume ------------------------------------------------------------------------------

int Model::LoadModel(const char* file) {
    LockedCall call(*this);
    // A failed load returns before Setup and before the holder is touched, so the scene model held
    // so far stays in place.
    if (model_->LoadModel(Text(file), heroine_) < 0) {
        std::fprintf(stderr, "Model.LoadModel: %s cannot be loaded\n", Os::ConsoleText(Text(file)).c_str());
        return -1;
    }
    model_->Setup();
    // Read only after Setup, so that the holder gets the scene model that is current once the load
    // is finished.
    HoldSceneModel(model_->GetSceneModel());
    return 0;
}

int Model::LoadEmotion(const char* file) {
    LockedCall call(*this);
    if (model_->LoadModel(Text(file), 0) < 0) {
        std::fprintf(stderr, "Model.LoadEmotion: %s cannot be loaded\n", Os::ConsoleText(Text(file)).c_str());
        return 0;
    }
    CTaskObject* heroine = GetTask() ? GetTask()->FindObject(kHeroineName) : nullptr;
    if (heroine) {
        const Korvo::Vector3D at = heroine->GetPosition();
        // A time of 0 makes StartTween put the model at the heroine's place at once. The place is
        // copied a single time; the model does not follow her afterwards.
        StartTween(position_, 0, {at.x, at.y, at.z}, 0, 0);
    }
    return 0;
}

void Model::LoadMotion(const char* file) {
    LockedCall call(*this);
    model_->LoadMotion(Text(file));
}

void Model::LoadMesh(const char* file, int /*flag*/) {
    LockedCall call(*this);
    model_->LoadMesh(Text(file));
    model_->SetMeshVisible(Text(file), 1);
}

void Model::SetMeshVisible(const char* mesh, int visible) {
    LockedCall call(*this);
    model_->SetMeshVisible(Text(mesh), visible);
}

void Model::EraseMesh(const char* mesh) {
    LockedCall call(*this);
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    // Meshes of the heroine are erased through CAppModel, which also manages her costume. Without
    // it the call goes straight to the model.
    if (model_->IsHeroine() && heroine) {
        heroine->EraseMesh(Text(mesh));
    } else {
        model_->EraseMesh(Text(mesh));
    }
}

void Model::AttachCoordinate(const char* key, const char* file, int /*flag*/) {
    LockedCall call(*this);
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    // Costume parts exist only for the heroine; on any other model the call does nothing.
    if (model_->IsHeroine() && heroine) heroine->AttachCoordinate(Text(key), Text(file));
}

void Model::RemoveCoordinate(int kind) {
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    // Kinds outside 1 to 15 are ignored, so 0 or 16 changes nothing.
    if (model_->IsHeroine() && heroine && kind >= 1 && kind <= kAllKinds) heroine->RemoveCoordinate(kind);
}

void Model::RemoveExtraCoordinate() {
    LockedCall call(*this);
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    if (model_->IsHeroine() && heroine) heroine->RemoveCoordinate(kExtraKind);
}

void Model::Remake() {
    LockedCall call(*this);
    // Dropped before the rebuild so that this object does not keep the old scene model alive
    // through it.
    holder_.Release();
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    if (model_->IsHeroine() && heroine) {
        heroine->Remake();
        // The model is asked for again after the rebuild instead of relying on an earlier pointer.
        // If there is none, the holder stays empty.
        Gamelib::CModel* now = heroine->GetModel();
        HoldSceneModel(now ? now->GetSceneModel() : nullptr);
    } else {
        model_->Setup();
        HoldSceneModel(model_->GetSceneModel());
    }
}

// --- motions ----------------------------------------------------------------------------------------------

void Model::EraseMotion(const char* file) {
    LockedCall call(*this);
    model_->EraseMotion(Text(file));
}

void Model::SetMotion(const char* file) { SetLayerMotion(Gamelib::CModel::kMainLayer, file); }

void Model::AddMotion(const char* file, int wait) { AddLayerMotion(Gamelib::CModel::kMainLayer, file, wait); }

void Model::ApplySkipRule() {
    // Outside skip mode nothing is changed and the queued motion comes in by its normal course.
    if (!IsSkipping(GetAppState())) return;
    // A model without a scene instance has no motion time to put back.
    if (Korvo::ISceneModel* scene = model_->GetSceneModel()) scene->SetMotionOffset(0.0f);
    model_->SwitchMotion(0);
}

void Model::SetLayerMotion(int layer, const char* file) {
    LockedCall call(*this);
    model_->SetLayerMotion(static_cast<unsigned>(layer), MotionName(file));
    // Has to follow the line above, because it switches to the motion that was just queued.
    ApplySkipRule();
}

void Model::AddLayerMotion(int layer, const char* file, int wait) {
    LockedCall call(*this);
    model_->AddLayerMotion(static_cast<unsigned>(layer), MotionName(file), wait);
    ApplySkipRule();
}

void Model::SetMotionSpeed(const char* file, int speed) {
    LockedCall call(*this);
    // A negative speed counts as 0; cast directly to a 32-bit unsigned, -1 would become
    // 4294967295.
    model_->SetMotionSpeed(MotionName(file), static_cast<unsigned>(speed < 0 ? 0 : speed));
}

void Model::SetMotionLoop(const char* file, int loop) {
    LockedCall call(*this);
    model_->SetMotionLoop(MotionName(file), loop);
}

// --- faces ------------------------------------------------------------------------------------------------

void Model::InitFace(const char* eyes, const char* mouth) {
    LockedCall call(*this);
    model_->InitFace(Text(eyes), Text(mouth));
}

void Model::MakeFace(const char* face, const char* eyes, const char* eyesClosed, const char* mouthOpen,
                     const char* mouth) {
    LockedCall call(*this);
    model_->MakeFace(Text(face), Text(eyes), Text(eyesClosed), Text(mouthOpen), Text(mouth));
}

void Model::SetFace(const char* face) {
    LockedCall call(*this);
    model_->SetFace(Text(face));
}

void Model::AddFace(const char* face, int ms) {
    LockedCall call(*this);
    model_->AddFace(Text(face), ms);
}

void Model::SetChangeFaceSpeed(const char* face, int ms) {
    LockedCall call(*this);
    model_->SetChangeFaceSpeed(Text(face), Milliseconds(ms));
}

void Model::FaceEffect(const char* name, int ms, float weight, int easing, int delay) {
    LockedCall call(*this);
    model_->FaceEffect(Text(name), Milliseconds(ms), weight, easing, Milliseconds(delay));
}

void Model::AddFaceEffect(const char* name, int ms, float weight, int easing, int time) {
    LockedCall call(*this);
    // Only the duration goes through Milliseconds. The last argument is handed on as the script
    // gave it, unlike the delay of FaceEffect; AddFocusFace and AddFocusEye follow the same rule.
    model_->AddFaceEffect(Text(name), Milliseconds(ms), weight, easing, time);
}

void Model::AnimColorUV(const char* mesh, const char* texture, float u, float v) {
    model_->AnimColorUV(Text(mesh), Text(texture), {u, v});
}

void Model::AnimBumpUV(const char* mesh, const char* texture, float u, float v) {
    model_->AnimBumpUV(Text(mesh), Text(texture), {u, v});
}

void Model::FocusFace(int ms, float weight, int easing, int autoReturn, int delay) {
    LockedCall call(*this);
    model_->FocusFace(Milliseconds(ms), weight, easing, autoReturn, Milliseconds(delay));
}

void Model::AddFocusFace(int ms, float weight, int easing, int autoReturn, int time) {
    LockedCall call(*this);
    model_->AddFocusFace(Milliseconds(ms), weight, easing, autoReturn, time);
}

void Model::FocusEye(int ms, float weight, int easing, int delay) {
    LockedCall call(*this);
    model_->FocusEye(Milliseconds(ms), weight, easing, Milliseconds(delay));
}

void Model::AddFocusEye(int ms, float weight, int easing, int time) {
    LockedCall call(*this);
    model_->AddFocusEye(Milliseconds(ms), weight, easing, time);
}

void Model::FaceLookAt(float x, float y, float z) {
    LockedCall call(*this);
    model_->FaceLookAt(x, y, z);
}

void Model::SetDiffuse(float r, float g, float b) { model_->SetDiffuse(r, g, b); }

// --- placement --------------------------------------------------------------------------------------------

void Model::StartTween(Gamelib::CAction<Point>& tween, int ms, const Point& to, int easing, int wait) {
    const unsigned full = Milliseconds(ms);
    // Skip mode divides the time by 32: 640 ms become 20 ms, and anything below 32 ms becomes 0
    // and takes the immediate path below.
    const unsigned d = IsSkipping(GetAppState()) ? full >> 5 : full;
    tween.Init(d, GetCallTime(), easing, wait);
    // The tween starts from wherever the value is now, so a new call can take over a running one
    // without a jump.
    tween.SetFrom(*tween.GetCurrent());
    tween.SetTo(to);
    tween.SetPlaying(1);
    // With no time to run, the target is set directly, and Update brings it into the model's world
    // matrix before this call returns. That extra Update also moves the spin on by one step.
    if (d == 0) {
        tween.SetCurrent(to);
        Update();
        model_->SwitchMotion(0);
    }
}

void Model::Move(int ms, float x, float y, float z, int easing, int wait) {
    LockedCall call(*this);
    StartTween(position_, ms, {x, y, z}, easing, wait);
}

void Model::Scale(int ms, float x, float y, float z, int easing, int wait) {
    LockedCall call(*this);
    StartTween(scale_, ms, {x, y, z}, easing, wait);
}

void Model::Rotate(int ms, float x, float y, float z, int easing, int wait) {
    LockedCall call(*this);
    StartTween(rotation_, ms, {x, y, z}, easing, wait);
}

void Model::SetPositionXYZ(float x, float y, float z) {
    LockedCall call(*this);
    SetPosition(x, y, z);
    // The drawn place is the object's own tween, so it goes there too.
    position_.SetPlaying(0);
    position_.SetFrom({x, y, z});
    position_.SetCurrent({x, y, z});
}

void Model::WaitMotion() {
    LockedCall call(*this);
    // Only raises a flag; the waiting itself happens in IsBusy, which also takes the flag down.
    waitMotion_ = 1;
}

void Model::SwitchMotion() {
    LockedCall call(*this);
    model_->SwitchMotion(0);
}

void Model::Spin(float x, float y, float z, int /*unused*/) {
    LockedCall call(*this);
    spin_.Start(x, y, z);
}

// --- task-object part -------------------------------------------------------------------------------------

int Model::IsBusy() {
    // With no motion at all there is nothing to wait for.
    const int waiting = waitMotion_ && !model_->IsMotionIdle() && !model_->IsMotionEnd(0);
    // The flag serves for one wait: once the motion has ended, later motions do not hold the
    // script until WaitMotion is called again.
    if (!waiting) waitMotion_ = 0;
    // Tweens hold the script only if they were started with a wait, so a plain Move runs on beside
    // the story.
    return (waiting || position_.IsWaitPlaying() || rotation_.IsWaitPlaying() || scale_.IsWaitPlaying()) ? 1 : 0;
}

int Model::Update() {
    // The tweens and the spin are advanced before their values are read, so the matrix below shows
    // this update's state and not the last one's.
    scale_.Update();
    rotation_.Update();
    position_.Update();
    spin_.Advance();
    const Point& p = *position_.GetCurrent();
    const Point& s = *scale_.GetCurrent();
    const Point& r = *rotation_.GetCurrent();
    // Spin angles are added to those of the rotation tween, which they leave unchanged. A rotation
    // of 0.5 and 20 updates at a speed of 0.05 make 1.5 radians, about 86 degrees.
    const Point spin = spin_.GetAngles();
    translation_ = Korvo::Matrix4x4::Translation(p.x, p.y, p.z);
    matrixA_ = Korvo::Matrix4x4::Scaling(s.x, s.y, s.z);
    // Script angles are radians; the engine's rotations take degrees.
    const Korvo::Matrix4x4 rx = Korvo::Matrix4x4::RotationX((r.x + spin.x) * kDegreesPerRadian);
    const Korvo::Matrix4x4 ry = Korvo::Matrix4x4::RotationY((r.y + spin.y) * kDegreesPerRadian);
    const Korvo::Matrix4x4 rz = Korvo::Matrix4x4::RotationZ((r.z + spin.z) * kDegreesPerRadian);
    // Matrix products cannot be reordered freely: the model is scaled, turned about Z, X and Y,
    // and moved last. With the translation ahead of the turns, it would swing around the scene's
    // origin instead of turning in place.
    world_ = matrixA_ * rz * rx * ry * translation_;
    model_->Update(world_);
    return 0;
}

int Model::PreRender() {
    // Only this pass is drawn from here. Render does nothing, and the scene model is handed out
    // through GetSceneObject.
    model_->RenderPass(1);
    return 0;
}

Gamelib::CSceneObject* Model::GetSceneObject() {
    // A model that is not the heroine needs no check, as its holder is renewed by this object's
    // own LoadModel and Remake.
    if (!model_->IsHeroine()) return &holder_;
    // The heroine may have been rebuilt by another screen: draw her current scene model.
    Gamelib::CModel* heroine = HeroineModel(GetApp());
    Korvo::ISceneModel* current = heroine ? heroine->GetSceneModel() : nullptr;
    // Comparing the pointers first means that references are released and taken only when her
    // scene model has really changed.
    if (holder_.Get() != current) HoldSceneModel(model_->GetSceneModel());
    // The result points to a member, so it is valid only as long as this object lives.
    return &holder_;
}

}  // namespace Tavimora::SquirrelBind
