// CModel: construction, loading, merged meshes, the scene instance, the diffuse colour and physics settling.
#include "gamelib/model.h"

#include <cstdio>

#include "app/app.h"
#include "gamelib/heroine.h"
#include "gamelib/model_face.h"
#include "gamelib/model_face_action.h"
#include "gamelib/model_motion_manager.h"
#include "gamelib/model_texture_animation.h"

namespace Tavimora::Gamelib {

namespace {

// The bones registered for the heroine, by the engine's detail level.
struct BoneLevel {
    unsigned minLevel;
    std::vector<const char*> bones;
};
// The rows run from the highest minLevel down, because LoadModel registers the first row whose
// minLevel does not exceed the detail level and then stops. Level 5 skips the first row and takes
// the one for 4; below 2 no bone is registered.
const BoneLevel kHeroineBones[] = {
    {6, {"Bip01LThigh", "Bip01RThigh", "skirt_null", "Bip01Neck1", "Bip01LClavicle"}},
    {4, {"Bip01RThigh", "skirt_null", "Bip01Neck1", "Bip01LClavicle"}},
    {2, {"Bip01Pelvis", "Bip01Spine"}},
};

constexpr int kPhysicsCapacity = 1000;
constexpr float kPhysicsSettleStep = 10000.0f;

}  // namespace

CModel::CModel(CApp* app, const std::string& name) : CModelBase(app, name) { Construct(); }

CModel::CModel(CApp* app) : CModelBase(app) {
    Construct();
    storedMatrix_ = Korvo::Matrix4x4::Identity();
}

// Shared by both constructors. The main layer is in layers_ from the start, and the map holds the
// reference that ReleaseLayers later drops.
void CModel::Construct() {
    CModelMotionManager* main = new CModelMotionManager(this);
    main->SetEndTracked(1);
    layers_[kMainLayer] = main;
    faceActions_ = new CModelFaceActionManager();
    faceActions_->Reset();
    uvAnimations_ = new CModelTexutreAnimationManager(this);
}

// The layers, UV animations and face set were built with a pointer to this model, so they go here,
// before the base destructor releases the scene instance and the model data.
CModel::~CModel() {
    SafeRelease(uvAnimations_);
    ReleaseLayers();
    SafeRelease(faceActions_);
    SafeRelease(face_);
    ReleasePhysics();
}

void CModel::ReleaseLayers() {
    for (auto& [number, layer] : layers_) layer->Release();
    layers_.clear();
}

// Both pointers are nulled after the release, so a repeated call does nothing and AttachPhysics
// sees that there is nothing to attach.
void CModel::ReleasePhysics() {
    if (physics_) physics_->Release();
    physics_ = nullptr;
    if (physicsEntry_) physicsEntry_->Release();
    physicsEntry_ = nullptr;
}

void CModel::SetMeshVisible(const std::string& path, int visible) { CModelBase::SetMeshVisible(path, visible); }

void CModel::SetMeshTexture(const std::string& path, Korvo::ITexture* texture, const std::string& textureName, int a,
                            int b, int c) {
    CModelBase::SetMeshTexture(path, texture, textureName, a, b, c);
}

void CModel::EraseMesh(const std::string& path) { CModelBase::EraseMesh(path); }

void CModel::NewFaceSet() {
    SafeRelease(face_);
    face_ = new CModelFace(this);
}

// Needs both the physics and the instance and otherwise does nothing, so it can be called whenever
// either one is new: LoadModel makes the physics after the instance, while Setup replaces the
// instance under existing physics.
void CModel::AttachPhysics() {
    if (!physics_ || !sceneModel_) return;
    physics_->BeginAttach();
    sceneModel_->SetPhysics(physics_);
    physics_->EndAttach();
}

// The new instance is made before the old one is released, so on failure sceneModel_ stays as it
// was and the caller gets -1.
int CModel::CreateSceneInstance() {
    Korvo::IScene* scene = GetApp() ? GetApp()->GetScene() : nullptr;
    Korvo::ISceneModel* instance = scene && modelData_ ? scene->CreateSceneModel(modelData_) : nullptr;
    if (!instance) {
        std::fprintf(stderr, "model %s: no scene instance could be made\n", Os::ConsoleText(GetName()).c_str());
        return -1;
    }
    if (sceneModel_) sceneModel_->Release();
    sceneModel_ = instance;
    sceneModel_->SetEnabled(1);
    // primary_ carries the setting over to each replacement instance. During the heroine's first
    // load it is still false here, and LoadModel makes the instance primary itself.
    if (primary_) sceneModel_->SetPrimary();
    AttachPhysics();
    return 0;
}

int CModel::LoadModel(const std::string& path, int heroine) {
    CApp* app = GetApp();
    // Checked before anything is changed: while the app's heroine has a model, a heroine load
    // returns 1 and leaves this object as it was.
    if (heroine && app && app->GetHeroine() && app->GetHeroine()->GetModel()) return 1;
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    Korvo::IModel* data = graphics ? graphics->LoadModel(path.c_str()) : nullptr;
    if (!data) {
        // The model data of an earlier load goes too, so that the object never shows a stale model.
        ReplaceModelData(nullptr);
        return -1;
    }
    // The reference that came from the graphics object is handed over here, so it is not released
    // again in this method.
    ReplaceModelData(data);
    // A second load starts over: what the first one made is released.
    ReleasePhysics();
    if (heroine) {
        // Without a core the level is 0, which no row accepts.
        const unsigned level = app->GetCore() ? app->GetCore()->GetDetailLevel() : 0;
        for (const BoneLevel& row : kHeroineBones) {
            if (level < row.minLevel) continue;
            for (const char* bone : row.bones) modelData_->RegisterBone(bone);
            break;
        }
    }
    ApplyMaterials();
    if (CreateSceneInstance() < 0) return -1;
    RefreshMotionNames();
    // The face set starts empty after each load; channels, faces and queued changes given to the
    // old one are gone and have to be defined again.
    NewFaceSet();
    if (modelData_->HasPhysics()) {
        physics_ = graphics->CreatePhysics(kPhysicsCapacity);
        // The attach inside CreateSceneInstance found physics_ null, since the physics is only
        // made now, so it has to be repeated.
        AttachPhysics();
        if (physics_ && app->GetScene()) physicsEntry_ = app->GetScene()->AddPhysics(physics_);
    }
    if (heroine) {
        primary_ = true;
        sceneModel_->SetPrimary();
        if (app->GetHeroine()) app->GetHeroine()->SetModel(this);
        heroine_ = 1;
    }
    return 0;
}

int CModel::AttachModelData(Korvo::IModel* data) {
    if (!data) {
        std::fprintf(stderr, "model %s: no model data to attach\n", Os::ConsoleText(GetName()).c_str());
        return -1;
    }
    // ReplaceModelData takes over a reference and the caller keeps its own, hence the extra one.
    // Taking it first also keeps the data alive when it is the very object already held, because
    // the old reference is dropped before the new pointer is stored.
    data->AddRef();
    ReplaceModelData(data);
    if (CreateSceneInstance() < 0) return -1;
    RefreshMotionNames();
    NewFaceSet();
    return 0;
}

int CModel::LoadMesh(const std::string& path) {
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    Korvo::IModel* other = graphics ? graphics->LoadModel(path.c_str()) : nullptr;
    if (!other) return -1;
    // MergeModel switches the parts of the loaded file to invisible before attaching them, so a
    // mesh has to be shown with SetMeshVisible afterwards. Without model data nothing is attached,
    // and the result is still 0.
    MergeModel(other);
    other->Release();
    return 0;
}

// Rebuilds the scene instance from the current model data, then puts back what belonged to the old
// instance: the motions, and the colour kept in diffuse_.
int CModel::Setup() {
    ApplyMaterials();
    if (!modelData_) return -1;
    if (CreateSceneInstance() < 0) return -1;
    // The motions the layers show go on in the new instance (from their start), so that a change of parts
    // never leaves the model in its rest pose.
    for (auto& [number, layer] : layers_) {
        // A negative index means that the layer has no motion to restart.
        if (layer->GetCurrentMotion() < 0) continue;
        sceneModel_->SetMotionBlend(0.0f);
        sceneModel_->PlayMotion(layer->GetCurrentMotion());
    }
    if (heroine_) SwitchMotion(0);
    SetDiffuse(diffuse_.r, diffuse_.g, diffuse_.b);
    return 0;
}

// The colour is stored even when there is neither data nor instance, so that a later Setup can
// apply it. Alpha is fixed at 1.
void CModel::SetDiffuse(float r, float g, float b) {
    const ColorF colour(r, g, b, 1.0f);
    if (modelData_) modelData_->SetDiffuse(nullptr, nullptr, 1.0f, &colour);
    if (sceneModel_) sceneModel_->SetColor(nullptr, nullptr, &colour, 1.0f);
    diffuse_ = colour;
}

// Runs three large physics steps around a pose that does not advance (Animate gets 0), with the
// stored matrix as the world matrix. The first step comes before the pose is set, the two in the
// loop after it. Sync is switched on again after each loop step and off only at the end.
void CModel::SettlePhysics(int prepare) {
    if (!sceneModel_) return;
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    if (!graphics) return;
    if (prepare) {
        graphics->BeginPhysicsPrepare();
        sceneModel_->PreparePhysics();
        graphics->EndPhysicsPrepare();
    }
    sceneModel_->SetPhysicsSync(1);
    graphics->StepPhysics(kPhysicsSettleStep);
    sceneModel_->SetWorldMatrix(storedMatrix_);
    sceneModel_->Animate(0);
    for (int i = 0; i < 2; ++i) {
        sceneModel_->SetWorldMatrix(storedMatrix_);
        sceneModel_->Animate(0);
        graphics->StepPhysics(kPhysicsSettleStep);
        sceneModel_->SetPhysicsSync(1);
    }
    sceneModel_->SetPhysicsSync(0);
}

// Clearing comes first, so without an instance the set is empty rather than stale. Motions that
// share a name become one entry.
void CModel::RefreshMotionNames() {
    motionNames_.clear();
    if (!sceneModel_) return;
    char name[1024];
    const int count = sceneModel_->GetMotionCount();
    for (int i = 0; i < count; ++i) {
        sceneModel_->GetMotionName(i, name, sizeof name);
        motionNames_.insert(name);
    }
}

}  // namespace Tavimora::Gamelib
