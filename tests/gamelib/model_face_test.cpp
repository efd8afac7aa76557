// CModel faces: cross-fades between expressions, their speed, queued faces with "LOOP", blinking on a seeded
// generator, and the face actions (eye and head focus toward the camera, look-at, texture effects).
#include <vector>

#include "app/task.h"
#include "gamelib/model_face_action.h"
#include "model_fixture.h"

namespace Tavimora::Testing {
namespace {

class ModelFaceTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        if (HasFatalFailure()) return;
        model_->InitFace("eye", "mouth");
        model_->MakeFace("normal", "eye_normal", "eye_close", "mouth_open", "mouth_normal");
        model_->MakeFace("smile", "eye_smile", "eye_close", "mouth_a", "mouth_smile");
        model_->MakeFace("half", "eye_half", "eye_close", "mouth_open", "mouth_normal");
    }
    Gamelib::CModelFace* Face() { return model_->GetFace(); }
    // Frames until the change in progress completes.
    int FramesToComplete() {
        int frames = 0;
        while (Face()->IsChanging() && frames < 1000) {
            Tick();
            ++frames;
        }
        return frames;
    }
    Korvo::Vector3D Node(const char* name) { return model_->GetSceneModel()->FindNode(name)->GetMatrix().GetPosition(); }
    // The camera of the top task (the one the focus actions look at).
    void CameraAt(const Korvo::Vector3D& eye) {
        if (!app_->GetTopTask()) {
            ASSERT_EQ(app_->PushTask("ADV"), 0);
        }
        app_->GetTopTask()->SetCameraPosition(eye);
    }
};

TEST_F(ModelFaceTest, ChangesCrossFadeAndRestOnTheNewFace) {
    model_->SetFace("smile");
    EXPECT_EQ(Instance()->ChannelTarget("eye", 1), "eye_smile");
    EXPECT_EQ(Instance()->ChannelTarget("mouth", 1), "mouth_smile");
    Tick();
    EXPECT_NEAR(Instance()->ChannelWeight("eye"), 0.15f, 1e-6f);
    EXPECT_EQ(FramesToComplete(), 6);  // seven steps of 0.15 in all
    // The new face rests on slot 0, its closed eyes and open mouth on slot 1.
    EXPECT_EQ(Instance()->ChannelTarget("eye", 0), "eye_smile");
    EXPECT_EQ(Instance()->ChannelTarget("eye", 1), "eye_close");
    EXPECT_EQ(Instance()->ChannelTarget("mouth", 0), "mouth_smile");
    EXPECT_EQ(Instance()->ChannelTarget("mouth", 1), "mouth_a");
    EXPECT_EQ(Face()->GetCurrentFace(), "smile");
}

TEST_F(ModelFaceTest, ChangeSpeedInMilliseconds) {
    struct Case {
        const char* face;
        unsigned ms;
        int frames;
    } cases[] = {{"smile", 1000, 61}, {"half", 500, 30}, {"normal", 0, 1}, {"smile", 100, 6}};
    for (const Case& c : cases) {
        model_->SetChangeFaceSpeed(c.face, c.ms);
        model_->SetFace(c.face);
        EXPECT_EQ(FramesToComplete(), c.frames) << c.face << " " << c.ms;
    }
    // Undefined faces: a speed is ignored, and they change at the default speed with empty morphs.
    model_->SetChangeFaceSpeed("no_such", 0);
    model_->SetFace("no_such");
    EXPECT_FLOAT_EQ(Face()->GetChangeSpeed(), 0.15f);
    EXPECT_EQ(FramesToComplete(), 7);
    EXPECT_EQ(Instance()->ChannelTarget("eye", 0), "");
}

TEST_F(ModelFaceTest, QueuedFacesFollowTheirDurationsAndLoop) {
    model_->SetFace("normal");
    EXPECT_EQ(model_->AddFace("smile", 2000), 1);
    EXPECT_EQ(model_->AddFace("half", 1000), 2);
    EXPECT_EQ(model_->AddFace("LOOP", 0), 3);
    const unsigned begin = Now();
    std::vector<std::pair<std::string, unsigned>> changes;
    std::string last = Face()->GetCurrentFace();
    while (Now() - begin < 7200) {
        Tick();
        if (Face()->GetCurrentFace() != last) {
            last = Face()->GetCurrentFace();
            changes.push_back({last, Now() - begin});
        }
    }
    // smile 2 s after normal began, half 1 s after smile, smile again 2 s after half; normal never again.
    const std::vector<std::pair<const char*, unsigned>> expected = {
        {"smile", 2000}, {"half", 3000}, {"smile", 5000}, {"half", 6000}};
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].first, expected[i].first);
        EXPECT_NEAR(double(changes[i].second), double(expected[i].second), 20.0) << i;
    }
}

TEST_F(ModelFaceTest, BlinksAtIntervalsDrawnFromTheTime) {
    model_->SetFace("normal");
    FramesToComplete();
    // Wait for a blink: the weight climbs by quarters to 1, falls back to 0, then the next pause is drawn
    // from a generator seeded with the time the blink ended.
    int guard = 0;
    while (!Face()->IsBlinking() && ++guard < 1000) Tick();
    ASSERT_LT(guard, 1000);
    std::vector<float> weights;
    while (Face()->IsBlinking()) {
        Tick();
        weights.push_back(Face()->GetBlinkWeight());
    }
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    EXPECT_EQ(weights, expected);
    Korvo::CRandom random;
    random.Seed(Now());
    EXPECT_EQ(Face()->GetNextInterval(), unsigned(random.GetInt(0, 19) * 300));
    // No blink begins while a face changes.
    model_->SetFace("smile");
    for (int i = 0; i < 6; ++i) {
        Tick();
        EXPECT_FALSE(Face()->IsBlinking());
    }
}

TEST_F(ModelFaceTest, EyesShiftTowardTheCamera) {
    CameraAt({200, 150, -300});
    Tick();
    const Korvo::Vector3D left = Node("eye_L1"), right = Node("eye_R1");
    model_->FocusEye(500, 1.0f, 0, 0);
    TickFor(600);
    const Korvo::Vector3D movedLeft = Node("eye_L1"), movedRight = Node("eye_R1");
    // Up to 80 units of the eye bone (0.8 here), mirrored between the eyes.
    const float dl = (movedLeft - left).Length(), dr = (movedRight - right).Length();
    EXPECT_GT(dl, 0.05f);
    EXPECT_LE(dl, 0.8f + 1e-4f);
    EXPECT_NEAR(dl, dr, 1e-3f);
    // A new focus continues from the weight reached.
    model_->FocusEye(500, 0.0f, 0, 0);
    Tick();
    EXPECT_GT((Node("eye_L1") - left).Length(), 0.9f * dl);
}

TEST_F(ModelFaceTest, HeadTurnsToTheCameraAndBackWhenItLeavesTheCone) {
    CameraAt({150, 150, -300});
    Tick();
    auto facing = [&] {
        const Korvo::Matrix4x4 head = model_->GetSceneModel()->FindNode("Bip01Head")->GetMatrix();
        return head.GetUp().Normalize();
    };
    const Korvo::Vector3D straight = facing();
    model_->FocusFace(500, 1.0f, 0, 1, 0);
    TickFor(600);
    const Korvo::Vector3D turned = facing();
    EXPECT_GT(turned.x, straight.x + 0.2f);  // toward the camera on her left
    // Behind her: the head turns back over 600 ms.
    CameraAt({0, 150, 300});
    TickFor(700);
    EXPECT_NEAR(facing().x, straight.x, 1e-3f);
    // A look-at turns the head fully at once.
    model_->FaceLookAt(0, 300, -100);
    Tick();
    EXPECT_GT(facing().y, 0.5f);
}

TEST_F(ModelFaceTest, TextureEffectsWeighTheOverlayOfMouthAndEyes) {
    model_->FaceEffect("tere", 0, 0.0f, 0, 0);
    Tick();
    EXPECT_FLOAT_EQ(Instance()->LayerWeight("head_mouth", "tere"), 0.0f);
    model_->FaceEffect("tere", 500, 1.0f, 0, 0);
    TickFor(250);
    const float halfway = Instance()->LayerWeight("head_eye", "tere");
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 0.7f);
    model_->AddFaceEffect("tere", 200, 0.0f, 0, -1);  // after the first has finished
    float top = 0.0f;
    const unsigned begin = Now();
    while (Now() - begin < 600) {
        Tick();
        top = std::max(top, Instance()->LayerWeight("head_mouth", "tere"));
    }
    EXPECT_FLOAT_EQ(top, 1.0f);
    EXPECT_LT(Instance()->LayerWeight("head_mouth", "tere"), 0.1f);
}

}  // namespace
}  // namespace Tavimora::Testing
