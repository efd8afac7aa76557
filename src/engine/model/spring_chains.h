// Spring chains: bones that swing behind the animated pose (hair, skirts, bust). Each swinging bone's tail is a
// point integrated with Verlet steps of a fixed 1/60 s, pulled toward where the animation puts it, slowed by
// drag, pulled down by gravity, kept at the bone's length from its head and pushed out of the body's collision
// spheres and capsules; the bone then turns to point at it. Fixed steps keep every run bit for bit the same.
//
// The physics objects of IGraphics::CreatePhysics tie instances to the device: IGraphics::StepPhysics steps the
// instances whose sync is on, and an instance swings its chains only while a physics object registered with
// the scene (IScene::AddPhysics) is attached to it. docs/formats.md, "Spring chains", has the whole contract.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/ref_counted.h"
#include "korvo/model.h"

namespace Korvo::Engine {

class SceneModel;

// Length of one integration step.
constexpr float kSpringStep = 1.0f / 60.0f;

// One swinging bone of an instance: its description and its tail's state, in world space.
struct SpringJoint {
    int node = -1;  // the swinging bone (model node)
    int tail = -1;  // its first child, whose position is simulated
    int up = -1;    // the joint whose tail is this bone's head (the chain's bone above), -1 at a chain's root
    int chain = 0;  // index of the chain (a root and the joints beneath it)
    float stiffness = 0.0f, drag = 0.0f;
    float modelGravity = 0.0f, modelRadius = 0.0f;  // in the model's units, as the file gives them
    // From the animated pose of the last Animate; gravity and radius are the model's scaled into the world.
    float gravity = 0.0f, radius = 0.0f;
    Vector3D animHead;
    Vector3D target;  // where the animation puts the tail
    float length = 0.0f;
    // The simulated tail now and one step ago.
    Vector3D current, previous;
    bool held = false;  // the chain is not simulated: the bone keeps its animated pose
};

struct WorldCollider {
    Vector3D from, to;
    float radius = 0.0f;
};

// One step of kSpringStep for every joint that is not held, parents before children. Returns the largest
// distance a tail moved, which tells when the chains have come to rest.
float StepSprings(std::vector<SpringJoint>& joints, const std::vector<WorldCollider>& colliders);

// The rotation (for row vectors, about the origin) that turns direction a into direction b; the identity for
// directions that are (nearly) the same, opposite or zero.
Matrix4x4 RotationBetween(const Vector3D& a, const Vector3D& b);

class ScenePhysics;

// The physics objects of one graphics device, so that IGraphics::StepPhysics reaches their instances.
class PhysicsWorld {
public:
    void Add(ScenePhysics* physics) { objects_.push_back(physics); }
    void Remove(ScenePhysics* physics);
    // Steps every instance with its sync on, attached to a registered physics object, by `ms` milliseconds
    // (fixed steps; settled chains stop early).
    void Step(float ms);

private:
    std::vector<ScenePhysics*> objects_;
};

// IScenePhysics: the link between the instances it is attached to and the device's world. An instance holds a
// reference to its physics object; the object knows its instances without holding them.
class ScenePhysics final : public RefCounted<IScenePhysics> {
public:
    explicit ScenePhysics(std::weak_ptr<PhysicsWorld> world);
    void BeginAttach() override {}
    void EndAttach() override {}

    void AttachInstance(SceneModel* model);
    void DetachInstance(SceneModel* model);
    const std::vector<SceneModel*>& Instances() const { return instances_; }
    // Registrations with the scene; the instances swing only while there is one.
    void Register() { ++registrations_; }
    void Unregister() { --registrations_; }
    bool Active() const { return registrations_ > 0; }

private:
    ~ScenePhysics() override;

    std::weak_ptr<PhysicsWorld> world_;
    std::vector<SceneModel*> instances_;
    int registrations_ = 0;
};

ScenePhysics* AsScenePhysics(IScenePhysics* physics);

// IScene::AddPhysics: a registration that holds the physics object and keeps it active until released.
IInterface* CreatePhysicsEntry(IScenePhysics* physics);

}  // namespace Korvo::Engine
