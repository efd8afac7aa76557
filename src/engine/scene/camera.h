// ICamera: projection and look-at are stored by their setters and applied by Update, which also makes the
// camera the scene's current one.
#pragma once

#include "common/ref_counted.h"
#include "korvo/graphics.h"
#include "scene/scene.h"

namespace Korvo::Engine {

class Camera final : public RefCounted<ICamera> {
public:
    // Holds a reference to the scene, so the scene outlives its cameras.
    explicit Camera(Scene* scene);

    void SetProjection(float fovRadians, float nearZ, float farZ) override;
    void SetLookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up) override;
    void Update() override;
    Matrix4x4 GetView() override { return view_; }
    Matrix4x4 GetProjection() override { return projection_; }
    Matrix4x4 GetCameraMatrix() override { return view_.Inverse(); }

    // The screen is always 16:9, whatever the window.
    static constexpr float kAspect = 16.0f / 9.0f;

private:
    ~Camera() override;

    Scene* scene_;
    // Requested values, applied at Update. The defaults are the game's own camera defaults.
    float fov_ = 0.34906587f;
    float nearZ_ = 1.0f;
    float farZ_ = 500.0f;
    Vector3D eye_{0.0f, 0.0f, 0.0f};
    Vector3D target_{0.0f, 0.0f, 1.0f};
    Vector3D up_{0.0f, 1.0f, 0.0f};
    // Applied matrices (identity until the first Update).
    Matrix4x4 view_;
    Matrix4x4 projection_;
    bool reported_ = false;
};

}  // namespace Korvo::Engine
