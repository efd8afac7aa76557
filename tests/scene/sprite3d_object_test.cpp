// Script pictures in the 3-D scene on the stepped clock: exact pixels of the drawn star, its moves and scales
// (never holding the script), its blend mode, a missing picture, and the engine objects it leaves behind.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "script/objects/sprite3d.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Sprite3D;

constexpr const char* kStar = "media/cg/adv/star3d.png";
// The star: a white glint in its middle, the lit (left) and shaded (right) halves of each of its five arms.
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kLit{255, 232, 120}, kShade{238, 178, 40};

class Sprite3DObjectTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (HasFatalFailure()) return;
        // 500 units in front of the scene's origin: a texel there is 3.25 pixels (20 degrees, 576 lines).
        task_->SetCameraPosition({0, 0, -500});
    }
    // The pixel of a scene point through the task's camera.
    Rgb AtWorld(float x, float y, float z) {
        Korvo::ICamera* camera = task_->GetCamera();
        const Korvo::Vector3D ndc =
            Korvo::Vector3D(x, y, z).TransformCoord(camera->GetView() * camera->GetProjection());
        const int px = int((ndc.x * 0.5f + 0.5f) * 1024.0f), py = int((0.5f - ndc.y * 0.5f) * 576.0f);
        const bool on = px >= 0 && px < 1024 && py >= 0 && py < 576;
        EXPECT_TRUE(on) << "(" << px << ", " << py << ") is off the picture";
        return on ? At(px, py) : Rgb{-1, -1, -1};
    }
};

TEST_F(Sprite3DObjectTest, TheStarIsDrawnFacingTheCameraAtItsPlaceAndScale) {
    Sprite3D* star = Make<Sprite3D>("star");
    star->Create(0.0f, 0.0f, 0.0f, kStar);
    ASSERT_NE(star->GetSceneSprite(), nullptr);
    Frames(2);
    Grab();
    // The 64 x 64 picture is 64 x 64 units around its place, point up: white glint, gold arms, clear corners.
    EXPECT_EQ(At(512, 288), kWhite);
    EXPECT_EQ(AtWorld(0, 0, 0), kWhite);
    EXPECT_EQ(AtWorld(-2, 20, 0), kLit) << "the top arm's lit half";
    EXPECT_EQ(AtWorld(1, 20, 0), kShade) << "the top arm's shaded half";
    EXPECT_EQ(AtWorld(-30, 30, 0), kBlack) << "the picture's clear corner";
    EXPECT_EQ(AtWorld(0, -20, 0), kBlack) << "between the two lower arms, beyond the glow";
    EXPECT_EQ(AtWorld(40, 0, 0), kBlack) << "beyond the picture";

    // Scale(0, 2, 2, 2) shows it twice as large from the next frame on; Move places it by its centre.
    star->Scale(0, 2.0f, 2.0f, 2.0f, 0, 0);
    star->Move(0, 100.0f, 50.0f, 0.0f, 0, 0);
    Frames(1);
    Grab();
    EXPECT_EQ(AtWorld(100, 50, 0), kWhite);
    EXPECT_EQ(AtWorld(100 - 2, 50 + 16, 0), kLit) << "8 texels up at scale 2, left of the middle";
    EXPECT_EQ(AtWorld(100 - 63, 50, 0), kBlack) << "31 texels out: beyond the glow";
    EXPECT_EQ(AtWorld(0, 0, 0), kBlack) << "gone from where it stood";

    // Seen from its side it still faces the camera, upright.
    task_->SetCameraPosition({600, 50, 0});
    task_->SetCameraAngles(0.0f, -90.0f, 0.0f);
    Frames(1);
    Grab();
    EXPECT_EQ(AtWorld(100, 50, 0), kWhite);
    const Rgb arm = AtWorld(100, 90, 0);
    EXPECT_TRUE(arm == kLit || arm == kShade) << arm;
}

TEST_F(Sprite3DObjectTest, TweensNeverHoldTheScriptAndSkipModeShortensThem) {
    struct Case {
        const char* what;
        int skip;
        int ms;
        unsigned duration;
    } cases[] = {{"plain", 0, 640, 640}, {"skip mode", 1, 640, 20}, {"at once", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_->SetSkipMode(c.skip);
        Sprite3D* star = Make<Sprite3D>(c.what);
        star->Create(0.0f, 0.0f, 0.0f, kStar);
        star->Move(c.ms, 10.0f, 20.0f, 30.0f, 0, 1);
        star->Scale(c.ms, 3.0f, 3.0f, 3.0f, 0, 1);
        EXPECT_EQ(star->IsBusy(), 0);
        EXPECT_EQ(star->GetPositionTween().GetDuration(), c.duration);
        if (c.ms == 0) {
            EXPECT_EQ(star->GetPositionTween().GetCurrent()->z, 30.0f);
        }
        Wait(c.duration + 20);
        EXPECT_EQ(*star->GetPositionTween().GetCurrent(), (Korvo::Point3D<float>(10, 20, 30)));
        EXPECT_EQ(*star->GetScaleTween().GetCurrent(), (Korvo::Point3D<float>(3, 3, 3)));
        Drop(star);
    }
    state_->SetSkipMode(0);
}

TEST_F(Sprite3DObjectTest, BlendModeAMissingPictureAndASecondCreation) {
    // Before Create there is no entry to set: nothing happens.
    Sprite3D* star = Make<Sprite3D>("star");
    star->SetBlendMode(2);
    EXPECT_EQ(star->GetSceneSprite(), nullptr);
    // A missing picture is named and leaves the object without a picture; its tweens still run.
    Sprite3D* missing = Make<Sprite3D>("missing");
    ::testing::internal::CaptureStderr();
    missing->Create(0.0f, 0.0f, 0.0f, "media/cg/adv/no_such_star.png");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Sprite3D.Create: the picture"), std::string::npos);
    EXPECT_EQ(missing->GetSceneSprite(), nullptr);
    missing->Move(0, 1.0f, 2.0f, 3.0f, 0, 0);
    Frames(1);

    // Additive over a star three times as large 100 units behind it: where the front star's lit arm lies over the
    // lit body of the one behind, the two add up lighter than the front star blended over it; beyond the front
    // star the one behind shows as it is.
    Sprite3D* back = Make<Sprite3D>("back");
    back->Create(0.0f, 0.0f, 100.0f, kStar);
    back->Scale(0, 3.0f, 3.0f, 3.0f, 0, 0);
    star->Create(0.0f, 0.0f, 0.0f, kStar);
    // A second creation replaces the first picture (the first engine objects are released).
    const int live = Korvo::GetLiveObjectCount();
    star->Create(0.0f, 0.0f, 0.0f, kStar);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    star->SetBlendMode(2);
    Frames(2);
    Grab();
    EXPECT_EQ(At(512, 288), kWhite);
    const Rgb added = AtWorld(-2, 20, 0);
    EXPECT_EQ(AtWorld(-3, 40, 0), kLit) << "the top arm of the star behind";
    star->SetBlendMode(1);
    Frames(1);
    Grab();
    EXPECT_EQ(AtWorld(-2, 20, 0), kLit) << "blended: the front star's arm";
    EXPECT_GT(added.g + added.b, kLit.g + kLit.b) << "gold added to gold: " << added;
}

TEST_F(Sprite3DObjectTest, MadeAndReleasedTheyLeaveTheEngineCountUnchanged) {
    Frames(1);
    const int live = Korvo::GetLiveObjectCount();
    for (int i = 0; i < 50; ++i) {
        Sprite3D* star = Make<Sprite3D>("star");
        star->Create(float(i), 0.0f, 0.0f, kStar);
        Frames(1);
        Drop(star);
    }
    Frames(1);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

}  // namespace
}  // namespace Tavimora::Testing
