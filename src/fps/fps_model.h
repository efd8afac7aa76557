// CFpsModel: the holder of every 3-D object of a photo shoot (heroine, stage, targets, effects, camera
// flights, the target box) with its own fade, scale, rotation and position tweens and a camera-facing mode;
// MotionRecord: one entry of the shoot's motion lists.
#pragma once

#include <string>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"

namespace Tavimora {

namespace Gamelib {
class CModel;
}

struct MotionRecord {
    std::string file;
    std::string secondFile;
    std::string motionName;
    std::string secondMotionName;
    int value = 0;
    int value2 = 0;
};

class CFpsModel : public CAppObject {
public:
    explicit CFpsModel(CApp* app);
    ~CFpsModel() override;

    // 0, or -1 when the model file cannot be loaded. With `useHeroine` and a heroine present, the
    // application's heroine is shared instead.
    int Load(const std::string& file, int useHeroine);
    int AttachModelData(Korvo::IModel* data);
    int LoadMotion(const std::string& file);
    void SetMotion(const std::string& name, int loop);
    void AddMotion(const std::string& name, int loop, int wait);
    void SwitchMotion();

    void Fade(float alpha, unsigned duration, int relative, int easing);
    void Scale(float x, float y, float z, unsigned duration, int relative, int easing);
    void Rotate(float x, float y, float z, unsigned duration, int relative, int easing);
    void SetPosition(float x, float y, float z);
    void SetBillboard(int flag);

    void UpdateTransform();
    int UpdateWithMatrix(const Korvo::Matrix4x4& world);
    int UpdateAttached(const Korvo::Matrix4x4& m1, const Korvo::Matrix4x4& m2, const Korvo::Matrix4x4& m3);
    void Render();

    Gamelib::CModel* GetModel() const { return model_; }
    Korvo::ISceneModel* GetSceneModel() const;
    Korvo::Point3D<float> GetScale() const { return *scale_.GetCurrent(); }
    Korvo::Point3D<float> GetRotation() const { return *rotation_.GetCurrent(); }
    float GetAlpha() const { return *alpha_.GetCurrent(); }
    int IsFading() const { return alpha_.IsPlaying(); }
    int IsBillboard() const { return billboard_; }

private:
    // The top task's camera rotation (its matrix without the translation).
    Korvo::Matrix4x4 CameraRotation() const;
    void SendAlpha();

    int billboard_ = 0;
    Gamelib::CModel* model_ = nullptr;
    Gamelib::CAction<float> alpha_;
    Gamelib::CAction<Korvo::Point3D<float>> scale_;
    Gamelib::CAction<Korvo::Point3D<float>> rotation_;
    Gamelib::CAction<Korvo::Point3D<float>> position_;
};

}  // namespace Tavimora
