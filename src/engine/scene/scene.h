// IScene: the single 3-D scene of the graphics device. Scene objects are queued and drawn with the current
// camera in a pass between Begin and End; the camera whose Update ran last is the current one.
#pragma once

#include "common/ref_counted.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class Scene final : public RefCounted<IScene> {
public:
    Scene() = default;

    ICamera* CreateCamera() override;
    void Begin() override;
    int Render() override;
    void End() override;
    void SetMarkWindow(int on) override { markWindow_ = on; }
    void GetSceneState(CSceneStateDesc& desc) override { desc = state_; }
    void SetSceneState(const CSceneStateDesc& desc) override { state_ = desc; }
    int ApplySceneState() override;

    // Called by ICamera::Update: the camera's matrices become the scene's.
    void SetCurrentCamera(const Matrix4x4& view, const Matrix4x4& projection);
    bool HasCamera() const { return hasCamera_; }
    const Matrix4x4& View() const { return view_; }
    const Matrix4x4& Projection() const { return projection_; }
    int MarkWindow() const { return markWindow_; }
    bool InPass() const { return inPass_; }
    const CSceneStateDesc& AppliedState() const { return applied_; }

private:
    ~Scene() override = default;

    bool hasCamera_ = false;
    Matrix4x4 view_;
    Matrix4x4 projection_;
    int markWindow_ = 0;
    bool inPass_ = false;
    CSceneStateDesc state_;
    CSceneStateDesc applied_;
};

}  // namespace Korvo::Engine
