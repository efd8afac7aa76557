#include "model/spring_chains.h"

#include <algorithm>
#include <cmath>

#include "model/scene_model.h"

namespace Korvo::Engine {

namespace {

// The point of segment [from, to] nearest to p.
Vector3D Nearest(const WorldCollider& c, const Vector3D& p) {
    const Vector3D axis = c.to - c.from;
    const float span = axis.Dot(axis);
    if (span <= 0.0f) return c.from;
    const float t = std::clamp((p - c.from).Dot(axis) / span, 0.0f, 1.0f);
    return c.from + axis * t;
}

// `p` moved onto the sphere of `length` around head (unchanged when it sits on the head).
Vector3D KeepLength(const Vector3D& head, const Vector3D& p, float length) {
    const Vector3D d = p - head;
    const float l = d.Length();
    return l > 0.0f ? head + d * (length / l) : p;
}

// Moves p out of every collider it is inside (by `radius` more); false when it was inside none.
bool PushOut(const std::vector<WorldCollider>& colliders, float radius, Vector3D& p) {
    bool pushed = false;
    for (const WorldCollider& c : colliders) {
        const Vector3D near = Nearest(c, p);
        const Vector3D out = p - near;
        const float reach = c.radius + radius;
        const float distance = out.Length();
        if (distance >= reach || distance <= 0.0f) continue;
        p = near + out * (reach / distance);
        pushed = true;
    }
    return pushed;
}

}  // namespace

float StepSprings(std::vector<SpringJoint>& joints, const std::vector<WorldCollider>& colliders) {
    constexpr float h2 = kSpringStep * kSpringStep;
    float moved = 0.0f;
    for (SpringJoint& j : joints) {
        if (j.held || j.length <= 0.0f) continue;
        const Vector3D head = j.up >= 0 ? joints[size_t(j.up)].current : j.animHead;
        // The animated direction of the bone, from where its head is now.
        const Vector3D goal = head + (j.target - j.animHead);
        const Vector3D inertia = (j.current - j.previous) * (1.0f - j.drag);
        const Vector3D force = (goal - j.current) * j.stiffness + Vector3D(0.0f, -j.gravity, 0.0f);
        Vector3D next = KeepLength(head, j.current + inertia + force * h2, j.length);
        // Out of the colliders, back to the bone's length, and out once more: the tail ends outside every
        // collider even where the length cannot be kept exactly.
        if (PushOut(colliders, j.radius, next)) {
            next = KeepLength(head, next, j.length);
            PushOut(colliders, j.radius, next);
        }
        moved = std::max(moved, (next - j.current).Length());
        j.previous = j.current;
        j.current = next;
    }
    return moved;
}

Matrix4x4 RotationBetween(const Vector3D& a, const Vector3D& b) {
    const float la = a.Length(), lb = b.Length();
    if (la <= 0.0f || lb <= 0.0f) return Matrix4x4();
    const Vector3D u = a / la, w = b / lb;
    const Vector3D v = u.Cross(w);
    const float c = u.Dot(w);
    if (c <= -0.9999f || v.Dot(v) <= 1e-14f) return Matrix4x4();
    // Rodrigues: R = I + [v]x + [v]x^2 / (1 + c) for column vectors; rows here, so its transpose.
    const float k = 1.0f / (1.0f + c);
    Matrix4x4 m;
    m.m[0][0] = 1.0f - (v.y * v.y + v.z * v.z) * k;
    m.m[1][0] = v.x * v.y * k - v.z;
    m.m[2][0] = v.x * v.z * k + v.y;
    m.m[0][1] = v.x * v.y * k + v.z;
    m.m[1][1] = 1.0f - (v.x * v.x + v.z * v.z) * k;
    m.m[2][1] = v.y * v.z * k - v.x;
    m.m[0][2] = v.x * v.z * k - v.y;
    m.m[1][2] = v.y * v.z * k + v.x;
    m.m[2][2] = 1.0f - (v.x * v.x + v.y * v.y) * k;
    return m;
}

void PhysicsWorld::Remove(ScenePhysics* physics) { std::erase(objects_, physics); }

void PhysicsWorld::Step(float ms) {
    for (ScenePhysics* physics : objects_) {
        if (!physics->Active()) continue;
        for (SceneModel* model : physics->Instances()) model->StepPhysicsSynced(ms);
    }
}

ScenePhysics::ScenePhysics(std::weak_ptr<PhysicsWorld> world) : world_(std::move(world)) {
    if (auto w = world_.lock()) w->Add(this);
}

ScenePhysics::~ScenePhysics() {
    if (auto w = world_.lock()) w->Remove(this);
}

void ScenePhysics::AttachInstance(SceneModel* model) {
    if (std::find(instances_.begin(), instances_.end(), model) == instances_.end()) instances_.push_back(model);
}

void ScenePhysics::DetachInstance(SceneModel* model) { std::erase(instances_, model); }

ScenePhysics* AsScenePhysics(IScenePhysics* physics) { return dynamic_cast<ScenePhysics*>(physics); }

namespace {

class PhysicsEntry final : public RefCounted<IInterface> {
public:
    explicit PhysicsEntry(IScenePhysics* physics) : physics_(physics) {
        if (physics_) physics_->AddRef();
        if (ScenePhysics* own = AsScenePhysics(physics_)) own->Register();
    }

private:
    ~PhysicsEntry() override {
        if (ScenePhysics* own = AsScenePhysics(physics_)) own->Unregister();
        if (physics_) physics_->Release();
    }
    IScenePhysics* physics_;
};

}  // namespace

IInterface* CreatePhysicsEntry(IScenePhysics* physics) { return new PhysicsEntry(physics); }

}  // namespace Korvo::Engine
