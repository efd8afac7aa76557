// The camera walked at her: in every pose she takes in a take and in the free mode, held forward at her from
// each side and from the pose's own camera, the camera never comes so near her posed figure that the near plane
// meets it, never stands inside her, stops within half a metre of her, and walks away from there again. A fixed
// box round her standing figure let the camera into her knees when she lay on her back with them raised (and
// kept it up to a metre off her side elsewhere).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fps/demo/fps_free_demo.h"
#include "fps/fps_model.h"
#include "fps_fixture.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {
namespace heroine_room {

using Korvo::Vector3D;

struct Triangle {
    Vector3D a, b, c;
};

// The distance from p to the triangle (the nearest point by its region: a corner, an edge or the face).
float Distance(const Vector3D& p, const Triangle& t) {
    const Vector3D ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return ap.Length();
    const Vector3D bp = p - t.b;
    const float d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return bp.Length();
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (t.a + ab * (d1 / (d1 - d3)))).Length();
    const Vector3D cp = p - t.c;
    const float d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return cp.Length();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (t.a + ac * (d2 / (d2 - d6)))).Length();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return (p - (t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).Length();
    const float denom = 1.0f / (va + vb + vc);
    return (p - (t.a + ab * (vb * denom) + ac * (vc * denom))).Length();
}

Vector3D Cross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Whether the ray from p along d meets the triangle.
bool Meets(const Vector3D& p, const Vector3D& d, const Triangle& t) {
    const Vector3D e1 = t.b - t.a, e2 = t.c - t.a, h = Cross(d, e2);
    const float det = e1.Dot(h);
    if (std::fabs(det) < 1e-12f) return false;
    const Vector3D s = p - t.a;
    const float u = s.Dot(h) / det;
    if (u < 0 || u > 1) return false;
    const Vector3D q = Cross(s, e1);
    const float v = d.Dot(q) / det;
    return v >= 0 && u + v <= 1 && e2.Dot(q) / det > 0;
}

// A pose she takes: in a take (the ring's stand, sit and lie) or one of the free mode's panel entries.
struct RoomCase {
    const char* name;
    bool free;
    int pose;
    int variant = 0;  // the free mode's 01 to 03
};

class FpsHeroineRoomTest : public FpsFixture, public ::testing::WithParamInterface<RoomCase> {
protected:
    // One pass of the frame loop without drawing: walking is the task's update (the heroine is posed and her
    // room worked out there); the software renderer would only make the many frames slow.
    void Step() {
        ASSERT_NE(app_->GetCore()->ProcessMessages(), 0);
        app_->UpdateFrame();
        ASSERT_GE(app_->TaskTransition(), 0);
    }
    // Her visible triangles as posed now.
    std::vector<Triangle> Figure() {
        std::vector<Triangle> out;
        const auto* her = Korvo::Engine::AsSceneModel(task_->GetHeroine()->GetSceneModel());
        for (const Korvo::Engine::PosedPrimitive& part : her->Pose(false)) {
            const auto& indices = part.primitive->indices;
            const size_t corners = indices.empty() ? part.positions.size() : indices.size();
            for (size_t i = 0; i + 2 < corners; i += 3) {
                const auto at = [&](size_t k) { return part.positions[indices.empty() ? k : indices[k]]; };
                out.push_back({at(i), at(i + 1), at(i + 2)});
            }
        }
        return out;
    }
    static float Clearance(const Vector3D& eye, const std::vector<Triangle>& figure) {
        float nearest = std::numeric_limits<float>::infinity();
        for (const Triangle& t : figure) nearest = std::min(nearest, Distance(eye, t));
        return nearest;
    }
    // Inside her: every one of 26 rays from the eye (the axes, the face and the corner diagonals) meets her.
    static bool Enclosed(const Vector3D& eye, const std::vector<Triangle>& figure) {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) {
                    if (x == 0 && y == 0 && z == 0) continue;
                    const Vector3D d{float(x), float(y), float(z)};
                    if (std::none_of(figure.begin(), figure.end(), [&](const Triangle& t) { return Meets(eye, d, t); }))
                        return false;
                }
        return true;
    }
    // How far the corners of the near plane lie from the eye: nothing of her may come nearer.
    float NearReach() {
        Korvo::ICamera* camera = task_->GetCamera();
        const Korvo::Matrix4x4 back = (camera->GetView() * camera->GetProjection()).Inverse();
        float reach = 0;
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                reach = std::max(reach, (Vector3D(x, y, 0).TransformCoord(back) - task_->GetEye()).Length());
        return reach;
    }
    // Holds the keys for up to `frames` frames (or until the eye has not moved for 10), checking each frame that
    // she stays clear of the near plane; returns the nearest she came.
    float Hold(std::initializer_list<int> keys, int frames) {
        for (int key : keys) Injector()->SetKey(key, true);
        float nearest = std::numeric_limits<float>::infinity();
        Vector3D last = task_->GetEye();
        int still = 0;
        for (int i = 0; i < frames && still < 10 && !HasFatalFailure(); ++i) {
            Step();
            const Vector3D eye = task_->GetEye();
            const float clearance = Clearance(eye, Figure());
            nearest = std::min(nearest, clearance);
            const float reach = NearReach();
            EXPECT_GT(clearance, reach) << "frame " << i << ": she is " << clearance / kMetre << " m from the eye at ("
                                        << eye.x / kMetre << ", " << eye.y / kMetre << ", " << eye.z / kMetre
                                        << ") m, inside the near plane's " << reach / kMetre << " m";
            if (clearance <= reach) break;
            still = (eye - last).Length() < 0.001f * kMetre ? still + 1 : 0;
            last = eye;
        }
        for (int key : keys) Injector()->SetKey(key, false);
        Step();
        return nearest;
    }
    // Stands the camera at `eye` facing along the ground toward `at`.
    void Face(const Vector3D& eye, const Vector3D& at) {
        const float yaw = std::atan2(at.x - eye.x, at.z - eye.z) * 57.295776f;
        task_->ResetCamera(eye, yaw, 0.0f);
        Step();
    }
    // Walks at her from where the camera stands: she stays clear of it, it comes within half a metre of her
    // and does not end up inside her. From where it stopped, straight back takes it 30 cm away; back to one side
    // or the other takes it off the stop too (a step or more). Where it stopped in a corner between two parts of
    // her (lying with her knees drawn up), the way back toward the other part runs against that part as against
    // a wall of the set, and only the other side leads off.
    void WalkAtHer(const std::string& from) {
        SCOPED_TRACE(from);
        const float nearest = Hold({Korvo::Key::W}, 240);
        if (HasFatalFailure()) return;
        const Vector3D stop = task_->GetEye();
        EXPECT_LT(nearest, 0.5f * kMetre) << "the camera kept " << nearest / kMetre << " m off her";
        EXPECT_FALSE(Enclosed(stop, Figure())) << "the camera stands inside her";
        const float yaw = task_->GetYaw();
        const Vector3D forward(std::sin(yaw / 57.295776f), 0, std::cos(yaw / 57.295776f));
        const Vector3D side(forward.z, 0, -forward.x);
        const struct {
            std::initializer_list<int> keys;
            Vector3D way;
            float least;  // metres
        } aways[] = {{{Korvo::Key::S}, -forward, 0.3f},
                     {{Korvo::Key::S, Korvo::Key::A}, (-forward - side) * 0.7071f, 0.08f},
                     {{Korvo::Key::S, Korvo::Key::D}, (-forward + side) * 0.7071f, 0.08f}};
        int sideways = 0, sidewaysOff = 0;
        for (const auto& away : aways) {
            if (!SetLeaves(stop, away.way)) continue;  // the set's own wall is there
            task_->ResetCamera(stop, yaw, 0.0f);
            Step();
            Hold(away.keys, 30);
            const bool off = (task_->GetEye() - stop).Length() > away.least * kMetre;
            if (away.keys.size() == 1) {
                EXPECT_TRUE(off) << "walking straight back stayed at the stop";
            } else {
                ++sideways;
                sidewaysOff += off;
            }
        }
        if (sideways > 0) {
            EXPECT_GT(sidewaysOff, 0) << "walking back to either side stayed at the stop";
        }
    }
    // Whether the set's collision leaves the first 35 cm from `from` along `way` free.
    bool SetLeaves(const Vector3D& from, const Vector3D& way) {
        Korvo::ISceneModel* set = task_->GetCommonCollision() ? task_->GetCommonCollision()->GetSceneModel() : nullptr;
        for (float t = 0.05f; t <= 0.351f; t += 0.05f)
            if (set && set->HitTestSegment(from + way * (t * kMetre), 0)) return false;
        return true;
    }
};

TEST_P(FpsHeroineRoomTest, TheCameraStopsOutsideHerAndWalksAwayAgain) {
    const RoomCase& c = GetParam();
    if (c.free) {
        FillFreeShoot(app_, task_, "studio");
    } else {
        FillTakeCamera(task_);
        Quick();
        task_->SetParameter_Vital_SubOfFrame(0.0f);
        task_->SetPlayTime(600000);  // no time-up while the camera walks
    }
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 400));
    // As a pose of the ring or of the free mode's panel sets it: the camera of [1][pose], her motion.
    task_->ResetCameraTo(1, c.pose);
    if (c.free) task_->ApplyHeroineMotion(1, c.pose, c.variant, 1);
    task_->ChangePose(c.pose, 1);
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Step());

    // From the pose's own camera, as the player starts.
    ASSERT_NO_FATAL_FAILURE(WalkAtHer("the pose's camera"));
    // From each side at the height of her middle (a crouching camera goes down to 10 cm), 60 cm beyond her
    // furthest reach that way.
    std::vector<Triangle> figure = Figure();
    float low = std::numeric_limits<float>::infinity(), high = -low;
    Vector3D centre;
    for (const Triangle& t : figure) {
        for (const Vector3D& p : {t.a, t.b, t.c}) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            centre += p / float(figure.size() * 3);
        }
    }
    const float height = std::max(0.5f * (low + high), 0.12f * kMetre);
    centre.y = height;
    const struct {
        const char* name;
        Vector3D way;
    } sides[] = {{"front", {0, 0, -1}}, {"back", {0, 0, 1}}, {"left", {-1, 0, 0}}, {"right", {1, 0, 0}}};
    for (const auto& side : sides) {
        float reach = 0;
        for (const Triangle& t : figure)
            for (const Vector3D& p : {t.a, t.b, t.c}) reach = std::max(reach, (p - centre).Dot(side.way));
        // Nearer where the set's own walls stand there (the paper's curve behind her comes down to her feet).
        bool walked = false;
        for (float gap : {0.6f, 0.45f, 0.3f}) {
            const Vector3D start = centre + side.way * (reach + gap * kMetre);
            if (!SetLeaves(start, {0, 0, 0})) continue;
            Face(start, centre);
            ASSERT_NO_FATAL_FAILURE(WalkAtHer(side.name));
            walked = true;
            break;
        }
        if (!walked) {
            EXPECT_STRNE(side.name, "front") << "no room in front of her to walk from";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Poses, FpsHeroineRoomTest,
    ::testing::Values(RoomCase{"TakeStanding", false, 1}, RoomCase{"TakeSitting", false, 2},
                      RoomCase{"TakeLying", false, 3}, RoomCase{"FreeStanding01", true, 1, 1},
                      RoomCase{"FreeStanding02", true, 1, 2}, RoomCase{"FreeStanding03", true, 1, 3},
                      RoomCase{"FreeSitting01", true, 2, 1}, RoomCase{"FreeSitting02", true, 2, 2},
                      RoomCase{"FreeSitting03", true, 2, 3}, RoomCase{"FreeLying01", true, 3, 1},
                      RoomCase{"FreeLying02", true, 3, 2}, RoomCase{"FreeLying03", true, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace heroine_room
}  // namespace Tavimora::Testing
