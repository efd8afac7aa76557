// Spring chains on the stepped clock: the heroine's hair, skirt and bust chains, and small chains of our own
// for gravity and colliders. Every run of the same frames gives the same joint positions bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "model/model_data.h"
#include "model/scene_model.h"
#include "model_fixture.h"
#include "glb_file.h"

namespace model_test {
namespace {

using Korvo::Matrix4x4;
using Korvo::Vector3D;
using Korvo::Engine::SpringJoint;

using Tavimora::Testing::Glb;

// A strand of two swinging bones, 20 units each, sticking out sideways (+x) from a root at (0, 100, 0), with a
// triangle skinned to it; `extras` of the body node give it colliders.
std::string StrandFile(const std::string& spring, const std::string& bodyExtras) {
    std::string bin;
    const float positions[9] = {0, 100, 0, 20, 100, 0, 40, 100, 0};
    const std::uint16_t joints[12] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    const float weights[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::uint16_t indices[4] = {0, 1, 2, 0};
    bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
    bin.append(reinterpret_cast<const char*>(joints), sizeof joints);
    bin.append(reinterpret_cast<const char*>(weights), sizeof weights);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    for (float x : {0.0f, 20.0f, 40.0f}) {  // inverse bind matrices: the joints at (x, 100, 0)
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -100, 0, 1};
        bin.append(reinterpret_cast<const char*>(m), sizeof m);
    }
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":308}],"bufferViews":[)"
        R"({"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},)"
        R"({"buffer":0,"byteOffset":60,"byteLength":48},{"buffer":0,"byteOffset":108,"byteLength":8},)"
        R"({"buffer":0,"byteOffset":116,"byteLength":192}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5123,"count":3,"type":"VEC4"},)"
        R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
        R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"},)"
        R"({"bufferView":4,"componentType":5126,"count":3,"type":"MAT4"}],)"
        R"("meshes":[{"name":"strand","primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3}]}],)"
        R"("skins":[{"joints":[1,2,3],"inverseBindMatrices":4}],"nodes":[{"name":"root","children":[1,4,5]},)"
        R"({"name":"c0","translation":[0,100,0],"extras":{"spring":)" + spring + R"(},"children":[2]},)"
        R"({"name":"c1","translation":[20,0,0],"extras":{"spring":)" + spring + R"(},"children":[3]},)"
        R"({"name":"tip","translation":[20,0,0]},{"name":"body","extras":)" + bodyExtras + R"(},)"
        R"({"name":"strand","mesh":0,"skin":0}]})";
    return Glb(json, bin);
}

TEST(SpringChainFileTest, NodeExtrasGiveSpringsAndCollidersAndBadOnesAreRefused) {
    struct Case {
        const char* spring;
        const char* body;
        bool ok;
        const char* fault;
    } cases[] = {
        {R"({"stiffness":50,"drag":0.2,"gravity":980,"radius":1})", R"({"colliders":[{"radius":10,"from":[1,2,3]}]})", true, ""},
        {R"({"gravity":0})", R"({})", true, ""},
        {R"({"drag":2})", R"({})", false, "extras.spring"},
        {R"({"stiffness":"stiff"})", R"({})", false, "extras.spring"},
        {R"(3)", R"({})", false, "extras.spring"},
        {R"({"gravity":0})", R"({"colliders":{"radius":1}})", false, "extras.colliders"},
        {R"({"gravity":0})", R"({"colliders":[{"radius":0}]})", false, "collider"},
        {R"({"gravity":0})", R"({"colliders":[{"radius":2,"from":[1,2]}]})", false, "collider"},
    };
    for (const Case& c : cases) {
        Korvo::Engine::ModelContext context;
        Korvo::Engine::LoadedFile file;
        std::string error;
        EXPECT_EQ(Korvo::Engine::ReadModelFile("s.mdl", StrandFile(c.spring, c.body), context, "", file, error), c.ok)
            << c.spring << " " << c.body;
        if (!c.ok) {
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(file.nodes.size(), 6u);
        EXPECT_TRUE(file.nodes[1].spring);
        EXPECT_FALSE(file.nodes[3].spring);
        ASSERT_EQ(file.file.objects.size(), 1u);
        EXPECT_EQ(file.file.objects[0]->weighted, (std::vector<int>{0, 1, 2}));
    }
    Korvo::Engine::ModelContext context;
    Korvo::Engine::LoadedFile file;
    std::string error;
    ASSERT_TRUE(Korvo::Engine::ReadModelFile("s.mdl", StrandFile(cases[0].spring, cases[0].body), context, "", file, error));
    const Korvo::Engine::SpringDesc& d = file.nodes[1].springDesc;
    EXPECT_EQ(d.stiffness, 50.0f);
    EXPECT_EQ(d.drag, 0.2f);
    EXPECT_EQ(d.gravity, 980.0f);
    EXPECT_EQ(d.radius, 1.0f);
    ASSERT_EQ(file.nodes[4].colliders.size(), 1u);
    EXPECT_EQ(file.nodes[4].colliders[0].radius, 10.0f);
    EXPECT_EQ(file.nodes[4].colliders[0].to, Vector3D(1, 2, 3));  // a sphere: "to" defaults to "from"
    // Members left out take their defaults.
    Korvo::Engine::LoadedFile defaults;
    ASSERT_TRUE(Korvo::Engine::ReadModelFile("s.mdl", StrandFile(cases[1].spring, "{}"), context, "", defaults, error));
    EXPECT_EQ(defaults.nodes[1].springDesc.stiffness, Korvo::Engine::SpringDesc().stiffness);
    EXPECT_EQ(defaults.nodes[1].springDesc.drag, Korvo::Engine::SpringDesc().drag);
}

class ModelPhysicsTest : public ModelTest {
protected:
    void TearDown() override {
        for (Korvo::IInterface* p : held_) p->Release();
        ModelTest::TearDown();
    }

    // The heroine in hair, shirt and skirt, or a model of one file.
    Korvo::IModel* Load(std::initializer_list<const char*> files) {
        Korvo::IModel* model = nullptr;
        for (const char* file : files) {
            Korvo::IModel* part = graphics_->LoadModel(file);
            EXPECT_NE(part, nullptr) << file;
            if (!part) continue;
            if (!model) {
                model = part;
                held_.push_back(model);
                continue;
            }
            EXPECT_EQ(model->Attach(part), 0);
            part->Release();
        }
        return model;
    }
    Korvo::IModel* Heroine() { return Load({kBase, kHair, kShirt, kSkirt}); }

    Korvo::IModel* Strand(const std::string& spring, const std::string& body = "{}") {
        const std::filesystem::path path = root_ / "media" / "3d" / "strand.mdl";
        std::ofstream(path, std::ios::binary) << StrandFile(spring, body);
        return Load({"media/3d/strand.mdl"});
    }

    // An instance as the game makes one for a model with physics: a physics object attached and registered.
    Korvo::ISceneModel* Instance(Korvo::IModel* model, bool physics = true) {
        Korvo::ISceneModel* instance = scene_->CreateSceneModel(model);
        held_.push_back(instance);
        if (physics) {
            Korvo::IScenePhysics* object = graphics_->CreatePhysics(1000);
            object->BeginAttach();
            instance->SetPhysics(object);
            object->EndAttach();
            held_.push_back(object);
            entry_ = scene_->AddPhysics(object);
            held_.push_back(entry_);
        }
        instance->SetWorldMatrix(world_);
        instance->Animate(1);
        return instance;
    }

    // What the game does to let the chains come to rest: three steps of 10000 with the pose held.
    void Settle(Korvo::ISceneModel* instance, bool prepare) {
        if (prepare) {
            graphics_->BeginPhysicsPrepare();
            instance->PreparePhysics();
            graphics_->EndPhysicsPrepare();
        }
        instance->SetPhysicsSync(1);
        graphics_->StepPhysics(10000.0f);
        instance->SetWorldMatrix(world_);
        instance->Animate(0);
        for (int i = 0; i < 2; ++i) {
            instance->SetWorldMatrix(world_);
            instance->Animate(0);
            graphics_->StepPhysics(10000.0f);
            instance->SetPhysicsSync(1);
        }
        instance->SetPhysicsSync(0);
    }

    // Frames of 33 ms, the world turned by `degrees` a frame about the vertical.
    void Frames(Korvo::ISceneModel* instance, int frames, float degrees = 0.0f) {
        for (int i = 0; i < frames; ++i) {
            turned_ += degrees;
            world_ = Matrix4x4::RotationY(turned_) * offset_;
            instance->SetWorldMatrix(world_);
            Step(instance, 33);
        }
    }

    static const std::vector<SpringJoint>& Springs(Korvo::ISceneModel* instance) {
        return Korvo::Engine::AsSceneModel(instance)->Springs();
    }
    static const SpringJoint& Joint(Korvo::ISceneModel* instance, const std::string& node) {
        const auto* model = Korvo::Engine::AsSceneModel(instance);
        const int index = model->Model().FindNode(node);
        for (const SpringJoint& j : model->Springs())
            if (j.node == index) return j;
        ADD_FAILURE() << "no spring joint " << node;
        return model->Springs().front();
    }
    static Vector3D At(Korvo::ISceneModel* instance, const char* node) {
        return instance->FindNode(node)->GetMatrix().GetPosition();
    }
    // The largest distance of a simulated tail from where it was.
    static float Moved(const std::vector<SpringJoint>& before, const std::vector<SpringJoint>& after) {
        float most = 0.0f;
        for (size_t i = 0; i < before.size(); ++i) most = std::max(most, (after[i].current - before[i].current).Length());
        return most;
    }
    // Degrees by which the simulated tail trails the animated one around the vertical.
    static float TrailDegrees(const SpringJoint& j) {
        const float simulated = std::atan2(j.current.x - j.animHead.x, j.current.z - j.animHead.z);
        const float animated = std::atan2(j.target.x - j.animHead.x, j.target.z - j.animHead.z);
        float d = (simulated - animated) * 57.29578f;
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        return d;
    }

    // Keeps the picture for people to look at (build/screenshots/).
    void Keep(int frame, bool physics) {
        const std::filesystem::path folder = std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string name = "lumira-turning-" + std::to_string(frame) + (physics ? "" : "-still") + ".bmp";
        EXPECT_GE(graphics_->SaveScreenshot((folder / name).string().c_str(), {1024, 576}, 0, nullptr), 0);
    }

    std::vector<Korvo::IInterface*> held_;
    Korvo::IInterface* entry_ = nullptr;
    // The heroine in centimetres, as the story's scenes place her.
    Matrix4x4 world_ = Described();
    Matrix4x4 offset_ = Described();  // where Frames places her
    float turned_ = 0.0f;
};

TEST_F(ModelPhysicsTest, TheHeroineHasHairSkirtAndBustChainsAndATargetModelNone) {
    Korvo::IModel* heroine = Heroine();
    EXPECT_EQ(heroine->HasPhysics(), 1);
    Korvo::ISceneModel* instance = Instance(heroine);
    EXPECT_EQ(Springs(instance).size(), 2u + 2u + 16u);
    for (const char* node : {"hair_tail00", "hair_tail01", "bust_bone_L01", "bust_bone_R01", "skirt_0_0", "skirt_7_1"})
        Joint(instance, node);
    Korvo::IModel* target = Load({"media/3d/fps/target/if_target_1.mdl"});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->HasPhysics(), 0);
    EXPECT_TRUE(Springs(Instance(target)).empty());
    graphics_->StepPhysics(10000.0f);  // nothing to step
}

TEST_F(ModelPhysicsTest, SettledChainsStayAtRestAndTheBustBonesWhereTheAnimationPutsThem) {
    Korvo::IModel* heroine = Heroine();
    Korvo::ISceneModel* still = Instance(heroine, false);
    Korvo::ISceneModel* instance = Instance(heroine);
    Settle(instance, true);
    const std::vector<SpringJoint> rest = Springs(instance);
    Frames(instance, 60);
    EXPECT_LT(Moved(rest, Springs(instance)), 0.05f);
    // The bones the interaction mode touches are not simulated; the bust hangs below them without gravity.
    for (const char* node : {"bust_bone_L00", "bust_bone_R00", "bust_bone_L02"}) {
        EXPECT_LT((At(instance, node) - At(still, node)).Length(), 0.01f) << node;
    }
    // Gravity lowers the hair's and the skirt's ends a little below their animated place, no further than
    // their colliders let them.
    EXPECT_LT(At(instance, "hair_tail02").y, At(still, "hair_tail02").y);
    EXPECT_LT(At(instance, "skirt_2_2").y, At(still, "skirt_2_2").y);
    EXPECT_LT((At(instance, "skirt_2_2") - At(still, "skirt_2_2")).Length(), 3.0f);
}

TEST_F(ModelPhysicsTest, AModelPlacedAtAnotherScaleSettlesTheSameWay) {
    Korvo::IModel* heroine = Heroine();
    Korvo::ISceneModel* full = Instance(heroine);
    Settle(full, true);
    world_ = Described(Matrix4x4::Scaling(0.01f, 0.01f, 0.01f));
    Korvo::ISceneModel* small = Instance(heroine);
    Settle(small, true);
    for (const char* node : {"hair_tail02", "skirt_0_2", "skirt_3_2", "bust_bone_L02"}) {
        EXPECT_LT((At(small, node) * 100.0f - At(full, node)).Length(), 0.05f) << node;
    }
}

TEST_F(ModelPhysicsTest, ATurnSwingsTheSkirtBehindItAndItSettles) {
    Korvo::ISceneModel* instance = Instance(Heroine());
    Settle(instance, true);
    EXPECT_LT(std::fabs(TrailDegrees(Joint(instance, "skirt_2_1"))), 0.5f);
    Frames(instance, 9, 10.0f);  // a quarter turn in 0.3 s
    // Turning by +y carries the hem toward... whichever way: the hem trails opposite to the turn.
    const float trail = TrailDegrees(Joint(instance, "skirt_0_1"));
    EXPECT_GT(std::fabs(trail), 3.0f);
    Frames(instance, 60);  // held for 2 s
    EXPECT_LT(std::fabs(TrailDegrees(Joint(instance, "skirt_0_1"))), 0.5f);
    const std::vector<SpringJoint> settled = Springs(instance);
    Frames(instance, 10);
    EXPECT_LT(Moved(settled, Springs(instance)), 0.05f);
}

TEST_F(ModelPhysicsTest, GravityHangsAChainDownAndAColliderKeepsItsJointsOutside) {
    struct Case {
        const char* body;
        bool collider;
    } cases[] = {{"{}", false}, {R"({"colliders":[{"radius":8,"from":[6,80,0],"to":[6,60,0]}]})", true}};
    world_ = offset_ = Matrix4x4();  // the strand in its own units
    for (const Case& c : cases) {
        Korvo::ISceneModel* instance = Instance(Strand(R"({"stiffness":0,"drag":0.1,"gravity":980,"radius":1})", c.body));
        ASSERT_EQ(Springs(instance).size(), 2u);
        float closest = 1e9f;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(instance, 1);
            for (const SpringJoint& j : Springs(instance)) {
                // The distance of the tail from the capsule's axis (x = 6, y within 60..80).
                const float y = std::clamp(j.current.y, 60.0f, 80.0f);
                closest = std::min(closest, (j.current - Vector3D(6, y, 0)).Length());
            }
        }
        const Vector3D tip = At(instance, "tip");
        if (!c.collider) {
            // Sideways at first, straight down from (0, 100, 0) in the end.
            EXPECT_NEAR(tip.x, 0.0f, 0.5f);
            EXPECT_NEAR(tip.y, 60.0f, 0.5f);
        } else {
            EXPECT_GE(closest, 9.0f - 1e-3f);  // the capsule's radius and the joints' radius
            EXPECT_GT(tip.x, 5.0f);            // it rests on the capsule's side instead of hanging straight
        }
    }
}

TEST_F(ModelPhysicsTest, SettlingFromAFlungPoseEndsAtRest) {
    Korvo::ISceneModel* instance = Instance(Heroine());
    Frames(instance, 8, 45.0f);  // fast turns just below a teleport
    Settle(instance, false);
    const std::vector<SpringJoint> settled = Springs(instance);
    for (const SpringJoint& j : settled) EXPECT_LT(std::fabs(TrailDegrees(j)), 1.0f);
    Frames(instance, 15);
    EXPECT_LT(Moved(settled, Springs(instance)), 0.05f);
}

TEST_F(ModelPhysicsTest, HiddenSwingingMeshesAndMissingPhysicsLeaveTheAnimatedPose) {
    Korvo::IModel* heroine = Heroine();
    Korvo::ISceneModel* still = Instance(heroine, false);
    Korvo::ISceneModel* instance = Instance(heroine);
    // A physics-off motion shows the still variant of the bottoms: nothing visible hangs on the skirt chains.
    instance->SetPartVisibleByFile("bo_skirt.mdl", nullptr, 0);
    still->SetPartVisibleByFile("bo_skirt.mdl", nullptr, 0);
    Frames(instance, 9, 10.0f);
    still->SetWorldMatrix(world_);
    still->Animate(1);
    EXPECT_TRUE(Joint(instance, "skirt_0_1").held);
    EXPECT_TRUE(instance->FindNode("skirt_0_2")->GetMatrix() == still->FindNode("skirt_0_2")->GetMatrix());
    EXPECT_FALSE(Joint(instance, "hair_tail01").held);
    // Shown again, the skirt starts from the animated pose: nothing is flung.
    instance->SetPartVisibleByFile("bo_skirt.mdl", nullptr, 1);
    Frames(instance, 1);
    EXPECT_LT((Joint(instance, "skirt_0_1").current - Joint(instance, "skirt_0_1").target).Length(), 0.5f);
    // Without a registered physics object nothing swings.
    entry_->Release();
    held_.erase(std::find(held_.begin(), held_.end(), entry_));
    Frames(instance, 3, 10.0f);
    still->SetWorldMatrix(world_);
    still->Animate(1);
    EXPECT_TRUE(instance->FindNode("hair_tail02")->GetMatrix() == still->FindNode("hair_tail02")->GetMatrix());
}

TEST_F(ModelPhysicsTest, TeleportsAndSyncedFramesDoNotFlingTheChains) {
    Korvo::ISceneModel* instance = Instance(Heroine());
    Settle(instance, true);
    // A jump of the world matrix: the chains start again in the new place.
    offset_ = Described(Matrix4x4::Translation(500, 0, 0));
    Frames(instance, 1);
    for (const SpringJoint& j : Springs(instance)) EXPECT_LT((j.current - j.target).Length(), 1.0f);
    // With the sync on, the clock does not move them (IGraphics::StepPhysics does).
    instance->SetPhysicsSync(1);
    const std::vector<SpringJoint> before = Springs(instance);
    Frames(instance, 5, 10.0f);
    EXPECT_EQ(Moved(before, Springs(instance)), 0.0f);
    instance->SetPhysicsSync(0);
}

TEST_F(ModelPhysicsTest, TwoRunsGiveIdenticalJointPositions) {
    ASSERT_NE(Heroine(), nullptr);
    ASSERT_EQ(static_cast<Korvo::IModel*>(held_[0])->LoadAnimation(kIdle), 0);
    std::vector<std::vector<SpringJoint>> runs;
    for (int run = 0; run < 2; ++run) {
        world_ = Matrix4x4();
        turned_ = 0.0f;
        Korvo::ISceneModel* instance = Instance(static_cast<Korvo::IModel*>(held_[0]));
        const int idle = instance->FindMotion("idle");
        instance->PlayMotion(idle);
        Settle(instance, true);
        for (int frame = 0; frame < 40; ++frame) {
            turned_ += frame < 10 ? 12.0f : 0.0f;
            world_ = Matrix4x4::RotationY(turned_);
            instance->SetWorldMatrix(world_);
            Step(instance, 16 + frame % 3 * 9, {idle});
        }
        runs.push_back(Springs(instance));
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(std::memcmp(&runs[0][i].current, &runs[1][i].current, sizeof(Vector3D)), 0) << i;
}

// The heroine turning, drawn at two frames: her skirt trails the turn (the picture differs from the same
// frame without physics), and a second run draws the same pixels.
TEST_F(ModelPhysicsTest, PicturesOfATurnShowTheSkirtTrailingAndRepeatExactly) {
    LookAt({0, 86, -560}, {0, 84, 0});
    Korvo::IModel* heroine = Heroine();
    std::vector<Picture> pictures[3];  // two runs with physics, one without
    for (int run = 0; run < 3; ++run) {
        world_ = Described();
        turned_ = 0.0f;
        Korvo::ISceneModel* instance = Instance(heroine, run < 2);
        Settle(instance, true);
        for (int frame = 1; frame <= 8; ++frame) {
            Frames(instance, 1, 8.0f);
            if (frame == 4 || frame == 8) {
                DrawFrame({instance});
                pictures[run].push_back(Screenshot());
                if (run != 1) Keep(frame, run == 0);
            }
        }
        instance->SetEnabled(0);
    }
    const Korvo::Point2D<float> hem = ScreenOf(camera_, {0, 64, 0});
    const Korvo::Point2D<float> head = ScreenOf(camera_, {0, 160, 0});
    for (size_t shot = 0; shot < 2; ++shot) {
        EXPECT_TRUE(pictures[0][shot].argb == pictures[1][shot].argb) << "shot " << shot;
        int skirtChanges = 0, headChanges = 0;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) {
                if (pictures[0][shot].At(x, y) == pictures[2][shot].At(x, y)) continue;
                if (std::fabs(float(y) - hem.y) < 40.0f) ++skirtChanges;
                if (float(y) < head.y) ++headChanges;
            }
        EXPECT_GT(skirtChanges, 30) << "shot " << shot;
        EXPECT_EQ(headChanges, 0) << "shot " << shot;
    }
}

}  // namespace
}  // namespace model_test
