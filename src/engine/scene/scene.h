// IScene: the single 3-D scene of the graphics device. Scene objects are queued and drawn with the current
// camera in a pass between Begin and End; the camera whose Update ran last is the current one.
#pragma once

#include <memory>

#include "common/ref_counted.h"
#include "korvo/graphics.h"
#include "model/model_queue.h"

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
    ISceneModel* CreateSceneModel(IModel* model) override;
    IInterface* AddPhysics(IScenePhysics* physics) override;
    ISceneEntry* AddSceneSprite(ISceneSprite* sprite) override;
    Vector3D Unproject(float x, float y, float z) override;
    void SetLightPosition(const Vector4D& position) override { effects_.lightPosition = position; }
    void SetLightTarget(const Vector4D& target) override { effects_.lightTarget = target; }
    void SetBloom(float a, float b) override {
        effects_.bloom[0] = a;
        effects_.bloom[1] = b;
    }
    void SetBloomPower(float power) override { effects_.bloomPower = power; }
    void SetDepthOfField(float a, float b) override {
        effects_.depthOfField[0] = a;
        effects_.depthOfField[1] = b;
    }
    void SetToneMapping(float a, float b, float c) override {
        effects_.toneMapping[0] = a;
        effects_.toneMapping[1] = b;
        effects_.toneMapping[2] = c;
    }
    void SetSoftFocus(float a, float b) override {
        effects_.softFocus[0] = a;
        effects_.softFocus[1] = b;
    }

    // The light and post-effect values as last set. They are kept for the game and its tests; the
    // software renderer draws none of the effects.
    struct Effects {
        Vector4D lightPosition;
        Vector4D lightTarget;
        float bloom[2] = {0.0f, 0.0f};
        float bloomPower = 0.0f;
        float depthOfField[2] = {0.0f, 0.0f};
        float toneMapping[3] = {0.0f, 0.0f, 0.0f};
        float softFocus[2] = {0.0f, 0.0f};
    };
    const Effects& GetEffects() const { return effects_; }

    // Called by ICamera::Update: the camera's matrices become the scene's.
    void SetCurrentCamera(const Matrix4x4& view, const Matrix4x4& projection);
    bool HasCamera() const { return hasCamera_; }
    const Matrix4x4& View() const { return view_; }
    const Matrix4x4& Projection() const { return projection_; }
    int MarkWindow() const { return markWindow_; }
    bool InPass() const { return inPass_; }
    const CSceneStateDesc& AppliedState() const { return applied_; }

    // The virtual screen that Unproject reads points of.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 576;

private:
    ~Scene() override = default;

    bool hasCamera_ = false;
    Matrix4x4 view_;
    Matrix4x4 projection_;
    int markWindow_ = 0;
    bool inPass_ = false;
    CSceneStateDesc state_;
    CSceneStateDesc applied_;
    Effects effects_;
    // Scene models and sprites queued by Draw for the next Render (they point back at it weakly).
    std::shared_ptr<ModelQueue> models_ = std::make_shared<ModelQueue>();
};

}  // namespace Korvo::Engine
