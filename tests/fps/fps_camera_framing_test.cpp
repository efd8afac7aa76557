// Where the shoot's cameras put her on the screen, with the demo's cameras and flights: the take's opening ends
// where the ready phase starts, so that the dissolve between them shows her whole and no close-up (and a pointer
// left off the centre does not turn the camera when play starts); the level-up shows her from afar; the end of a
// take shows her beside the result's table; and the take's and the free mode's cameras keep her sitting and lying (in the free mode
// standing too) above the HUD's bar, inside the free mode's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fps/demo/fps_free_demo.h"
#include "fps/fps_model.h"
#include "fps/free_atlas.h"
#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

// Her joints that bound her figure in every pose.
const char* const kJoints[] = {"Bip01Head", "Bip01Pelvis", "Bip01LFoot", "Bip01RFoot", "Bip01LHand", "Bip01RHand"};
// The top of the HUD's bottom bar (the footer of the take and of the free mode).
constexpr int kBarTop = 495;

struct ScreenPoint {
    std::string joint;
    float x, y;
};

class FpsCameraFramingTest : public FpsFixture {
protected:
    // Her joints where the task's camera shows them on the 1024 x 576 screen.
    std::vector<ScreenPoint> Joints() {
        std::vector<ScreenPoint> points;
        Korvo::ISceneModel* scene = task_->GetHeroine() ? task_->GetHeroine()->GetSceneModel() : nullptr;
        Korvo::ICamera* camera = task_->GetCamera();
        if (!scene || !camera) {
            ADD_FAILURE() << "no heroine or no camera";
            return points;
        }
        for (const char* name : kJoints) {
            Korvo::ISceneNode* node = scene->FindNode(name);
            if (!node) {
                ADD_FAILURE() << "no joint " << name;
                continue;
            }
            const Korvo::Vector3D ndc =
                node->GetMatrix().GetPosition().TransformCoord(camera->GetView() * camera->GetProjection());
            points.push_back({name, (ndc.x * 0.5f + 0.5f) * 1024.0f, (0.5f - ndc.y * 0.5f) * 576.0f});
        }
        return points;
    }
    // Every joint inside the rectangle x0..x1, y0..y1.
    void ExpectJointsWithin(float x0, float y0, float x1, float y1) {
        for (const ScreenPoint& p : Joints()) {
            EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1)
                << p.joint << " at (" << p.x << ", " << p.y << "), outside (" << x0 << ", " << y0 << ") .. (" << x1
                << ", " << y1 << ")";
        }
    }
    // The free studio shoot, or a take that loses no vital, pushed and run into play.
    bool StartPlay(bool free) {
        if (free) {
            FillFreeShoot(app_, task_, "studio");
        } else {
            FillTakeCamera(task_);
            Quick();
            task_->SetParameter_Vital_SubOfFrame(0.0f);
        }
        Push();
        return RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 400);
    }
    float Yaw() {
        float yaw = 0, pitch = 0, roll = 0;
        task_->GetCameraAngles(yaw, pitch, roll);
        return yaw;
    }
    float Pitch() {
        float yaw = 0, pitch = 0, roll = 0;
        task_->GetCameraAngles(yaw, pitch, roll);
        return pitch;
    }
};

// The long lens of a take made the studio camera's opening end in a close-up of her shirt, and the ready phase
// dissolved from it: the ready frame was a blue blob with a giant arm.
TEST_F(FpsCameraFramingTest, TheTakesOpeningEndsWhereTheReadyPhaseStartsWithHerWhole) {
    FillTakeCamera(task_);
    // The pointer stands where the page before the take left it, far from the centre.
    Injector()->MoveMouse(900, 450);
    Frame();
    Push();
    ASSERT_EQ(task_->GetState(), CTaskFPS::kStateOpening);
    Korvo::Vector3D lastEye;
    std::vector<ScreenPoint> last;
    while (task_->GetState() == CTaskFPS::kStateOpening) {
        lastEye = task_->GetEye();
        last = Joints();
        ASSERT_GT(Frame(), 0);
    }
    ASSERT_EQ(task_->GetState(), CTaskFPS::kStateReady);
    // The last picture of the opening, which the ready phase dissolves from: her whole on the screen.
    ASSERT_EQ(last.size(), std::size(kJoints));
    for (const ScreenPoint& p : last)
        EXPECT_TRUE(p.x > 0 && p.x < 1024 && p.y > 0 && p.y < 576) << p.joint << " at (" << p.x << ", " << p.y << ")";
    // The opening's last eye is the ready phase's first, within 5 cm.
    EXPECT_LT((lastEye - task_->GetEye()).Length(), 0.05f * kMetre)
        << lastEye.x << ", " << lastEye.y << ", " << lastEye.z << " against " << task_->GetEye().x << ", "
        << task_->GetEye().y << ", " << task_->GetEye().z;
    ExpectJointsWithin(0, 0, 1024, 576);
    // Play starts looking straight at her; the pointer left off the centre turns nothing.
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 400));
    for (int i = 0; i < 30; ++i) {
        ASSERT_GT(Frame(), 0);
        ASSERT_FLOAT_EQ(Yaw(), 0.0f) << "frame " << i << " of play";
        ASSERT_FLOAT_EQ(Pitch(), 0.0f) << "frame " << i << " of play";
    }
}

// The level-up's flight, made for the studio camera, came 2 m near her: through the take's lens a close-up of her
// hips under "LEVEL UP!".
TEST_F(FpsCameraFramingTest, TheLevelUpGlidesAcrossHerFromAfar) {
    FillTakeCamera(task_);
    Quick();
    task_->SetParameter_Vital_SubOfFrame(0.0f);
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 400));
    task_->SetTension(999.0f);
    task_->AddTension(10.0f);
    task_->EnterLevelUp();
    int frames = 0;
    for (; frames < 120 && task_->GetState() == CTaskFPS::kStateLevelUp; frames += 10) {
        SCOPED_TRACE(frames);
        Frames(10);
        if (task_->GetState() != CTaskFPS::kStateLevelUp) break;
        for (const ScreenPoint& p : Joints()) {
            if (p.joint.find("Foot") != std::string::npos) continue;  // her feet may stand under the HUD's bar
            EXPECT_TRUE(p.x > 0 && p.x < 1024 && p.y > 0 && p.y < kBarTop) << p.joint << " at (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GE(frames, 60) << "the level-up ended early";
}

// The take's end (time up and the result) looked past her at a light stand or the sea, her arm at the top right.
TEST_F(FpsCameraFramingTest, TheEndOfATakeShowsHerBesideTheResultsTable) {
    FillTakeCamera(task_);
    Quick();
    task_->SetPlayTime(500);
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 400));
    // Time up (beside the "complete" alert, 334..690 across), then the result through its whole count-up: her
    // figure between the table (to x 686) and the rank letter (from x 810), below the heading (to y 99), her
    // feet on the screen; the hand she waves may reach over either side (behind the table) and up.
    auto expectBeside = [&] {
        for (const ScreenPoint& p : Joints()) {
            const bool hand = p.joint.find("Hand") != std::string::npos;
            EXPECT_TRUE(p.x >= (hand ? 560 : 690) && p.x <= (hand ? 900 : 810) && p.y >= (hand ? 0 : 100) &&
                        p.y <= 576)
                << p.joint << " at (" << p.x << ", " << p.y << ")";
        }
    };
    Frames(30);
    expectBeside();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
    for (int i = 0; i < 12 && task_->GetResultStep() != 99; ++i) {
        SCOPED_TRACE(i);
        expectBeside();
        Frames(20);
    }
}

// Sitting and lying the camera stayed at her standing eye height: she dropped to the bottom edge, behind the
// HUD's bar. The free mode's standing camera showed her feet under it too.
struct PoseCase {
    const char* name;
    bool free;
    int pose;
    int variant = 1;  // the free mode's 01 to 03
};

class FpsPoseFramingTest : public FpsCameraFramingTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(FpsPoseFramingTest, KeepsHerAboveTheHudsBar) {
    const PoseCase& c = GetParam();
    ASSERT_TRUE(StartPlay(c.free));
    // As a pose of the ring or of the free mode's panel sets it: the camera of [level][pose], her motion.
    task_->ResetCameraTo(1, c.pose);
    if (c.free) task_->ApplyHeroineMotion(1, c.pose, c.variant, 1);  // the panel entry's variant
    task_->ChangePose(c.pose, 1);
    Frames(40);
    if (c.free) {
        // Inside the picture the free mode saves (which ends above the bar), 10 pixels in.
        const int* area = kFreeShotArea;
        ExpectJointsWithin(float(area[0] + 10), float(area[1] + 10), float(area[0] + area[2] - 10),
                           float(area[1] + area[3] - 10));
    } else {
        ExpectJointsWithin(10, 10, 1014, kBarTop - 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, FpsPoseFramingTest,
                         ::testing::Values(PoseCase{"TakeSitting", false, 2}, PoseCase{"TakeLying", false, 3},
                                           PoseCase{"FreeStanding", true, 1}, PoseCase{"FreeSitting", true, 2},
                                           PoseCase{"FreeLying", true, 3}, PoseCase{"FreeStanding02", true, 1, 2},
                                           PoseCase{"FreeStanding03", true, 1, 3}, PoseCase{"FreeSitting02", true, 2, 2},
                                           PoseCase{"FreeSitting03", true, 2, 3}, PoseCase{"FreeLying02", true, 3, 2},
                                           PoseCase{"FreeLying03", true, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sitting she sat on the air in the middle of the studio, its apple box at the side: in a take and in each of the
// free mode's three sitting poses a seat of the set stands under her hips, and they rest on its top.
struct SeatCase {
    const char* name;
    bool free;
    int variant;
};

class FpsSeatTest : public FpsCameraFramingTest, public ::testing::WithParamInterface<SeatCase> {
protected:
    // Where a line straight down (or up) from height `from` to height `to` at `at` first meets the model, to a
    // millimetre of the set, and the name of the object met there; NAN when it meets nothing.
    static float FirstHeight(Korvo::ISceneModel* model, Korvo::Vector3D at, float from, float to,
                             std::string* object = nullptr) {
        char name[64] = "";
        const auto meets = [&](float y) {
            const Korvo::Vector3D start(at.x, from, at.z), end(at.x, y, at.z);
            return model->PickMesh(start, Korvo::CLine3D(start, end), name, sizeof name) != 0;
        };
        if (!meets(to)) return NAN;
        float far = to, near = from;  // meets at `far`, not at `near`
        while (std::fabs(far - near) > 0.001f * kMetre) {
            const float middle = 0.5f * (far + near);
            (meets(middle) ? far : near) = middle;
        }
        meets(far);
        if (object) *object = name;
        return far;
    }
};

TEST_P(FpsSeatTest, HerHipsRestOnTheSeat) {
    const SeatCase& c = GetParam();
    ASSERT_TRUE(StartPlay(c.free));
    // As a pose of the ring or of the free mode's panel sets it: the camera of [1][2], her motion, the set.
    task_->ResetCameraTo(1, 2);
    if (c.free) task_->ApplyHeroineMotion(1, 2, c.variant, 1);  // the panel entry's variant
    task_->ChangePose(2, 1);
    Frames(40);
    const auto& set = task_->Cell(1, 2).bgModels;
    const auto seat = set.find("fps/stage/studio_seat.mdl");
    ASSERT_NE(seat, set.end()) << "no seat on the set where she sits";
    Korvo::ISceneModel* seatModel = seat->second->GetSceneModel();
    Korvo::ISceneModel* her = task_->GetHeroine()->GetSceneModel();
    ASSERT_NE(seatModel, nullptr);
    ASSERT_NE(her, nullptr);
    // Under her hips and the tops of her thighs (from 8 cm behind each hip joint to 12 cm in front of it, 4 cm
    // to either side): the seat's top everywhere, and the lowest of her skin there on it.
    for (const char* hip : {"Bip01LThigh", "Bip01RThigh"}) {
        SCOPED_TRACE(hip);
        Korvo::ISceneNode* node = her->FindNode(hip);
        ASSERT_NE(node, nullptr);
        const Korvo::Vector3D joint = node->GetMatrix().GetPosition();
        float lowest = joint.y;
        for (float dz = -0.12f; dz <= 0.081f; dz += 0.02f)
            for (float dx : {-0.04f, 0.0f, 0.04f}) {
                const Korvo::Vector3D at(joint.x + dx * kMetre, joint.y, joint.z + dz * kMetre);
                const float top = FirstHeight(seatModel, at, joint.y, 0.0f);
                ASSERT_FALSE(std::isnan(top)) << "nothing of the seat under her at " << dx << ", " << dz << " m";
                EXPECT_NEAR(top, 0.40f * kMetre, 0.01f * kMetre);
                std::string object;
                const float under = FirstHeight(her, at, 0.0f, joint.y, &object);
                if (!std::isnan(under) && object.rfind("body", 0) == 0) lowest = std::min(lowest, under);
            }
        EXPECT_NEAR(lowest, 0.40f * kMetre, 0.02f * kMetre) << "the lowest of her hips at " << lowest / kMetre << " m";
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, FpsSeatTest,
                         ::testing::Values(SeatCase{"Take", false, 0}, SeatCase{"Free01", true, 1},
                                           SeatCase{"Free02", true, 2}, SeatCase{"Free03", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tavimora::Testing
