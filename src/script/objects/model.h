// "Model": a 3-D model of the adventure scene that the story script places and animates. The object named
// "LUMIRA" shares the application's heroine; any other name loads a model of its own. Position, rotation
// (radians) and scale are three tweens of the object; a spin turns it on top of its rotation every update.
#pragma once

#include <string>

#include "app/task.h"
#include "gamelib/action.h"
#include "gamelib/scene_object.h"
#include "korvo/korvo.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora::Gamelib {
class CModel;
}

namespace Tavimora::SquirrelBind {

class Model : public SqrlObject, public CTaskObject {
public:
    static constexpr const char* kHeroineName = "LUMIRA";

    // A continuous turn: each update adds the speeds (radians) to the angles, whatever the frame time.
    class CSpin {
    public:
        virtual ~CSpin() = default;
        void Start(float x, float y, float z);
        void Advance();
        Korvo::Point3D<float> GetAngles() const { return {angleX_, angleY_, angleZ_}; }
        int IsActive() const { return active_; }

    private:
        float angleX_ = 0, angleY_ = 0, angleZ_ = 0;
        float speedX_ = 0, speedY_ = 0, speedZ_ = 0;
        int active_ = 0;
        int paused_ = 0;
    };

    Model(CApp* app, const std::string& name);
    ~Model() override;

    static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<Model>(name, vm); }

    // Script methods: models, meshes and the heroine's costume.
    int LoadModel(const char* file);
    int LoadEmotion(const char* file);
    void LoadMotion(const char* file);
    void LoadMesh(const char* file, int flag);
    void SetMeshVisible(const char* mesh, int visible);
    void EraseMesh(const char* mesh);
    void AttachCoordinate(const char* key, const char* file, int flag);
    void RemoveCoordinate(int kind);
    void RemoveExtraCoordinate();
    void Remake();
    // Motions ("file" is a motion file or a bare motion name).
    void EraseMotion(const char* file);
    void SetMotion(const char* file);
    void AddMotion(const char* file, int wait);
    void SetLayerMotion(int layer, const char* file);
    void AddLayerMotion(int layer, const char* file, int wait);
    void SetMotionSpeed(const char* file, int speed);
    void SetMotionLoop(const char* file, int loop);
    // Faces.
    void InitFace(const char* eyes, const char* mouth);
    void MakeFace(const char* face, const char* eyes, const char* eyesClosed, const char* mouthOpen, const char* mouth);
    void SetFace(const char* face);
    void AddFace(const char* face, int ms);
    void SetChangeFaceSpeed(const char* face, int ms);
    void FaceEffect(const char* name, int ms, float weight, int easing, int delay);
    void AddFaceEffect(const char* name, int ms, float weight, int easing, int time);
    void AnimColorUV(const char* mesh, const char* texture, float u, float v);
    void AnimBumpUV(const char* mesh, const char* texture, float u, float v);
    // Tweens: ms, target, easing, wait (odd: the script waits for the end).
    void Move(int ms, float x, float y, float z, int easing, int wait);
    void Scale(int ms, float x, float y, float z, int easing, int wait);
    void Rotate(int ms, float x, float y, float z, int easing, int wait);
    // The rest.
    void SetPositionXYZ(float x, float y, float z);
    void SetPriorityValue(int priority) { SetPriority(priority); }
    void WaitMotion();
    void SwitchMotion();
    void Spin(float x, float y, float z, int unused);
    void FocusFace(int ms, float weight, int easing, int autoReturn, int delay);
    void AddFocusFace(int ms, float weight, int easing, int autoReturn, int time);
    void FocusEye(int ms, float weight, int easing, int delay);
    void AddFocusEye(int ms, float weight, int easing, int time);
    void FaceLookAt(float x, float y, float z);
    void SetEraseFlag(int flag) { SetErase(flag); }
    void SetDiffuse(float r, float g, float b);

    // Task-object part.
    int IsBusy() override;
    int Update() override;
    int PreRender() override;
    int Render() override { return 0; }
    Gamelib::CSceneObject* GetSceneObject() override;

    int IsHeroineObject() const { return heroine_; }
    Gamelib::CModel* GetModel() const { return model_; }
    Korvo::ISceneModel* GetHeldSceneModel() const { return holder_.Get(); }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetPositionTween() const { return position_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetRotationTween() const { return rotation_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetScaleTween() const { return scale_; }
    const CSpin& GetSpin() const { return spin_; }
    int GetWaitMotionFlag() const { return waitMotion_; }

private:
    void StartTween(Gamelib::CAction<Korvo::Point3D<float>>& tween, int ms, const Korvo::Point3D<float>& to,
                    int easing, int wait);
    // The holder takes the model's current scene model with a reference of its own.
    void HoldSceneModel(Korvo::ISceneModel* scene);
    // In skip mode a queued motion is put in place at once.
    void ApplySkipRule();
    std::string MotionName(const char* file) const;

    int heroine_ = 0;
    Gamelib::CModel* model_ = nullptr;
    Gamelib::CGameSceneObject<Korvo::ISceneModel> holder_;
    int waitMotion_ = 0;
    Gamelib::CAction<Korvo::Point3D<float>> scale_;
    Gamelib::CAction<Korvo::Point3D<float>> rotation_;
    Gamelib::CAction<Korvo::Point3D<float>> position_;
    CSpin spin_;
};

}  // namespace Tavimora::SquirrelBind
