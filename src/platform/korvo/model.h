// 3-D models: shared model resources (files merged into one model, their meshes and materials, motions),
// scene instances that pose, animate and draw them, their nodes, ray tests, and the physics hooks.
//
// A model resource is a set of files ("lumira_base.mdl", "hair_front.mdl", ...). Each file holds named
// objects (meshes) and each object named materials; calls address them as (file, object, material), and a
// null or empty name means "every one". Scene models share the resource and keep their own pose, motions,
// morphs, colours and per-instance visibility.
#pragma once

#include "../value_types.h"
#include "interface.h"
#include "math.h"

namespace Korvo {

using Tavimora::ColorF;

class ITexture;

// One material of a model resource. Borrowed from IModel::GetMaterial (no reference is added).
class IMaterial : public IInterface {
public:
    // The name of the colour texture the model file gave (kept when SetTexture swaps the picture); "" when
    // it has none.
    // Returns the length written.
    virtual int GetName(char* buffer, int size) = 0;
};

// Physics of models with spring chains: attached to instances and registered with the scene, they swing.
class IScenePhysics : public IInterface {
public:
    virtual void BeginAttach() = 0;
    virtual void EndAttach() = 0;
};

class IModel : public IInterface {
public:
    // Merges the files of another loaded model into this one (a file already present is replaced).
    virtual int Attach(IModel* other) = 0;
    virtual int RegisterBone(const char* name) = 0;
    // Nonzero when a node of the model is a bone of a spring chain (docs/formats.md, "Spring chains").
    virtual int HasPhysics() = 0;
    // Loads a motion file; the motion is named after its base name ("x.anm" -> "x"). Negative on failure.
    virtual int LoadAnimation(const char* path) = 0;
    virtual int UnloadAnimation(const char* name) = 0;

    // Every object of the model, in file order.
    virtual int GetPartCount() = 0;
    virtual int GetPartNameAt(int index, char* buffer, int size) = 0;
    // The file that owns `object`.
    virtual int GetPartName(const char* object, char* buffer, int size) = 0;
    virtual int IsPartVisible(const char* file, const char* object) = 0;
    // Null object: every object.
    virtual void SetPartVisible(const char* object, int visible) = 0;
    // Every object of the file, or only `object` of it.
    virtual void SetPartVisibleByFile(const char* file, const char* object, int visible) = 0;
    virtual void SetFileMaterialVisible(const char* file, const char* object, const char* material, int visible) = 0;
    virtual void SetMaterialVisible(const char* object, const char* material, int visible) = 0;
    // Removes the file's objects (or only `object`). Negative when nothing was removed.
    virtual int RemovePart(const char* file, const char* object) = 0;

    // Objects of one file.
    virtual int GetMeshCount(const char* file) = 0;
    virtual int GetMeshName(const char* file, int index, char* buffer, int size) = 0;
    // Materials of (file, object).
    virtual int GetMaterialCount(const char* file, const char* object) = 0;
    // Materials of the first object of that name in any file.
    virtual int GetMaterialCountOf(const char* object) = 0;
    virtual int GetMaterialName(const char* file, const char* object, int index, char* buffer, int size) = 0;
    virtual IMaterial* GetMaterial(const char* file, const char* object, const char* material) = 0;

    // Toon ramp (slot 1) with its value and colour; texture may be null.
    virtual int SetMaterialTexture(const char* file, const char* object, const char* material, int slot,
                                   ITexture* texture, float value, const ColorF* colour) = 0;
    virtual int SetMaterialParameter(const char* file, const char* object, const char* material, int shadow,
                                     float value, const ColorF* colour) = 0;
    // The colour texture; the model takes its own reference.
    virtual int SetTexture(const char* file, const char* object, const char* material, ITexture* texture) = 0;
    // The colour texture of every material of the object (material null) or of one.
    virtual int SetPartTexture(const char* object, const char* material, ITexture* texture) = 0;
    // A named overlay layer (weighted by ISceneModel::SetTextureEffect). A null texture keeps the old one.
    virtual int SetLayerTexture(const char* file, const char* object, const char* material, const char* layer,
                                ITexture* texture) = 0;
    virtual int SetDiffuse(const char* file, const char* object, float weight, const ColorF* colour) = 0;
};

// A node (bone) of a scene model. Owned by the scene model.
class ISceneNode {
public:
    // World matrix, valid after ISceneModel::Animate.
    virtual Matrix4x4 GetMatrix() = 0;
    // Overrides the world matrix for this frame; descendants follow at once. Lasts until the next Animate.
    // The second matrix is reserved and ignored.
    virtual void SetMatrix(const Matrix4x4& world, const Matrix4x4& reserved) = 0;

protected:
    ~ISceneNode() = default;
};

class ISceneModel : public IInterface {
public:
    // A new instance is enabled; a disabled one is neither drawn nor animated.
    virtual void SetEnabled(int enabled) = 0;
    virtual void SetPrimary() = 0;
    virtual void SetPhysics(IScenePhysics* physics) = 0;
    virtual void PreparePhysics() = 0;
    virtual void SetPhysicsSync(int sync) = 0;

    virtual void SetWorldMatrix(const Matrix4x4& world) = 0;
    // 1: the pose of this frame from the playing motions and the morphs; 0: recompute the node matrices with
    // the pose held. Both end the node overrides of the previous frame.
    virtual void Animate(int advance) = 0;
    // Queues the instance for the next IScene::Render.
    virtual void Draw() = 0;
    // Tint of the instance.
    virtual void SetColor(const char* file, const char* object, const ColorF* colour, float weight) = 0;
    // Per-instance visibility of the file's objects (or only `object`).
    virtual void SetPartVisibleByFile(const char* file, const char* object, int visible) = 0;

    // Motions (handles from FindMotion; -1 or a stale handle is ignored and counts as ended).
    virtual int GetMotionCount() = 0;
    virtual int GetMotionName(int index, char* buffer, int size) = 0;
    virtual int FindMotion(const char* name) = 0;
    virtual int PlayMotion(int motion) = 0;
    virtual int UpdateMotion(int motion) = 0;
    virtual int IsMotionEnd(int motion) = 0;
    virtual int GetMotionFrame(int motion) = 0;
    // Applies to the next PlayMotion: 1.0 cross-fades from the current pose, 0.0 snaps.
    virtual void SetMotionBlend(float blend) = 0;
    virtual int SetMotionLoop(int motion, int loop) = 0;
    // Frames a second (a motion's frames are 1/30 s).
    virtual int SetMotionSpeed(int motion, float speed) = 0;

    // A morph channel blends from its slot-0 target (weight 0) to its slot-1 target (weight 1).
    virtual void SetMorphTarget(const char* channel, int slot, const char* morph) = 0;
    virtual void SetMorphWeight(const char* channel, int from, int to, float weight) = 0;
    // Weight of the overlay layer `effect` on the materials of the object `mesh`.
    virtual void SetTextureEffect(const char* mesh, const char* effect, float weight) = 0;
    // UV offsets of the colour or bump map named `texture` on the object `mesh`.
    virtual void SetColorUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) = 0;
    virtual void SetBumpUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) = 0;

    // Null for an unknown name.
    virtual ISceneNode* FindNode(const char* name) = 0;
    // Nonzero when the ray meets the geometry of the objects hanging on the node, placed by `world`.
    virtual int HitTestNode(const char* node, const Matrix4x4& world, const CLine3D& ray) = 0;
    // Nonzero and the name of the object hit nearest to `eye` (visible objects, and hidden ones whose name
    // starts with "collision"), in the current pose.
    virtual int PickMesh(const Vector3D& eye, const CLine3D& ray, char* buffer, int size) = 0;

    // Drawing switches of the instance (file and object are kept for the call form; the whole instance is
    // meant). Render flags and draw modes are recorded as given; 9 is the camera-facing draw mode.
    virtual void SetRenderFlags(const char* file, const char* object, int flags) = 0;
    virtual void SetDrawMode(const char* file, const char* object, int mode) = 0;
    // Opacity of the instance, multiplied into its colour; drawn within 0..1, kept as given.
    virtual void SetAlpha(const char* file, const char* object, float alpha) = 0;
    // Model flags: an instance given any (as collision models are) is never drawn, and still ray- and box-tested.
    virtual void SetModelFlags(int flags, int reserved) = 0;
    // Every playing motion jumps to this frame.
    virtual void SetMotionOffset(float frame) = 0;
    // Nonzero when the point lies inside one of the instance's hit boxes (the bounds of its objects whose
    // names start with "collision", placed by the world matrix) or within the margin of a figure hit volume
    // (the room the primary instance takes over its playing motions). Mode 128 also keeps that box for GetHitBox.
    virtual int HitTestSegment(const Vector3D& point, int mode) = 0;
    // The box kept by the last HitTestSegment in mode 128: 0, or -1 when none was kept.
    virtual int GetHitBox(CBox& box) = 0;
};

}  // namespace Korvo
