#include "heroine_motions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "poses.h"

namespace model_generator {

namespace fs = std::filesystem;

namespace {

constexpr Vec3 kAcross{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// "Bip01L<part>" for her left (`side` +1), "Bip01R<part>" for her right.
std::string Limb(const char* part, int side) { return std::string("Bip01") + (side > 0 ? "L" : "R") + part; }

// --- standing --------------------------------------------------------------------------------------------

// Her idle: the breath lowers her a little and sways the trunk.
MotionDesc Idle() {
    Pose rest = Standing(), breath = Standing();
    breath.root = {0, 89.2f, 0};
    breath.Turn("Bip01Spine", kForward, 2.5f);
    return PoseMotion({{0, rest}, {1, breath}, {2, rest}}, true);
}

// Her right hand raised and waved over `seconds`; it stays up at the end.
MotionDesc Wave(float seconds, bool story) {
    const auto raised = [](float forearm) {
        Pose p = Standing();
        p.Turn("Bip01Spine", kForward, -3).Turn("Bip01RUpperArm", kForward, -130).Turn("Bip01RForearm", kForward, forearm);
        return p;
    };
    Pose start = Standing();
    Pose up = raised(0.0f);
    up.Turn("Bip01Spine", kForward, -1);
    if (story)
        return PoseMotion({{0, start}, {0.3f, up}, {0.5f, raised(-25)}, {0.75f, raised(10)}, {1.0f, raised(-25)}}, false);
    return PoseMotion({{0, start}, {seconds * 0.3f, up}, {seconds * 0.5f, raised(-25)}, {seconds, raised(10)}}, false);
}

// The studio's stands: her weight shifting, the trunk swaying by `sway` degrees, the right arm a little out.
MotionDesc Stand(float sway) {
    Pose rest = Standing();
    rest.Turn("Bip01RUpperArm", kForward, -10);
    Pose swayed = rest;
    swayed.root = {0, 89.5f, 0};
    swayed.Turn("Bip01Spine", kForward, sway);
    return PoseMotion({{0, rest}, {1, swayed}, {2, rest}}, true);
}

// --- on the floor ----------------------------------------------------------------------------------------

// The pose put on the floor twice over, the hands placed by `hands` after each: where the hands go depends on
// where the floor puts her, and the hands may be what touches the floor.
template <typename Hands>
Pose Settled(const ModelDesc& figure, Pose pose, const Hands& hands) {
    for (int round = 0; round < 2; ++round) {
        hands(pose);
        pose = OnFloor(figure, pose);
    }
    hands(pose);
    return OnFloor(figure, pose);
}

// Sitting on the floor, the knees up and her hands resting on them, leaning back a little by `lean` degrees.
Pose Sitting(const ModelDesc& figure, float lean) {
    Pose pose;
    pose.root = {0, 12, 0};
    pose.Turn("Bip01Spine", kAcross, lean);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        pose.Turn(Limb("Thigh", side), kAcross, 122).ThenTurn(Limb("Thigh", side), kUp, 4 * s);
        pose.Turn(Limb("Calf", side), kAcross, -66);
        pose.Turn(Limb("Foot", side), kAcross, -50);
    }
    return Settled(figure, pose, [&](Pose& p) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 knee = BonePlace(figure.bones, p, Limb("Calf", side));
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  knee + Vec3{4.5f * s, 6.5f, 1.0f}, shoulder + Vec3{30.0f * s, -10, 25});
        }
    });
}

// Lying on her front toward the camera, propped on her elbows with her chin over her hands, the lower legs up:
// `kick` degrees more on the left knee, less on the right.
Pose Lying(const ModelDesc& figure, float kick) {
    Pose pose;
    pose.root = {0, 12, 0};
    pose.Turn("Bip01", kAcross, -90);
    pose.Turn("Bip01Spine", kAcross, 34).Turn("Bip01Neck1", kAcross, 44);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        pose.Turn(Limb("Thigh", side), kForward, 3 * s);
        pose.Turn(Limb("Calf", side), kAcross, side > 0 ? -(75 + kick) : -(50 - kick));
        pose.Turn(Limb("Foot", side), kAcross, -40);
    }
    return Settled(figure, pose, [&](Pose& p) {
        // The wrists below her chin, the hands turned up beside it from the elbows on the floor.
        const Vec3 chin = Carried(figure.bones, p, "Bip01Head", {0, 141.5f, -7.0f});
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  chin + Vec3{5.0f * s, -9.0f, 3.0f}, shoulder + Vec3{10.0f * s, -40, -5});
            // The hand's own line now (it goes on from the forearm's in the bind pose), turned up.
            const Vec3 wrist = BonePlace(figure.bones, p, Limb("Hand", side));
            const Pose bind;
            const Vec3 bindWrist = BonePlace(figure.bones, bind, Limb("Hand", side));
            const Vec3 bindAlong = bindWrist - BonePlace(figure.bones, bind, Limb("Forearm", side));
            const Vec3 along = Carried(figure.bones, p, Limb("Hand", side), bindWrist + bindAlong) - wrist;
            TurnInWorld(figure.bones, p, Limb("Hand", side), FromTo(along, Vec3{-0.25f * s, 1.0f, 0.1f}));
        }
    });
}

MotionDesc Sit(const ModelDesc& figure) {
    return PoseMotion({{0, Sitting(figure, 8)}, {1, Sitting(figure, 5)}, {2, Sitting(figure, 8)}}, true);
}

MotionDesc Lie(const ModelDesc& figure) {
    return PoseMotion({{0, Lying(figure, 0)}, {1, Lying(figure, 12)}, {2, Lying(figure, 0)}}, true);
}

// The break: sitting with her legs stretched out, leaning back on her hands.
Pose Resting(const ModelDesc& figure, float lean) {
    Pose pose;
    pose.root = {0, 12, 0};
    pose.Turn("Bip01Spine", kAcross, lean).Turn("Bip01Neck1", kAcross, -lean * 0.6f);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        pose.Turn(Limb("Thigh", side), kAcross, side > 0 ? 94 : 108).ThenTurn(Limb("Thigh", side), kUp, -4 * s);
        pose.Turn(Limb("Calf", side), kAcross, side > 0 ? -8 : -38);
        pose.Turn(Limb("Foot", side), kAcross, -20);
    }
    return Settled(figure, pose, [&](Pose& p) {
        // The hands on the floor behind her, the fingers pointing back (the floor at 0 once she is settled).
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 hips = BonePlace(figure.bones, p, Limb("Thigh", side));
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  {hips.x + 12.0f * s, 10.5f, hips.z + 22.0f}, shoulder + Vec3{10.0f * s, 0, 40});
        }
    });
}

MotionDesc Rest(const ModelDesc& figure) {
    return PoseMotion({{0, Resting(figure, 22)}, {1, Resting(figure, 19)}, {2, Resting(figure, 22)}}, true);
}

// Out of breath at the game over: down on her knees, bent forward, her hands on her thighs; looped, so every key
// holds the pose (the switch to the motion blends her down from where she stood).
Pose Kneeling(const ModelDesc& figure, float bend) {
    Pose pose;
    pose.root = {0, 40, 0};
    pose.Turn("Bip01Spine", kAcross, -bend).Turn("Bip01Neck1", kAcross, bend * 0.4f);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        pose.Turn(Limb("Thigh", side), kAcross, 8).ThenTurn(Limb("Thigh", side), kForward, 4 * s);
        pose.Turn(Limb("Calf", side), kAcross, -95);
        pose.Turn(Limb("Foot", side), kAcross, -60);
    }
    return Settled(figure, pose, [&](Pose& p) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 knee = BonePlace(figure.bones, p, Limb("Calf", side));
            const Vec3 hip = BonePlace(figure.bones, p, Limb("Thigh", side));
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  (knee + hip) * 0.5f + Vec3{2.5f * s, 8.0f, -4.0f}, shoulder + Vec3{25.0f * s, 0, 20});
        }
    });
}

MotionDesc Down(const ModelDesc& figure) {
    return PoseMotion({{0, Kneeling(figure, 40)}, {0.5f, Kneeling(figure, 46)}, {1, Kneeling(figure, 40)}}, true);
}

// A nod on a layer of its own: the neck only.
MotionDesc Nod() {
    MotionDesc m;  // 15 frames
    const auto key = [](float t, float degrees) {
        const Quat q = TurnAbout(kAcross, degrees);
        return KeyDesc{t, {q.x, q.y, q.z, q.w}};
    };
    m.tracks = {{"Bip01Neck", "rotation", {key(0, 0), key(0.25f, 12), key(0.5f, 0)}}};
    return m;
}

// With MODEL_GENERATOR_POSES set, where the joints of a pose lie (for the one who shapes them).
void Report(const char* name, const ModelDesc& figure, const Pose& pose) {
    if (!std::getenv("MODEL_GENERATOR_POSES")) return;
    std::printf("%s: root %.1f lowest %.2f\n", name, pose.root.y, LowestPoint(figure, pose));
    for (const char* bone : {"Bip01Pelvis", "Bip01Neck", "Bip01Head", "Bip01LUpperArm", "Bip01LForearm", "Bip01LHand",
                             "Bip01RHand", "Bip01LThigh", "Bip01LCalf", "Bip01LFoot", "Bip01RCalf", "Bip01RFoot"}) {
        const Vec3 p = BonePlace(figure.bones, pose, bone);
        std::printf("  %-16s %7.1f %7.1f %7.1f\n", bone, p.x, p.y, p.z);
    }
}

}  // namespace

bool WriteHeroineMotions(const fs::path& media, const ModelDesc& figure) {
    const fs::path story = media / "3d" / "motion", fps = media / "3d" / "fps" / "motion";
    Report("sit", figure, Sitting(figure, 8));
    Report("lie", figure, Lying(figure, 0));
    Report("rest", figure, Resting(figure, 22));
    Report("down", figure, Kneeling(figure, 28));
    std::error_code error;
    fs::create_directories(story, error);
    fs::create_directories(fps, error);
    bool ok = WriteMotion(figure, Idle(), (story / "idle.anm").string());  // 60 frames
    ok &= WriteMotion(figure, Wave(1.0f, true), (story / "wave.anm").string());  // 30 frames
    ok &= WriteMotion(figure, Nod(), (story / "nod.anm").string());

    ok &= WriteMotion(figure, Stand(2.0f), (fps / "studio_stand_a.anm").string());
    ok &= WriteMotion(figure, Stand(-2.5f), (fps / "studio_stand_b.anm").string());
    ok &= WriteMotion(figure, Sit(figure), (fps / "studio_sit.anm").string());
    ok &= WriteMotion(figure, Lie(figure), (fps / "studio_lie.anm").string());
    ok &= WriteMotion(figure, Wave(1.0f, false), (fps / "studio_ready.anm").string());
    ok &= WriteMotion(figure, Wave(1.5f, false), (fps / "studio_levelup.anm").string());
    ok &= WriteMotion(figure, Wave(2.0f, false), (fps / "studio_finish.anm").string());
    ok &= WriteMotion(figure, Down(figure), (fps / "studio_down.anm").string());
    ok &= WriteMotion(figure, Rest(figure), (fps / "break_sip.anm").string());
    ok &= WriteMotion(figure, Wave(1.5f, false), (fps / "stage_live_a.anm").string());
    ok &= WriteMotion(figure, Wave(1.0f, false), (fps / "stage_live_b.anm").string());
    return ok;
}

}  // namespace model_generator
