#include "scene/camera.h"

#include <cstdio>

namespace Korvo::Engine {

Camera::Camera(Scene* scene) : scene_(scene) { scene_->AddRef(); }

Camera::~Camera() { scene_->Release(); }

void Camera::SetProjection(float fovRadians, float nearZ, float farZ) {
    fov_ = fovRadians;
    nearZ_ = nearZ;
    farZ_ = farZ;
}

void Camera::SetLookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up) {
    eye_ = eye;
    target_ = target;
    up_ = up;
}

void Camera::Update() {
    // A degenerate request (eye on the target, no field of view, near beyond far) would give a matrix of
    // NaNs; the previous matrices stay instead.
    const bool viewOk = !(eye_ == target_) && up_.Length() > 0.0f;
    const bool projectionOk = fov_ > 0.0f && fov_ < 3.14159f && nearZ_ > 0.0f && farZ_ > nearZ_;
    if (viewOk) {
        view_ = Matrix4x4::LookAtLH(eye_, target_, up_);
    } else if (!reported_) {
        std::fprintf(stderr, "scene: camera look-at ignored (the eye is on the target or there is no up)\n");
    }
    if (projectionOk) {
        projection_ = Matrix4x4::PerspectiveFovLH(fov_, kAspect, nearZ_, farZ_);
    } else if (!reported_) {
        std::fprintf(stderr, "scene: camera projection ignored (fov %g, near %g, far %g)\n", fov_, nearZ_, farZ_);
    }
    // Once per camera: a task repeats its camera every frame.
    reported_ = reported_ || !viewOk || !projectionOk;
    scene_->SetCurrentCamera(view_, projection_);
}

}  // namespace Korvo::Engine
