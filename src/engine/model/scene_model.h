// ISceneModel: one posed, animated instance of a model resource. Motions advance by the engine clock
// (30 frames a second times the speed ratio), node matrices are computed at Animate, and the posed, skinned
// and morphed geometry is produced on demand for drawing and ray tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "korvo/model.h"
#include "model/model_queue.h"
#include "model/model_resource.h"
#include "model/spring_chains.h"

namespace Korvo::Engine {

class SceneModel;

class SceneNode final : public ISceneNode {
public:
    SceneNode(SceneModel* owner, int index) : owner_(owner), index_(index) {}
    Matrix4x4 GetMatrix() override;
    void SetMatrix(const Matrix4x4& world, const Matrix4x4& reserved) override;

private:
    SceneModel* owner_;
    int index_;
};

// Geometry of one primitive in world space, as drawn.
struct PosedPrimitive {
    const Object* object = nullptr;
    const Primitive* primitive = nullptr;
    const Material* material = nullptr;
    std::vector<Vector3D> positions;
    std::vector<Vector3D> normals;
    // Posed through a mirroring matrix (negative determinant): its front faces turn clockwise.
    bool mirrored = false;
    // What the geometry was posed from (model_skin.cpp poses it again only when this changes).
    bool posed = false;
    unsigned fromRevision = 0;  // the model's files as they were
    Matrix4x4 fromRigid;
    std::vector<Matrix4x4> fromSkin;
    std::vector<float> fromMorphs;
};

// A box round part of a figure: the range of its points along three unit axes (world units), the axes of the
// node the part hangs on. The box is where lo[i] < dot(p, axis[i]) < hi[i] for all three.
struct FigureBox {
    Vector3D axis[3];
    float lo[3];
    float hi[3];
};

class SceneModel final : public RefCounted<ISceneModel> {
public:
    SceneModel(ModelResource* model, std::weak_ptr<ModelQueue> queue);

    void SetEnabled(int enabled) override { enabled_ = enabled != 0; }
    void SetPrimary() override;
    // Spring chains (scene_model_physics.cpp).
    void SetPhysics(IScenePhysics* physics) override;
    void PreparePhysics() override;
    void SetPhysicsSync(int sync) override { physicsSync_ = sync != 0; }
    void SetWorldMatrix(const Matrix4x4& world) override { world_ = world; }
    void Animate(int advance) override;
    void Draw() override;
    void SetColor(const char* file, const char* object, const ColorF* colour, float weight) override;
    void SetPartVisibleByFile(const char* file, const char* object, int visible) override;

    int GetMotionCount() override;
    int GetMotionName(int index, char* buffer, int size) override;
    int FindMotion(const char* name) override;
    int PlayMotion(int motion) override;
    int UpdateMotion(int motion) override;
    int IsMotionEnd(int motion) override;
    int GetMotionFrame(int motion) override;
    void SetMotionBlend(float blend) override { blendNext_ = blend; }
    int SetMotionLoop(int motion, int loop) override;
    int SetMotionSpeed(int motion, float speed) override;

    void SetMorphTarget(const char* channel, int slot, const char* morph) override;
    void SetMorphWeight(const char* channel, int from, int to, float weight) override;
    void SetTextureEffect(const char* mesh, const char* effect, float weight) override;
    void SetColorUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) override;
    void SetBumpUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) override;

    ISceneNode* FindNode(const char* name) override;
    int HitTestNode(const char* node, const Matrix4x4& world, const CLine3D& ray) override;
    int PickMesh(const Vector3D& eye, const CLine3D& ray, char* buffer, int size) override;

    // Drawing switches, motion offset and hit boxes (scene_model_flags.cpp).
    void SetRenderFlags(const char* file, const char* object, int flags) override;
    void SetDrawMode(const char* file, const char* object, int mode) override;
    void SetAlpha(const char* file, const char* object, float alpha) override;
    void SetModelFlags(int flags, int reserved) override;
    void SetMotionOffset(float frame) override;
    int HitTestSegment(const Vector3D& point, int mode) override;
    int GetHitBox(CBox& box) override;
    int RenderFlags() const { return renderFlags_; }
    int DrawMode() const { return drawMode_; }
    float Alpha() const { return alpha_; }
    bool IsNeverDrawn() const { return modelFlagsSet_; }
    // The room the figure takes while it plays its current motions (scene_model_figure.cpp): at sampled frames
    // of the playing motions, boxes along each node's axes round the visible triangles that hang on it (a
    // skinned triangle on the joint that weighs most in it), a sample turned little from an earlier one growing
    // its box. Kept until the motions, the files, the visibility or the world matrix change, so that a looping
    // motion's room stands still.
    const std::vector<FigureBox>& FigureExtent();

    // For the scene's drawing and for tests.
    bool IsEnabled() const { return enabled_; }
    bool IsPrimary() const { return primary_; }
    const ModelResource& Model() const { return *model_; }
    // The tint as drawn: its alpha times the instance's opacity (within 0..1).
    ColorF Colour() const {
        return ColorF(colour_.r, colour_.g, colour_.b, colour_.a * (alpha_ < 0.0f ? 0.0f : alpha_ > 1.0f ? 1.0f : alpha_));
    }
    bool IsObjectVisible(const Object& object) const;
    // Every visible primitive posed in world space (hidden "collision" objects too when asked).
    std::vector<PosedPrimitive> Pose(bool withCollision) const;
    // The visible primitives posed for drawing, kept between frames and posed again only where the pose,
    // the morphs or the world matrix changed (model_skin.cpp).
    const std::vector<PosedPrimitive>& PoseForDrawing();
    float LayerWeight(const std::string& mesh, const std::string& layer) const;
    Point2D<float> ColourUvOffset(const std::string& mesh, const std::string& texture) const;
    Point2D<float> BumpUvOffset(const std::string& mesh, const std::string& texture) const;
    Matrix4x4 NodeMatrix(int index) const;
    // A morph channel's target in slot 0 or 1 and its weight ("" and 0 when never set).
    std::string ChannelTarget(const std::string& channel, int slot) const;
    float ChannelWeight(const std::string& channel) const;
    bool HasPhysics() const { return physics_ != nullptr; }
    // IGraphics::StepPhysics: with the sync on, the chains run `ms` milliseconds with the pose held.
    void StepPhysicsSynced(float ms);
    // The swinging bones, their tails and colliders as simulated (for tests).
    const std::vector<SpringJoint>& Springs() const { return springs_; }
    void OverrideNode(int index, const Matrix4x4& world);

    // Cross-fade length of SetMotionBlend(1.0).
    static constexpr std::uint32_t kBlendMs = 200;

private:
    ~SceneModel() override;

    struct MotionState {
        float frame = 0.0f;
        float speed = kMotionFrameRate;
        int loop = -1;  // -1: as the file says
        bool playing = false;
        std::uint32_t lastTime = 0;
    };
    struct Channel2 {
        std::string slot[2];
        float weight = 0.0f;
    };

    void SyncNodes();
    const Motion* MotionAt(int handle) const;
    bool Loops(int handle, const Motion& motion) const;
    void ApplyMotion(const Motion& motion, float frame);
    void ComputeGlobals();
    void UpdateDescendants(int index);
    // Each morph target's weight, summed over the channels that name it, in channel order; the names point
    // into the channels.
    using MorphWeightList = std::vector<std::pair<const std::string*, float>>;
    void MorphWeightsInto(MorphWeightList& out) const;
    // Spring chains (scene_model_physics.cpp).
    bool PhysicsActive() const { return scenePhysics_ != nullptr && scenePhysics_->Active(); }
    void BuildSprings();
    void RestoreSpringLocals();
    void UpdateSprings(bool advance);
    void CaptureSprings();
    void ResetSprings();
    void ApplySprings();
    // The visible primitives with their objects, in drawing order.
    void VisibleParts(std::vector<std::pair<const Object*, const Primitive*>>& out) const;
    // The figure boxes of the figure posed as `posed` (by the node matrices as they are) added to figure_
    // (scene_model_figure.cpp).
    void AddFigureBoxes(const std::vector<PosedPrimitive>& posed);
    // Posing (model_skin.cpp): `out` keeps its buffers, and its entries that still hold the same primitive
    // are posed again only when what they are posed from changed.
    void PoseInto(bool withCollision, std::vector<PosedPrimitive>& out) const;
    void PosePrimitive(const Object& object, const Primitive& primitive, const std::vector<Matrix4x4>& skin,
                       const MorphWeightList& morphs, PosedPrimitive& out) const;

    ModelResource* model_;
    std::weak_ptr<ModelQueue> queue_;
    IScenePhysics* physics_ = nullptr;
    ScenePhysics* scenePhysics_ = nullptr;  // physics_ when it is the engine's own
    bool enabled_ = true;
    bool primary_ = false;
    Matrix4x4 world_;
    ColorF colour_{1.0f, 1.0f, 1.0f, 1.0f};
    unsigned revision_ = ~0u;
    int renderFlags_ = 0;
    int drawMode_ = 0;
    float alpha_ = 1.0f;
    bool modelFlagsSet_ = false;
    bool hasHitBox_ = false;
    // The figure's room and what it was worked out from.
    std::vector<FigureBox> figure_;
    bool figureMade_ = false;
    unsigned figureRevision_ = 0;
    std::vector<const Primitive*> figureParts_;  // the visible primitives
    std::vector<std::vector<int>> hangs_;         // of each, the node each triangle hangs on
    std::vector<std::vector<int>> figureNodeBoxes_;  // the boxes of each node (slot 0: of no node)
    std::vector<PosedPrimitive> figurePosed_;        // the figure posed at a sample
    Matrix4x4 figureWorld_;
    std::vector<std::pair<int, float>> figureMotions_;  // handle, length as looped or held
    CBox hitBox_;

    // Pose: local transforms, their matrices and the world matrices, per model node.
    std::vector<Vector3D> translation_;
    std::vector<Quaternion> rotation_;
    std::vector<Vector3D> scale_;
    std::vector<Matrix4x4> local_;
    std::vector<Matrix4x4> global_;
    std::vector<std::vector<int>> children_;
    std::vector<int> order_;  // parents before children
    std::vector<std::unique_ptr<SceneNode>> nodes_;

    std::map<int, MotionState> motions_;
    std::vector<int> active_;  // playing motions in the order they started; later ones win
    float blendNext_ = 0.0f;
    bool blending_ = false;
    std::uint32_t blendStart_ = 0;
    std::vector<Vector3D> blendT_;
    std::vector<Quaternion> blendR_;
    std::vector<Vector3D> blendS_;

    std::map<std::string, Channel2> morphChannels_;
    std::map<std::string, std::map<std::string, float>> effects_;
    std::map<std::string, std::map<std::string, Point2D<float>>> colourUv_;
    std::map<std::string, std::map<std::string, Point2D<float>>> bumpUv_;
    // Spring chains: the swinging bones in parent-first order, the chain (or -1) of every node that swings or
    // is a tail, the colliders in the animated pose, and the clock of the integration.
    std::vector<SpringJoint> springs_;
    std::vector<int> springChainOf_;
    std::vector<char> chainUsed_;
    std::vector<std::pair<int, ColliderDesc>> colliderDescs_;
    std::vector<WorldCollider> colliders_;
    bool physicsSync_ = false;
    bool springsLive_ = false;  // the state follows the pose; false: start again from the animated pose
    std::uint32_t springTime_ = 0;
    std::uint32_t springDebt_ = 0;  // milliseconds x 60 not yet stepped
    Matrix4x4 springWorld_;

    // The geometry last posed for drawing.
    std::vector<PosedPrimitive> drawn_;
    // Kept between posings so that posing allocates nothing once warmed up.
    mutable MorphWeightList morphScratch_;
    mutable std::vector<Matrix4x4> skinScratch_;
    // Per-instance visibility: file -> object ("" for the whole file) -> visible.
    std::map<std::string, std::map<std::string, bool>> visibility_;
};

SceneModel* AsSceneModel(ISceneModel* model);

// A node's local matrix from its translation, rotation and scale: Scaling x Rotation x Translation.
Matrix4x4 Compose(const Vector3D& t, const Quaternion& r, const Vector3D& s);

// IScene::CreateSceneModel: null (with a message) for a null or foreign model.
ISceneModel* CreateSceneModel(IModel* model, const std::shared_ptr<ModelQueue>& queue);


}  // namespace Korvo::Engine
