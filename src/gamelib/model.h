// CModel: the game's 3-D model. Loading (with the heroine's set-up), merged mesh files, materials and
// textures, motion layers and queues, UV scrolls, the face set and the face actions, and the frame step.
#pragma once

#include <map>
#include <set>
#include <string>

#include "gamelib/model_base.h"
#include "value_types.h"

namespace Tavimora::Gamelib {

class CModelFace;
class CModelFaceActionManager;
class CModelMotionManager;
class CModelTexutreAnimationManager;

class CModel : public CModelBase {
public:
    CModel(CApp* app, const std::string& name);
    explicit CModel(CApp* app);
    ~CModel() override;

    // Meshes (the overrides only call the base).
    void SetMeshVisible(const std::string& path, int visible) override;
    void SetMeshTexture(const std::string& path, Korvo::ITexture* texture, const std::string& textureName, int a,
                        int b, int c) override;
    void EraseMesh(const std::string& path) override;

    // The frame step: layers, face set with lip sync, scene model, face actions, UV scrolls.
    virtual int Update(const Korvo::Matrix4x4& parent);
    // 0 loaded, 1 the heroine already exists, -1 the file cannot be loaded.
    virtual int LoadModel(const std::string& path, int heroine);
    // 0, or -1 for null data.
    virtual int AttachModelData(Korvo::IModel* data);
    virtual int LoadMotion(const std::string& path);
    virtual int EraseMotion(const std::string& path);
    virtual int LoadMesh(const std::string& path);
    virtual int Setup();

    // Motions.
    virtual int SetMotionSpeed(const std::string& name, unsigned speed);
    virtual int SetMotionLoop(const std::string& name, int loop);
    virtual int SetMotion(const std::string& name);
    virtual int AddMotion(const std::string& name, int wait);
    virtual int SetLayerMotion(unsigned layer, const std::string& name);
    virtual int AddLayerMotion(unsigned layer, const std::string& name, int wait);
    virtual void SwitchMotion(int prepare);
    virtual void GetMotionName(const std::string& path, std::string& out);

    // Faces.
    virtual void InitFace(const std::string& eyeChannel, const std::string& mouthChannel);
    virtual void MakeFace(const std::string& face, const std::string& eyes, const std::string& eyesClosed,
                          const std::string& mouthOpen, const std::string& mouth);
    virtual void SetChangeFaceSpeed(const std::string& face, unsigned ms);
    virtual void SetFace(const std::string& face);
    virtual int AddFace(const std::string& face, int ms);
    virtual void FocusFace(unsigned duration, float weight, int easing, int autoReturn, unsigned delay);
    virtual void AddFocusFace(unsigned duration, float weight, int easing, int autoReturn, int time);
    virtual void SetFocusFaceRate(float rate) { focusFaceRate_ = rate; }
    virtual float GetFocusFaceRate() const { return focusFaceRate_; }
    virtual void FocusEye(unsigned duration, float weight, int easing, unsigned delay);
    virtual void AddFocusEye(unsigned duration, float weight, int easing, int time);
    virtual void SetFocusEyeRate(float rate) { focusEyeRate_ = rate; }
    virtual float GetFocusEyeRate() const { return focusEyeRate_; }
    virtual void FaceLookAt(float x, float y, float z);
    virtual void FaceEffect(const std::string& effect, unsigned duration, float weight, int easing, unsigned delay);
    virtual void AddFaceEffect(const std::string& effect, unsigned duration, float weight, int easing, int time);

    virtual int IsMotionEnd(unsigned layer);
    // 1 while no layer has a motion to play (nothing was set, or the layers were reset).
    int IsMotionIdle() const;
    virtual int GetMotionFrame(unsigned layer);
    virtual void AnimColorUV(const std::string& mesh, const std::string& texture, const Korvo::Point2D<float>& speed);
    virtual void AnimBumpUV(const std::string& mesh, const std::string& texture, const Korvo::Point2D<float>& speed);

    virtual void SetDiffuse(float r, float g, float b);
    const ColorF& GetDiffuse() const { return diffuse_; }
    virtual void SettlePhysics(int prepare);

    // For the layers, faces and tests.
    void RefreshMotionNames();
    const std::set<std::string>& GetMotionNames() const { return motionNames_; }
    bool HasMotionName(const std::string& name) const { return motionNames_.count(name) != 0; }
    CModelFace* GetFace() const { return face_; }
    CModelFaceActionManager* GetFaceActions() const { return faceActions_; }
    CModelMotionManager* FindLayer(unsigned layer) const;
    const Korvo::Matrix4x4& GetStoredMatrix() const { return storedMatrix_; }
    Korvo::IScenePhysics* GetPhysics() const { return physics_; }
    // The main layer of SetMotion and AddMotion.
    static constexpr unsigned kMainLayer = 99;

private:
    void Construct();
    CModelMotionManager* EnsureLayer(unsigned layer);
    void ReleaseLayers();
    // A fresh scene instance of the model data in place of the current one, enabled, primary and with the
    // physics attached like the one it replaces.
    int CreateSceneInstance();
    void AttachPhysics();
    void ReleasePhysics();
    void NewFaceSet();

    Korvo::Matrix4x4 storedMatrix_;
    CModelFaceActionManager* faceActions_ = nullptr;
    std::set<std::string> motionNames_;
    std::map<unsigned, CModelMotionManager*> layers_;
    CModelFace* face_ = nullptr;
    CModelTexutreAnimationManager* uvAnimations_ = nullptr;
    Korvo::IScenePhysics* physics_ = nullptr;
    Korvo::IInterface* physicsEntry_ = nullptr;
    ColorF diffuse_{1.0f, 1.0f, 1.0f, 1.0f};
    float focusFaceRate_ = 1.0f;
    float focusEyeRate_ = 1.0f;
    bool primary_ = false;
};

}  // namespace Tavimora::Gamelib
