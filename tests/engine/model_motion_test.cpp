// Scene models on the engine clock: motion frames at 30 a second, speed, loops and ends, the blend from the
// previous pose, morph channels, and node overrides that carry to descendants.
#include "model_fixture.h"

namespace model_test {
namespace {

using Korvo::Vector3D;

class ModelMotionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        model_ = graphics_->LoadModel(kBase);
        ASSERT_NE(model_, nullptr);
        for (const char* motion : {kIdle, kWave, kNod}) ASSERT_EQ(model_->LoadAnimation(motion), 0) << motion;
        instance_ = scene_->CreateSceneModel(model_);
        ASSERT_NE(instance_, nullptr);
        instance_->SetWorldMatrix(Described());
        instance_->Animate(1);
        idle_ = instance_->FindMotion("idle");
        wave_ = instance_->FindMotion("wave");
        nod_ = instance_->FindMotion("nod");
    }
    void TearDown() override {
        if (instance_) instance_->Release();
        if (model_) model_->Release();
        ModelTest::TearDown();
    }
    Vector3D NodePosition(const char* node) { return instance_->FindNode(node)->GetMatrix().GetPosition(); }

    Korvo::IModel* model_ = nullptr;
    Korvo::ISceneModel* instance_ = nullptr;
    int idle_ = -1, wave_ = -1, nod_ = -1;
};

TEST_F(ModelMotionTest, FramesFollowTheClockAndTheSpeed) {
    // wave is 30 frames long and does not loop.
    struct Case {
        float speed;
        std::uint32_t ms;
        int frame;
        int ended;
    } cases[] = {{30.0f, 0, 0, 0}, {30.0f, 500, 15, 0}, {30.0f, 999, 29, 0}, {30.0f, 1000, 30, 1},
                 {30.0f, 5000, 30, 1}, {60.0f, 250, 15, 0}, {15.0f, 1000, 15, 0}, {20.0f, 1500, 30, 1}};
    for (const Case& c : cases) {
        instance_->SetMotionSpeed(wave_, c.speed);
        instance_->PlayMotion(wave_);
        EXPECT_EQ(instance_->IsMotionEnd(wave_), 0) << "just started";
        Step(instance_, c.ms, {wave_});
        EXPECT_EQ(instance_->GetMotionFrame(wave_), c.frame) << c.speed << " " << c.ms;
        EXPECT_EQ(instance_->IsMotionEnd(wave_), c.ended) << c.speed << " " << c.ms;
    }
    EXPECT_LT(instance_->SetMotionSpeed(wave_, -1.0f), 0);
}

TEST_F(ModelMotionTest, LoopingMotionsNeverEnd) {
    instance_->PlayMotion(idle_);  // idle loops by its file, 60 frames
    for (int i = 0; i < 10; ++i) Step(instance_, 1000, {idle_});
    EXPECT_EQ(instance_->IsMotionEnd(idle_), 0);
    EXPECT_LT(instance_->GetMotionFrame(idle_), 60);
    instance_->SetMotionLoop(wave_, 1);
    instance_->PlayMotion(wave_);
    Step(instance_, 1500, {wave_});
    EXPECT_EQ(instance_->IsMotionEnd(wave_), 0);
    EXPECT_EQ(instance_->GetMotionFrame(wave_), 15);
    instance_->SetMotionLoop(idle_, 0);
    instance_->PlayMotion(idle_);
    Step(instance_, 2000, {idle_});
    EXPECT_EQ(instance_->IsMotionEnd(idle_), 1);
}

TEST_F(ModelMotionTest, BlendRunsFromThePreviousPoseOverTwoHundredMilliseconds) {
    instance_->PlayMotion(idle_);
    Step(instance_, 0, {idle_});
    const float down = NodePosition("Bip01RHand").y;
    instance_->PlayMotion(wave_);
    Step(instance_, 1000, {wave_});
    const float raised = NodePosition("Bip01RHand").y;
    EXPECT_GT(raised, down + 40.0f);
    // Snap (the default): the idle pose at once.
    instance_->PlayMotion(idle_);
    Step(instance_, 0, {idle_});
    EXPECT_NEAR(NodePosition("Bip01RHand").y, down, 1.0f);
    // Blend from the raised arm: part way after 100 ms, there after 200 ms.
    instance_->PlayMotion(wave_);
    Step(instance_, 1000, {wave_});
    instance_->SetMotionBlend(1.0f);
    instance_->PlayMotion(idle_);
    Step(instance_, 100, {idle_});
    const float halfway = NodePosition("Bip01RHand").y;
    EXPECT_GT(halfway, down + 10.0f);
    EXPECT_LT(halfway, raised - 10.0f);
    Step(instance_, 100, {idle_});
    EXPECT_NEAR(NodePosition("Bip01RHand").y, down, 1.0f);
}

TEST_F(ModelMotionTest, APartialMotionLayersOverAWholeBodyOne) {
    instance_->PlayMotion(wave_);
    Step(instance_, 1000, {wave_});
    // The wave bends the spine; the nod turns the neck only and leaves the spine as the wave holds it.
    const Vector3D chest = NodePosition("Bip01Spine1");
    const Vector3D head = NodePosition("Bip01Head");
    EXPECT_NE(chest.x, 0.0f);
    instance_->PlayMotion(nod_);
    Step(instance_, 250, {nod_});
    EXPECT_NEAR(NodePosition("Bip01Spine1").x, chest.x, 1e-4f);
    EXPECT_GT(std::fabs(NodePosition("Bip01Head").z - head.z), 0.5f);
}

TEST_F(ModelMotionTest, NodeOverridesCarryToDescendantsUntilTheNextAnimate) {
    Korvo::ISceneNode* head = instance_->FindNode("Bip01Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(instance_->FindNode("no_such_bone"), nullptr);
    EXPECT_EQ(instance_->FindNode(nullptr), nullptr);
    const Vector3D eye = NodePosition("eye_L1");
    const Korvo::Matrix4x4 moved = head->GetMatrix() * Korvo::Matrix4x4::Translation(0, 10, 0);
    head->SetMatrix(moved, Korvo::Matrix4x4());
    EXPECT_NEAR(NodePosition("eye_L1").y, eye.y + 10.0f, 1e-3f);
    instance_->Animate(1);
    EXPECT_NEAR(NodePosition("eye_L1").y, eye.y, 1e-3f);
    // The world matrix places the whole skeleton.
    instance_->SetWorldMatrix(Described(Korvo::Matrix4x4::Translation(100, 0, 0)));
    instance_->Animate(0);
    EXPECT_NEAR(NodePosition("eye_L1").x, eye.x + 100.0f, 1e-3f);
}

TEST_F(ModelMotionTest, MorphChannelsBlendBetweenTheirTwoTargets) {
    // A ray across the open mouth's lower lip meets the mouth only when the channel leans to "mouth_open".
    const Korvo::CLine3D ray(Vector3D(0, 143.6f, -30), Vector3D(0, 143.6f, 0));
    char name[64];
    instance_->SetMorphTarget("mouth", 0, "mouth_normal");
    instance_->SetMorphTarget("mouth", 1, "mouth_open");
    const struct {
        float weight;
        bool mouth;
    } cases[] = {{0.0f, false}, {1.0f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        instance_->SetMorphWeight("mouth", 0, 1, c.weight);
        ASSERT_EQ(instance_->PickMesh({0, 143.6f, -30}, ray, name, sizeof name), 1);
        EXPECT_EQ(std::string(name) == "head_mouth", c.mouth) << c.weight << " " << name;
    }
}

}  // namespace
}  // namespace model_test
