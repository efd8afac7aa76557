// The base of the game's 3-D model object: one engine model resource and its animated scene instance.
#pragma once

#include <string>

#include "app/object.h"
#include "korvo/korvo.h"

namespace Tavimora::Gamelib {

class CModelBase : public CAppObject {
public:
    explicit CModelBase(CApp* app) : CAppObject(app) {}
    CModelBase(CApp* app, const std::string& name) : CAppObject(app, name) {}
    ~CModelBase() override;

    virtual void MergeModel(Korvo::IModel* other);
    virtual void SetMeshVisible(const std::string& path, int visible);
    virtual void SetMeshTexture(const std::string& path, Korvo::ITexture* texture, const std::string& textureName,
                                int, int, int);
    virtual void ApplyMaterials();
    virtual void EraseMesh(const std::string& path);
    virtual void NotifyAppModel(int physxOff);
    virtual int SetMotionLoopAt(int motion, int loop);
    virtual int IsHeroine() const { return heroine_; }
    virtual Korvo::IModel* GetModelData() const { return modelData_; }
    virtual Korvo::ISceneModel* GetSceneModel() const { return sceneModel_; }
    // Takes over the caller's reference; null returns -1 and changes nothing.
    virtual int SetSceneModel(Korvo::ISceneModel* sceneModel);
    virtual int RenderPass(int pass);

protected:
    // Stores a new model resource, releasing the old one (the caller's reference is taken over).
    void ReplaceModelData(Korvo::IModel* data);
    // Applies the texture parameters of `textureName` to one material, as the material set-up does.
    // False when a named toon texture cannot be loaded (the caller then stops).
    bool ApplyTextureParameter(const char* group, const char* part, const char* material,
                               const std::string& textureName, bool baseBody);

    Korvo::IModel* modelData_ = nullptr;
    Korvo::ISceneModel* sceneModel_ = nullptr;
    int heroine_ = 0;
};

// out := the file name of a path (after its last '/' or '\'); with stripExtension, cut at its first '.'.
// Paths of any length are handled whole.
void ExtractFileName(const std::string& path, std::string& out, int stripExtension);

}  // namespace Tavimora::Gamelib
