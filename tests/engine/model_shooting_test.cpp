// The scene-model operations of the shooting mode: opacity as drawn (a plain-coloured model blended by it),
// the never-drawn model flag, the motion offset, hit boxes of "collision" objects and of a figure hit volume,
// a model file's own animation as its motion, and the camera matrix.
#include <gtest/gtest.h>

#include <vector>

#include "model_fixture.h"

namespace model_test {
namespace {

class ModelShootingTest : public ModelTest {
protected:
    // A generated model, placed in the units it is described in.
    Korvo::ISceneModel* Load(const char* path) {
        Korvo::ISceneModel* model = LoadInstance(path);
        if (model) model->SetWorldMatrix(Described());
        return model;
    }
    // The studio's collision model, never drawn, placed in metres as the shooting task places it.
    Korvo::ISceneModel* LoadStudioCollision() {
        Korvo::ISceneModel* model = Load("media/3d/fps/stage/studio_collision.mdl");
        if (!model) return nullptr;
        model->SetModelFlags(0, 0);
        model->SetWorldMatrix(Described(Korvo::Matrix4x4::Scaling(0.1f, 0.1f, 0.1f)));
        model->Animate(1);
        return model;
    }
};

TEST_F(ModelShootingTest, OpacityAndTheModelFlagDecideWhatIsDrawn) {
    Korvo::ISceneModel* her = Load(kBase);
    ASSERT_NE(her, nullptr);
    LookAt({0, 86, -560}, {0, 84, 0});
    her->Animate(1);
    const Korvo::Point2D<float> waist = ScreenOf(camera_, {0, 105, -11});
    const struct {
        float alpha;
        bool flagged;
        bool drawn;
    } cases[] = {{1.0f, false, true}, {0.0f, false, false}, {-2.0f, false, false}, {500.0f, false, true},
                 {1.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << ", flagged " << c.flagged);
        her->SetAlpha(nullptr, nullptr, c.alpha);
        if (c.flagged) her->SetModelFlags(0, 0);
        DrawFrame({her});
        EXPECT_EQ(Screenshot().At(int(waist.x), int(waist.y)) != kBackground, c.drawn);
    }
}

TEST_F(ModelShootingTest, AnUntexturedModelBlendsByItsOpacity) {
    // A target disc (a plain colour, no texture) straight in front of the camera, over the grey background.
    Korvo::ISceneModel* disc = Load("media/3d/fps/target/if_target_1.mdl");
    ASSERT_NE(disc, nullptr);
    LookAt({0, 0, -100}, {0, 0, 0});
    disc->Animate(1);
    const Korvo::Point2D<float> centre = ScreenOf(camera_, {0, 0, 0});
    const int x = int(centre.x), y = int(centre.y);
    DrawFrame({disc});
    const std::uint32_t opaque = Screenshot().At(x, y);
    ASSERT_NE(opaque, kBackground);
    // The renderer's draw blend mode left at "none" by whatever drew before changes nothing.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const float alpha : {0.75f, 0.7f, 0.3f, 0.0f}) {
        disc->SetAlpha(nullptr, nullptr, alpha);
        DrawFrame({disc});
        // The disc's front blends over the background once: its back faces away from the camera and is not
        // drawn.
        const std::uint32_t a = std::uint32_t(alpha * 255.0f + 0.5f);
        std::uint32_t expected = kBackground;
        if (a > 0) {
            std::uint32_t blended = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (opaque >> shift) & 0xFF, d = (expected >> shift) & 0xFF;
                blended |= (((s * a) >> 8) + ((d * (255 - a)) >> 8)) << shift;
            }
            expected = blended;
        }
        EXPECT_EQ(Screenshot().At(x, y), expected) << "opacity " << alpha;
    }
}

TEST_F(ModelShootingTest, HitBoxesOfCollisionObjectsAndTheFaceNearestTheWayIn) {
    Korvo::ISceneModel* pillar = LoadStudioCollision();
    ASSERT_NE(pillar, nullptr);
    Korvo::CBox box;
    EXPECT_EQ(pillar->GetHitBox(box), -1);
    // The pillar stands from (1.1, 0, -1.9) to (1.9, 3, -1.1).
    EXPECT_EQ(pillar->HitTestSegment({0, 1, -2.5f}, 128), 0);
    EXPECT_EQ(pillar->HitTestSegment({1.5f, 1, -1.5f}, 0), 1);
    EXPECT_EQ(pillar->GetHitBox(box), -1);  // mode 0 keeps no box
    ASSERT_EQ(pillar->HitTestSegment({1.15f, 1, -1.5f}, 128), 1);
    ASSERT_EQ(pillar->GetHitBox(box), 0);
    EXPECT_NEAR(box.faces[0].point.x, 1.1f, 1e-4f);
    EXPECT_EQ(box.faces[0].normal.x, -1.0f);
    EXPECT_NEAR(box.faces[5].point.z, -1.1f, 1e-4f);
    EXPECT_EQ(box.faces[5].normal.z, 1.0f);
}

// The studio's paper hangs 2.5 m behind her (curving into the floor from 1.3 m, 1.2 m up): the collision keeps
// the eye 40 cm in front of it at every height, and out of the room behind it.
TEST_F(ModelShootingTest, TheStudioCollisionKeepsTheEyeInFrontOfThePaper) {
    Korvo::ISceneModel* studio = LoadStudioCollision();
    ASSERT_NE(studio, nullptr);
    const struct {
        Korvo::Vector3D eye;
        int hit;
    } cases[] = {
        {{0, 1, -2.5f}, 0},   // the camera's place
        {{0, 1, 0}, 0},       // beside her
        {{3, 1, 1.9f}, 0},    // at eye height, about 55 cm before the curve
        {{0, 1, 2.15f}, 1},   // about 30 cm before it
        {{0, 1, 4}, 1},       // behind the paper
        {{-5, 1, 3}, 1},      // behind it, off to the side
        {{2, 4.5f, 2.0f}, 0}, // up high (a jump), 50 cm before the wall
        {{2, 4.5f, 2.2f}, 1}, // 30 cm before it
        {{0, 0.3f, 0.5f}, 0}, // crouched low, well before the cove
        {{0, 0.3f, 1.6f}, 1}, // 25 cm before the curve
    };
    for (const auto& c : cases)
        EXPECT_EQ(studio->HitTestSegment(c.eye, 0), c.hit) << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
    // No height slips between the boxes (each is open at its edges): 20 cm before the wall, every one is stopped.
    for (int cm = 5; cm <= 550; cm += 5)
        EXPECT_EQ(studio->HitTestSegment({0, float(cm) / 100.0f, 2.3f}, 0), 1) << "at " << cm << " cm";
}

// The figure hit volume stands for the heroine (the primary instance) in metres as the shooting task places it:
// a point within its 20 cm of her is inside, one further off is not; the box it keeps holds the point; the room
// stands still while she loops a motion (her sway never catches a point that stood outside it) and follows her
// into another motion; with no primary instance there is nothing to hit.
TEST_F(ModelShootingTest, AFigureVolumeKeepsPointsOutOfThePrimaryInstancesRoom) {
    Korvo::ISceneModel* her = LoadInstance(kBase);
    ASSERT_NE(her, nullptr);
    for (const char* motion : {kIdle, kWave}) ASSERT_EQ(models_.back()->LoadAnimation(motion), 0) << motion;
    her->SetWorldMatrix(Described(Korvo::Matrix4x4::Scaling(0.01f, 0.01f, 0.01f)));
    const int idle = her->FindMotion("idle"), wave = her->FindMotion("wave");
    ASSERT_GE(idle, 0);
    ASSERT_GE(wave, 0);
    her->PlayMotion(idle);
    Step(her, 0, {idle});
    Korvo::ISceneModel* room = Load("media/3d/fps/stage/heroine_figure.mdl");
    ASSERT_NE(room, nullptr);
    room->SetModelFlags(0, 0);
    room->SetWorldMatrix(Described(Korvo::Matrix4x4::Scaling(0.1f, 0.1f, 0.1f)));
    room->Animate(1);

    const Korvo::Vector3D hips(0, 0.95f, 0);
    EXPECT_EQ(room->HitTestSegment(hips, 0), 0) << "no primary instance yet";
    her->SetPrimary();
    // Her belly's front is about 11 cm before her hips.
    const struct {
        Korvo::Vector3D point;
        int hit;
    } cases[] = {{hips, 1}, {{0, 0.95f, -0.25f}, 1}, {{0, 0.95f, -0.45f}, 0}, {{0, 2.1f, 0}, 0}, {{0.8f, 0.95f, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(room->HitTestSegment(c.point, 0), c.hit) << c.point.x << ", " << c.point.y << ", " << c.point.z;
    Korvo::CBox box;
    ASSERT_EQ(room->HitTestSegment({0, 0.95f, -0.25f}, 128), 1);
    ASSERT_EQ(room->GetHitBox(box), 0);
    for (const Korvo::CBox::Face& face : box.faces) {
        EXPECT_NEAR(face.normal.Length(), 1.0f, 1e-4f);
        EXPECT_LT((Korvo::Vector3D(0, 0.95f, -0.25f) - face.point).Dot(face.normal), 0.0f) << "the point is inside";
    }

    // Which points of a grid round her upper body (every 5 cm) the room holds.
    const auto held = [&] {
        std::vector<bool> inside;
        for (float x = -0.8f; x <= 0.8f; x += 0.05f)
            for (float y = 1.0f; y <= 2.2f; y += 0.05f)
                for (float z = -0.5f; z <= 0.5f; z += 0.05f) inside.push_back(room->HitTestSegment({x, y, z}, 0) != 0);
        return inside;
    };
    const std::vector<bool> idling = held();
    for (int i = 0; i < 5; ++i) {
        Step(her, 170, {idle});
        EXPECT_EQ(held(), idling) << "the room moved with her idle sway, " << (i + 1) * 170 << " ms on";
    }
    her->PlayMotion(wave);
    Step(her, 0, {wave});
    EXPECT_NE(held(), idling) << "her arm raised takes a room of its own";
}

TEST_F(ModelShootingTest, ACameraModelFliesByItsOwnAnimation) {
    Korvo::ISceneModel* flight = Load("media/3d/fps/camera/studio_open.mdl");
    ASSERT_NE(flight, nullptr);
    const int motion = flight->FindMotion("studio_open");
    ASSERT_GE(motion, 0);
    flight->PlayMotion(motion);
    Step(flight, 0, {motion});
    Korvo::ISceneNode* eye = flight->FindNode("Camera_box");
    ASSERT_NE(eye, nullptr);
    EXPECT_NEAR(eye->GetMatrix().GetPosition().z, -5.0f, 1e-3f);
    Step(flight, 2000, {motion});
    EXPECT_NEAR(eye->GetMatrix().GetPosition().z, -2.5f, 1e-3f);
    EXPECT_EQ(flight->IsMotionEnd(motion), 1);
    // The offset puts every playing motion back to its frame.
    flight->SetMotionOffset(0.0f);
    Step(flight, 0, {motion});
    EXPECT_NEAR(eye->GetMatrix().GetPosition().z, -5.0f, 1e-3f);
    EXPECT_EQ(flight->IsMotionEnd(motion), 0);
}

TEST_F(ModelShootingTest, TheCameraMatrixPlacesTheCameraInTheWorld) {
    LookAt({3, 4, -5}, {3, 4, 0});
    const Korvo::Matrix4x4 m = camera_->GetCameraMatrix();
    EXPECT_NEAR(m.GetPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(m.GetPosition().y, 4.0f, 1e-4f);
    EXPECT_NEAR(m.GetPosition().z, -5.0f, 1e-4f);
    EXPECT_NEAR(m.GetFront().z, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace model_test
