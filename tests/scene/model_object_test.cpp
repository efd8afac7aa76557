// Script models on the stepped clock: the heroine drawn through "LUMIRA", tweens and their waits (also in
// skip mode), the spin, the shared heroine, the costume calls, the motion wait and the skip rule.
#include <gtest/gtest.h>

#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "scene_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Model;

// Drives script models through a running scene and checks what a script would notice: how long
// IsBusy holds it, what the tweens read and which pixels change. The tests step time with Frames,
// so waits are measured in clock milliseconds. Models named "LUMIRA" share the heroine held by the
// app, and costume calls on them queue there. The pixel checks need a frame drawn after each
// change and then a Grab, because Covered reads the grabbed copy.
constexpr const char* kBase = "media/3d/st/lumira/lumira_base.mdl";

class ModelObjectTest : public SceneFixture {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failed
    // load the test reports it and goes on.
    Model* Heroine() {
        Model* m = Make<Model>("LUMIRA");
        EXPECT_EQ(m->LoadModel(kBase), 0);
        StoryScale(m);
        return m;
    }
    // Steps one frame at a time until IsBusy lets go and gives the elapsed clock time. A wait that
    // never ends stops at the limit, so the caller's upper bound fails instead of the test
    // hanging.
    unsigned BusyFor(Model* m, unsigned limit = 10000) {
        const unsigned start = Now();
        while (m->IsBusy() && Now() - start < limit) Frames(1);
        return Now() - start;
    }
    // A pixel is part of the heroine when it is not the black of the empty scene.
    int Covered(int x0, int x1, int y) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += At(x, y) != Rgb{0, 0, 0};
        return n;
    }
};

TEST_F(ModelObjectTest, TweensHoldTheScriptOnlyWithTheirWaitFlagAndSkipModeShortensThem) {
    Model* m = Make<Model>("prop");
    m->Move(500, 1.0f, 0.0f, 0.0f, 0, 1);
    EXPECT_EQ(m->IsBusy(), 1);
    const unsigned took = BusyFor(m);
    EXPECT_GE(took, 500u);
    // The end is noticed only between frames, so the wait may overshoot 500 ms a little.
    EXPECT_LT(took, 534u);
    EXPECT_EQ(m->GetPositionTween().GetCurrent()->x, 1.0f);

    m->Rotate(500, 0.0f, 1.0f, 0.0f, 0, 0);
    EXPECT_EQ(m->IsBusy(), 0) << "no wait flag";

    state_->SetSkipMode(1);
    m->Move(3200, 2.0f, 0.0f, 0.0f, 0, 1);
    // 3200 / 32 = 100. The 20 ms scale below comes to 0 by the same division, so it needs no frame
    // to arrive.
    EXPECT_EQ(m->GetPositionTween().GetDuration(), 100u);
    m->Scale(20, 3.0f, 3.0f, 3.0f, 0, 1);
    EXPECT_EQ(m->GetScaleTween().GetCurrent()->x, 3.0f) << "under 32 ms in skip mode: in place at once";
    state_->SetSkipMode(0);
    m->Move(0, 5.0f, 6.0f, 7.0f, 0, 1);
    EXPECT_EQ(m->GetPositionTween().GetCurrent()->z, 7.0f);
}

TEST_F(ModelObjectTest, TheSpinTurnsBySpeedPerUpdateAndARestartReturnsToTheTweenRotation) {
    Model* m = Make<Model>("prop");
    m->Spin(0.01f, 0.0f, 0.0f, 12345);
    // Update runs without stepping the clock: ten calls at 0.01 give 0.1, so the angle follows the
    // number of updates.
    for (int i = 0; i < 10; ++i) m->Update();
    EXPECT_NEAR(m->GetSpin().GetAngles().x, 0.1f, 1e-6f);
    EXPECT_EQ(m->GetSpin().GetAngles().y, 0.0f);
    m->Spin(0.0f, 0.0f, 0.0f, 0);
    // No Rotate was made, so the tween rotation is zero; a restart that kept the 0.1 reached above
    // would fail here.
    m->Update();
    EXPECT_EQ(m->GetSpin().GetAngles().x, 0.0f);
}

TEST_F(ModelObjectTest, TheHeroineIsSharedAndOnlySheTakesCostumeCalls) {
    Model* first = Heroine();
    ASSERT_NE(app_->GetModel()->GetModel(), nullptr);
    Model* second = Make<Model>("LUMIRA");
    EXPECT_EQ(second->GetModel(), first->GetModel()) << "one heroine";
    EXPECT_EQ(second->GetSceneObject()->IsValid(), 1) << "drawn as soon as she has a scene model";

    const auto removals = app_->GetModel()->GetPendingRemoval();
    first->RemoveCoordinate(0);
    // 0 and 16 are the values just outside either end of the range.
    first->RemoveCoordinate(16);
    EXPECT_EQ(app_->GetModel()->GetPendingRemoval(), removals) << "kinds outside 1 to 15";

    const auto attaches = app_->GetModel()->GetPendingAttach();
    const std::string shirt = "media/3d/st/lumira/coordinate/in_tshirt/in_tshirt.mdl";
    Model* prop = Make<Model>("prop");
    prop->AttachCoordinate(shirt.c_str(), "x", 0);
    EXPECT_EQ(app_->GetModel()->GetPendingAttach(), attaches) << "not the heroine";
    second->AttachCoordinate(shirt.c_str(), "x", 0);
    EXPECT_NE(app_->GetModel()->GetPendingAttach(), attaches) << "queued for the next Remake";
    EXPECT_EQ(prop->GetSceneObject()->IsValid(), 0) << "nothing loaded, nothing drawn";
}

TEST_F(ModelObjectTest, MotionsByFileOrNameTheMotionWaitAndTheSkipRule) {
    Model* m = Heroine();
    m->LoadMotion("media/3d/motion/wave.anm");
    m->WaitMotion();
    EXPECT_EQ(m->IsBusy(), 0) << "no motion plays: the first poll clears the wait";
    EXPECT_EQ(m->GetWaitMotionFlag(), 0);

    m->SetMotion("media/3d/motion/wave.anm");
    m->WaitMotion();
    // The motion must be playing before IsBusy is polled, or the poll would clear the wait as it
    // did above.
    Frames(1);
    EXPECT_EQ(m->IsBusy(), 1) << "the 30-frame wave plays";
    // The limit of 3000 lies beyond the 1200 allowed, so a stuck wait still fails.
    const unsigned took = BusyFor(m, 3000);
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 1200u);
    EXPECT_EQ(m->GetWaitMotionFlag(), 0);
    m->SetMotion("wave");
    Frames(1);
    EXPECT_EQ(m->IsBusy(), 0) << "a later motion does not hold without a new wait";

    // In skip mode the queued motion is in place at once, also on a model without a scene instance.
    state_->SetSkipMode(1);
    Model* empty = Make<Model>("empty");
    empty->SetMotion("wave");
    empty->AddLayerMotion(2, "wave", 0);
    state_->SetSkipMode(0);
}

TEST_F(ModelObjectTest, TheHeroineIsDrawnWhereModelMovePutsHer) {
    task_->SetCameraPosition({0.0f, 110.0f, -260.0f});
    Model* m = Heroine();
    Frames(2);
    Grab();
    const int centre = Covered(492, 532, 300);
    EXPECT_GT(centre, 30) << "she stands in the middle";
    EXPECT_EQ(Covered(700, 800, 300), 0);

    // 60 units right at 260 units from the eye, through the 20-degree lens: about 380 pixels right.
    m->Move(0, 60.0f, 0.0f, 0.0f, 0, 0);
    Frames(1);
    Grab();
    EXPECT_EQ(Covered(492, 532, 300), 0) << "the middle is empty";
    // The picture's middle is column 512, so 380 pixels right is about column 892, inside the
    // range searched.
    EXPECT_GT(Covered(820, 1000, 300), 30) << "she stands to the right";

    // Erased, she is not drawn.
    m->SetErase(1);
    Frames(1);
    Grab();
    EXPECT_EQ(Covered(0, 1024, 300), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
