// A scene model's spring chains: built from the model's nodes, fed with the animated pose at every Animate,
// advanced by the engine clock (sync off) or by IGraphics::StepPhysics (sync on), and turned back into the
// rotations of the swinging bones before skinning. spring_chains.h has the integration itself.
#include <algorithm>
#include <cmath>

#include "model/scene_model.h"

namespace Korvo::Engine {

namespace {

// At most this much time is caught up in one Animate (a stall does not turn into a burst of steps).
constexpr std::uint32_t kMaxStepsPerAnimate = 6;
// A chain whose root moves farther than this (model units: 40 cm of the demo heroine, 9.5 units to the centimetre)
// in one Animate was teleported (a world matrix jump, a motion that snaps): it starts again from the animated pose
// instead of being flung.
constexpr float kTeleportDistance = 380.0f;
// A world matrix that turns more than this between two Animates (cosine of 60 degrees) is a teleport too.
constexpr float kTeleportTurnCos = 0.5f;
// StepPhysics stops early once no tail moves more than this (model units: a hundredth of a millimetre of the demo
// heroine) in a step: the chains are at rest.
constexpr float kRestDistance = 9.5e-3f;

// The length of a matrix's first axis: its scale when it scales evenly.
float ScaleOf(const Matrix4x4& m) { return Vector3D(m.m[0][0], m.m[0][1], m.m[0][2]).Length(); }

Vector3D Unit(const Vector3D& v) {
    const float l = v.Length();
    return l > 0.0f ? v / l : v;
}

}  // namespace

void SceneModel::SetPhysics(IScenePhysics* physics) {
    if (physics) physics->AddRef();
    if (scenePhysics_) scenePhysics_->DetachInstance(this);
    if (physics_) physics_->Release();
    physics_ = physics;
    scenePhysics_ = AsScenePhysics(physics);
    if (scenePhysics_) scenePhysics_->AttachInstance(this);
    springsLive_ = false;
}

void SceneModel::BuildSprings() {
    const std::vector<Node>& nodes = model_->Nodes();
    springs_.clear();
    colliderDescs_.clear();
    springChainOf_.assign(nodes.size(), -1);
    int chains = 0;
    for (int i : order_) {
        const Node& node = nodes[size_t(i)];
        for (const ColliderDesc& c : node.colliders) colliderDescs_.emplace_back(i, c);
        if (!node.spring || children_[size_t(i)].empty()) continue;
        SpringJoint joint;
        joint.node = i;
        joint.tail = children_[size_t(i)].front();
        for (size_t k = 0; k < springs_.size(); ++k)
            if (springs_[k].tail == i) joint.up = int(k);
        joint.chain = joint.up >= 0 ? springs_[size_t(joint.up)].chain : chains++;
        joint.stiffness = node.springDesc.stiffness;
        joint.drag = node.springDesc.drag;
        joint.modelGravity = node.springDesc.gravity;
        joint.modelRadius = node.springDesc.radius;
        springChainOf_[size_t(i)] = joint.chain;
        springChainOf_[size_t(joint.tail)] = joint.chain;
        springs_.push_back(joint);
    }
    chainUsed_.assign(size_t(chains), 1);
    springsLive_ = false;
}

void SceneModel::RestoreSpringLocals() {
    for (const SpringJoint& j : springs_) {
        const size_t n = size_t(j.node);
        local_[n] = Compose(translation_[n], rotation_[n], scale_[n]);
    }
}

void SceneModel::CaptureSprings() {
    // A model placed at another scale (the shooting stage shows her at 1/100) swings the same way: gravity and
    // radii scale with the world matrix, collider radii with their node.
    const float scale = ScaleOf(world_);
    for (SpringJoint& j : springs_) {
        j.animHead = global_[size_t(j.node)].GetPosition();
        j.target = global_[size_t(j.tail)].GetPosition();
        j.length = (j.target - j.animHead).Length();
        j.gravity = j.modelGravity * scale;
        j.radius = j.modelRadius * scale;
    }
    colliders_.resize(colliderDescs_.size());
    for (size_t k = 0; k < colliderDescs_.size(); ++k) {
        const auto& [node, desc] = colliderDescs_[k];
        const Matrix4x4& g = global_[size_t(node)];
        colliders_[k] = {desc.from.TransformCoord(g), desc.to.TransformCoord(g), desc.radius * ScaleOf(g)};
    }
    // A chain swings only while a visible object of this instance is skinned to it; the others keep their
    // animated pose (a still variant of a garment shown in place of the swinging one holds them).
    std::fill(chainUsed_.begin(), chainUsed_.end(), 0);
    for (const File& file : model_->Files())
        for (const auto& object : file.objects) {
            if (object->weighted.empty() || !IsObjectVisible(*object)) continue;
            for (int k : object->weighted) {
                const int chain = springChainOf_[size_t(object->joints[size_t(k)])];
                if (chain >= 0) chainUsed_[size_t(chain)] = 1;
            }
        }
    for (SpringJoint& j : springs_) {
        const bool held = !chainUsed_[size_t(j.chain)];
        if (held || j.held) j.current = j.previous = j.target;  // a chain taken up again starts at rest
        j.held = held;
    }
}

void SceneModel::ResetSprings() {
    for (SpringJoint& j : springs_) j.current = j.previous = j.target;
    springTime_ = model_->Context().Now();
    springDebt_ = 0;
    springWorld_ = world_;
    springsLive_ = true;
}

void SceneModel::UpdateSprings(bool advance) {
    if (springs_.empty()) return;
    if (!PhysicsActive()) {
        springsLive_ = false;
        return;
    }
    std::vector<Vector3D> heads;
    if (springsLive_)
        for (const SpringJoint& j : springs_) heads.push_back(j.animHead);
    CaptureSprings();
    if (!springsLive_) {
        ResetSprings();
    } else {
        // Teleports: the world turned sharply, or a chain's root jumped.
        const bool turned = Unit(world_.GetFront()).Dot(Unit(springWorld_.GetFront())) < kTeleportTurnCos ||
                            Unit(world_.GetRight()).Dot(Unit(springWorld_.GetRight())) < kTeleportTurnCos;
        springWorld_ = world_;
        std::vector<char> jumped(chainUsed_.size(), turned ? 1 : 0);
        const float jump = kTeleportDistance * ScaleOf(world_);
        for (size_t k = 0; k < springs_.size(); ++k)
            if (springs_[k].up < 0 && (springs_[k].animHead - heads[k]).Length() > jump)
                jumped[size_t(springs_[k].chain)] = 1;
        for (SpringJoint& j : springs_)
            if (jumped[size_t(j.chain)]) j.current = j.previous = j.target;
    }
    const std::uint32_t now = model_->Context().Now();
    if (advance && !physicsSync_) {
        // The clock in milliseconds x 60, so that steps of 1/60 s are whole numbers (1000) and exact.
        const std::uint32_t elapsed = std::min<std::uint32_t>(now - springTime_, 1000);
        springDebt_ += elapsed * 60;
        std::uint32_t steps = 0;
        while (springDebt_ >= 1000 && steps < kMaxStepsPerAnimate) {
            StepSprings(springs_, colliders_);
            springDebt_ -= 1000;
            ++steps;
        }
        if (springDebt_ >= 1000) springDebt_ = 0;
    }
    springTime_ = now;
    ApplySprings();
}

void SceneModel::ApplySprings() {
    const std::vector<Node>& nodes = model_->Nodes();
    for (const SpringJoint& j : springs_) {
        if (j.held || j.length <= 0.0f) continue;
        const size_t n = size_t(j.node);
        const int parent = nodes[n].parent;
        const Matrix4x4 parentGlobal = parent >= 0 ? global_[size_t(parent)] : world_;
        const Matrix4x4 g = local_[n] * parentGlobal;
        const Vector3D head = g.GetPosition();
        const Vector3D tail = local_[size_t(j.tail)].GetPosition().TransformCoord(g);
        // Turn the bone about its head so that its tail points at the simulated one.
        const Matrix4x4 turn = Matrix4x4::Translation(-head.x, -head.y, -head.z) *
                               RotationBetween(tail - head, j.current - head) *
                               Matrix4x4::Translation(head.x, head.y, head.z);
        global_[n] = g * turn;
        local_[n] = global_[n] * parentGlobal.Inverse();
        UpdateDescendants(int(n));
    }
}

void SceneModel::PreparePhysics() {
    if (springs_.empty() || !PhysicsActive()) return;
    RestoreSpringLocals();
    ComputeGlobals();
    CaptureSprings();
    ResetSprings();
    ApplySprings();
}

void SceneModel::StepPhysicsSynced(float ms) {
    if (!physicsSync_ || springs_.empty() || !springsLive_ || !(ms > 0.0f)) return;
    const long steps = std::lround(std::min(ms, 600000.0f) * 60.0f / 1000.0f);
    const float rest = kRestDistance * ScaleOf(world_);
    for (long k = 0; k < steps; ++k)
        if (StepSprings(springs_, colliders_) < rest) break;
    springTime_ = model_->Context().Now();
    springDebt_ = 0;
    RestoreSpringLocals();
    ComputeGlobals();
    ApplySprings();
}

}  // namespace Korvo::Engine
