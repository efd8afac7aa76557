/*
 * Holds one model, either its own or the application's heroine shared by reference count, and
 * moves it with four tweens: alpha, scale, rotation and position. Fade, Scale, Rotate and
 * SetPosition only set a tween going; an update method must then run each frame to advance it and
 * hand a world matrix to the model. UpdateTransform builds that matrix from the tweens, while
 * UpdateWithMatrix and UpdateAttached take it from the caller and return whether a tween still
 * moves. Alpha goes a separate way, through SendAlpha to the scene model.
 */
#include "fps/fps_model.h"

#include "app/app.h"
#include "app/task.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"

namespace Tavimora {

using Korvo::Matrix4x4;
using Korvo::Point3D;

namespace {

template <typename T>
void Tween(Gamelib::CAction<T>& tween, const T& target, unsigned duration, int easing) {
    // An eased change starts from the value reached so far, so a call in the middle of a tween
    // does not jump. With duration 0 both ends are the target, which makes it the current value at
    // once.
    if (duration > 0) {
        tween.Start(*tween.GetCurrent(), target, duration, 0, easing);
    } else {
        tween.Start(target, target, 0, 0, easing);
    }
}

}  // namespace

CFpsModel::CFpsModel(CApp* app) : CAppObject(app, "FpsModel") {
    alpha_.Start(1.0f, 1.0f, 0, 0, 0);
    scale_.Start({1, 1, 1}, {1, 1, 1}, 0, 0, 0);
    rotation_.Start({0, 0, 0}, {0, 0, 0}, 0, 0, 0);
    position_.Start({0, 0, 0}, {0, 0, 0}, 0, 0, 0);
}

CFpsModel::~CFpsModel() { SafeRelease(model_); }

int CFpsModel::Load(const std::string& file, int useHeroine) {
    CApp* app = GetApp();
    Gamelib::CModel* heroine = app && app->GetModel() ? app->GetModel()->GetModel() : nullptr;
    SafeRelease(model_);
    // The holder takes its own reference to the shared heroine because SafeRelease gives one back
    // later. Without a heroine the file is loaded even when useHeroine is set.
    if (useHeroine && heroine) {
        heroine->AddRef();
        model_ = heroine;
        return 0;
    }
    model_ = new Gamelib::CModel(app);
    return model_->LoadModel("media/3d/" + file, useHeroine) < 0 ? -1 : 0;
}

int CFpsModel::AttachModelData(Korvo::IModel* data) {
    SafeRelease(model_);
    model_ = new Gamelib::CModel(GetApp());
    model_->AttachModelData(data);
    return 0;
}

int CFpsModel::LoadMotion(const std::string& file) {
    if (!model_) return 0;
    return model_->LoadMotion("media/3d/" + file) < 0 ? -1 : 0;
}

void CFpsModel::SetMotion(const std::string& name, int loop) {
    if (!model_) return;
    model_->SetMotion(name);
    model_->SetMotionLoop(name, loop);
}

void CFpsModel::AddMotion(const std::string& name, int loop, int wait) {
    if (!model_) return;
    model_->AddMotion(name, wait);
    model_->SetMotionLoop(name, loop);
}

void CFpsModel::SwitchMotion() {
    if (model_) model_->SwitchMotion(0);
}

Korvo::ISceneModel* CFpsModel::GetSceneModel() const { return model_ ? model_->GetSceneModel() : nullptr; }

void CFpsModel::SendAlpha() {
    if (Korvo::ISceneModel* scene = GetSceneModel()) scene->SetAlpha(nullptr, nullptr, *alpha_.GetCurrent());
}

void CFpsModel::Fade(float alpha, unsigned duration, int relative, int easing) {
    Tween(alpha_, alpha + (relative ? *alpha_.GetCurrent() : 0.0f), duration, easing);
    // An instant fade is sent here, since the update methods send alpha only when its tween
    // reports movement.
    if (duration == 0) SendAlpha();
}

void CFpsModel::Scale(float x, float y, float z, unsigned duration, int relative, int easing) {
    Point3D<float> target(x, y, z);
    if (relative) target = target + *scale_.GetCurrent();
    Tween(scale_, target, duration, easing);
}

void CFpsModel::Rotate(float x, float y, float z, unsigned duration, int relative, int easing) {
    Point3D<float> target(x, y, z);
    if (relative) target = target + *rotation_.GetCurrent();
    Tween(rotation_, target, duration, easing);
}

void CFpsModel::SetPosition(float x, float y, float z) { position_.Start({x, y, z}, {x, y, z}, 0, 0, 0); }

void CFpsModel::SetBillboard(int flag) {
    billboard_ = flag;
    if (flag)
        if (Korvo::ISceneModel* scene = GetSceneModel()) scene->SetDrawMode(nullptr, nullptr, 9);
}

Matrix4x4 CFpsModel::CameraRotation() const {
    CApp* app = GetApp();
    CTask* task = app ? app->GetTopTask() : nullptr;
    Korvo::ICamera* camera = task ? task->GetCamera() : nullptr;
    Matrix4x4 m = camera ? camera->GetCameraMatrix() : Matrix4x4();
    m.SetPosition({0, 0, 0});
    return m;
}

void CFpsModel::UpdateTransform() {
    scale_.Update();
    rotation_.Update();
    position_.Update();
    if (!model_) return;
    const Point3D<float> s = *scale_.GetCurrent(), r = *rotation_.GetCurrent(), p = *position_.GetCurrent();
    // Scale comes first and translation last, so the object grows and turns about its own origin:
    // a point at x = 1 with scale 2, no rotation and position 5 lands at x = 7.
    Matrix4x4 world = Matrix4x4::Scaling(s.x, s.y, s.z) * Matrix4x4::RotationZ(r.z) * Matrix4x4::RotationX(r.x) *
                      Matrix4x4::RotationY(r.y) * Matrix4x4::Translation(p.x, p.y, p.z);
    if (billboard_) world = world * CameraRotation();
    model_->Update(world);
    if (alpha_.Update()) SendAlpha();
}

int CFpsModel::UpdateWithMatrix(const Matrix4x4& world) {
    // The single | advances all three tweens; || would stop at the first one still moving and hold
    // back the rest. Their values stay out of the matrix and are left for the caller to read.
    const int moving = scale_.Update() | rotation_.Update() | position_.Update();
    if (alpha_.Update()) SendAlpha();
    if (model_) model_->Update(billboard_ ? world * CameraRotation() : world);
    return moving;
}

int CFpsModel::UpdateAttached(const Matrix4x4& m1, const Matrix4x4& m2, const Matrix4x4& m3) {
    const int moving = scale_.Update() | rotation_.Update() | position_.Update();
    if (alpha_.Update()) SendAlpha();
    // The camera rotation goes in before m3, so m3 itself is not turned by the camera.
    if (model_) model_->Update(billboard_ ? m1 * m2 * CameraRotation() * m3 : m1 * m2 * m3);
    return moving;
}

void CFpsModel::Render() {
    if (model_ && *alpha_.GetCurrent() > 0.0f) model_->RenderPass(0);
}

}  // namespace Tavimora
