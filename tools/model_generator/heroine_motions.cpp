#include "heroine_motions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "poses.h"
#include "skirt_chains.h"
#include "skirt_drape.h"

namespace model_generator {

namespace fs = std::filesystem;

namespace {

constexpr Vec3 kAcross{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// "Bip01L<part>" for her left (`side` +1), "Bip01R<part>" for her right.
std::string Limb(const char* part, int side) { return std::string("Bip01") + (side > 0 ? "L" : "R") + part; }

// --- standing --------------------------------------------------------------------------------------------

// Her idle: the breath sways the trunk. Her feet stay on the floor (lowering her whole, with her legs straight,
// took them into it).
MotionDesc Idle() {
    Pose rest = Standing(), breath = Standing();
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
    Pose swayed = rest;  // on her feet, as the idle's breath
    swayed.Turn("Bip01Spine", kForward, sway);
    return PoseMotion({{0, rest}, {1, swayed}, {2, rest}}, true);
}

// The way her hand of `side` runs from the wrist in `pose` (the forearm's line in the bind pose, carried by the
// hand).
Vec3 AlongTheHand(const ModelDesc& figure, const Pose& pose, int side) {
    const std::string hand = Limb("Hand", side);
    const Pose bind;
    const Vec3 bindWrist = BonePlace(figure.bones, bind, hand);
    const Vec3 bindAlong = Normalised(bindWrist - BonePlace(figure.bones, bind, Limb("Forearm", side)));
    return Carried(figure.bones, pose, hand, bindWrist + bindAlong) - BonePlace(figure.bones, pose, hand);
}

// The hand of `side` turned at the wrist so that it runs from there along `toward`.
void HandToward(const ModelDesc& figure, Pose& pose, int side, Vec3 toward) {
    TurnInWorld(figure.bones, pose, Limb("Hand", side), FromTo(AlongTheHand(figure, pose, side), toward));
}

// Where a hand on her hip lies (her left, bind places): the wrist on her waist, and the line the hand runs down
// along from there over the round of her hip, a hand's half thickness off her and the pants' waistband.
constexpr Vec3 kHandOnWaist{13.5f, 96, 0.5f}, kHandOnHip{17.5f, 86, 0.5f};

// Her hands on her hips, the elbows out, her feet apart, her weight on her left leg and the right knee bent;
// `sway` degrees of the trunk over the loop. Each hand lies along her side from the waist down over the hip: on
// the forearm's line it went on in toward her middle, its fingers into her waist and her seat.
Pose HandsOnHips(const ModelDesc& figure, float sway) {
    Pose pose = Standing();
    pose.root = {1.5f, 89.4f, 0};
    pose.Turn("Bip01Pelvis", kForward, 3).Turn("Bip01Spine", kForward, -5 + sway).Turn("Bip01Neck1", kForward, 4);
    pose.Turn("Bip01LThigh", kForward, 5);
    pose.Turn("Bip01RThigh", kAcross, 12).ThenTurn("Bip01RThigh", kForward, -9);
    pose.Turn("Bip01RCalf", kAcross, -24);
    pose.Turn("Bip01RFoot", kAcross, 10);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const Vec3 shoulder = BonePlace(figure.bones, pose, Limb("UpperArm", side));
        const Vec3 onWaist{kHandOnWaist.x * s, kHandOnWaist.y, kHandOnWaist.z};
        const Vec3 onHip{kHandOnHip.x * s, kHandOnHip.y, kHandOnHip.z};
        const Vec3 waist = Carried(figure.bones, pose, "Bip01Spine", onWaist);
        Reach(figure.bones, pose, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side), waist,
              shoulder + Vec3{32.0f * s, -12, 8});
        HandToward(figure, pose, side,
                   Carried(figure.bones, pose, "Bip01Pelvis", onHip) - Carried(figure.bones, pose, "Bip01Pelvis", onWaist));
    }
    return pose;
}

MotionDesc StandHips(const ModelDesc& figure) {
    return PoseMotion({{0, HandsOnHips(figure, 0)}, {1, HandsOnHips(figure, 2)}, {2, HandsOnHips(figure, 0)}}, true);
}

// Both hands behind her head, the elbows up and out, her weight on her right leg and the left knee bent, the
// head tilted by `tilt` degrees.
Pose HandsBehindHead(const ModelDesc& figure, float tilt) {
    Pose pose = Standing();
    pose.root = {-1.5f, 89.4f, 0};
    pose.Turn("Bip01Pelvis", kForward, -3).Turn("Bip01Spine", kForward, 4).Turn("Bip01Neck1", kForward, tilt);
    pose.Turn("Bip01RThigh", kForward, 3);
    pose.Turn("Bip01LThigh", kAcross, 12).ThenTurn("Bip01LThigh", kForward, 1);
    pose.Turn("Bip01LCalf", kAcross, -24);
    pose.Turn("Bip01LFoot", kAcross, 10);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const Vec3 shoulder = BonePlace(figure.bones, pose, Limb("UpperArm", side));
        const Vec3 nape = Carried(figure.bones, pose, "Bip01Head", {5.5f * s, 151, 9.5f});
        Reach(figure.bones, pose, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side), nape,
              shoulder + Vec3{30.0f * s, 28, 0});
    }
    return pose;
}

MotionDesc StandHead(const ModelDesc& figure) {
    return PoseMotion({{0, HandsBehindHead(figure, -6)}, {1, HandsBehindHead(figure, -9)}, {2, HandsBehindHead(figure, -6)}},
                      true);
}

// `point` on her hip or thigh moved out from the axis of her hips onto the widest of the demo skirts there (the
// swinging flared one, hanging from the chains' heads), and a hand's half thickness beyond: a hand resting on
// her thigh rests on the skirt she may wear rather than under it.
Vec3 OverSkirt(const ModelDesc& figure, const Pose& pose, Vec3 point) {
    constexpr float kHem = kSkirtTop - kFlaredSkirtLength, kHemRadius = kSkirtTopRadius + kFlaredSkirtFlare;
    constexpr float kHalfHand = 2.5f;
    const Vec3 top = Carried(figure.bones, pose, "Bip01Pelvis", {0, kSkirtRowY[0], 0}),
               bottom = Carried(figure.bones, pose, "Bip01Pelvis", {0, kHem, 0});
    const Vec3 axis = bottom - top;
    const float t = std::clamp(Dot(point - top, axis) / Dot(axis, axis), 0.0f, 1.0f);
    const float radius = kSkirtHipRadius + (kHemRadius - kSkirtHipRadius) * std::pow(t, 0.7f) + kHalfHand;
    const Vec3 centre = top + axis * t, out = point - centre;
    return Length(out) < radius ? centre + Normalised(out) * radius : point;
}

// --- on a seat -------------------------------------------------------------------------------------------

// The foot turned so that its toes point along `toward` (level with the floor: the sole on it).
void FootLevel(const ModelDesc& figure, Pose& pose, int side, Vec3 toward = {0, 0, -1}) {
    const Pose bind;
    const Vec3 ankle = BonePlace(figure.bones, bind, Limb("Foot", side));
    const Vec3 toes = Carried(figure.bones, pose, Limb("Foot", side), ankle + Vec3{0, 0, -10}) -
                      BonePlace(figure.bones, pose, Limb("Foot", side));
    TurnInWorld(figure.bones, pose, Limb("Foot", side), FromTo(toes, toward));
}

// The foot of `side` turned about the line its toes point along (`toward`) until its width lies level: the sole
// flat on the floor rather than rolled onto its edge.
void FootFlat(const ModelDesc& figure, Pose& pose, int side, Vec3 toward = {0, 0, -1}) {
    const Pose bind;
    const std::string foot = Limb("Foot", side);
    const Vec3 ankle = BonePlace(figure.bones, bind, foot);
    const Vec3 along = Normalised(toward);
    Vec3 across = Carried(figure.bones, pose, foot, ankle + Vec3{10, 0, 0}) - BonePlace(figure.bones, pose, foot);
    across = across - along * Dot(across, along);
    Vec3 level = Cross(kUp, along);
    if (Dot(level, across) < 0.0f) level = level * -1.0f;
    TurnInWorld(figure.bones, pose, foot, FromTo(across, level));
}

// How she sits: the trunk's lean back (degrees, negative forward), the chest's further lean, the head's nod
// back, where each ankle goes (left, right: across and forward of the hips, centimetres) and the knees' spread.
struct SeatedShape {
    float lean, chest, nod;
    Vec3 ankles[2];  // left, right: x across, z along (the floor's height is found)
    float spread;
};

// Seated on the seat: the lowest point of the skin of her hips and thighs on its top, the ankles where `shape` puts them,
// the feet level on the floor, the hands placed by `hands` once the rest is in place.
template <typename Hands>
Pose Seated(const ModelDesc& figure, const SeatedShape& shape, const Hands& hands) {
    static const std::vector<std::string> kSeatBones = {"Bip01", "Bip01Pelvis", "Bip01LThigh", "Bip01RThigh"};
    // Her own skin rests on the seat, whatever she wears over it (a skirt's cloth hangs over the seat's edges,
    // a pair of shorts sinks into it a little): the body's objects without the garments. Her flesh gives a little
    // on the hard seat: the lowest of it lies this far below its top.
    constexpr float kSeatGive = 1.5f;
    ModelDesc skin;
    skin.bones = figure.bones;
    for (const ObjectDesc& object : figure.objects)
        if (object.name.rfind("body", 0) == 0) skin.objects.push_back(object);
    Pose pose;
    pose.root = {0, kSeatTop + 8.0f, 0};
    pose.Turn("Bip01Spine", kAcross, shape.lean).Turn("Bip01Spine1", kAcross, shape.chest);
    pose.Turn("Bip01Neck1", kAcross, shape.nod);
    float ankleHeight[2] = {8.0f, 8.0f};
    for (int round = 0; round <= 3; ++round) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            pose.Turn(Limb("Thigh", side), kAcross, 90).ThenTurn(Limb("Thigh", side), kUp, shape.spread * s);
            pose.Turn(Limb("Calf", side), kAcross, -90);
            const Vec3 hip = BonePlace(figure.bones, pose, Limb("Thigh", side));
            const Vec3 at = shape.ankles[side > 0 ? 0 : 1];
            const Vec3 ankle{at.x, ankleHeight[side > 0 ? 0 : 1], at.z};
            Reach(figure.bones, pose, Limb("Thigh", side), Limb("Calf", side), Limb("Foot", side), ankle,
                  hip + Vec3{shape.spread * s, 40, -80});
            FootLevel(figure, pose, side);
        }
        if (round == 3) {
            // Each foot laid flat on the floor where the ankle came to stand: a foot drawn to the side stood
            // rolled onto its outer edge as the leg came down at a slant, and a shoe's sole, wider and flatter
            // than the foot, went into the floor along that edge. Turned about the ankle, the foot's sole stays
            // on the floor, and the legs keep the places the rounds found.
            for (int side = -1; side <= 1; side += 2) FootFlat(figure, pose, side);
            break;
        }
        // The hips (the skin of her seat, down to the top of the thighs) on the seat; then each sole on the floor.
        pose.root.y -= LowestPointOn(skin, pose, kSeatBones, 72.0f) - (kSeatTop - kSeatGive);
        for (int side = -1; side <= 1; side += 2)
            ankleHeight[side > 0 ? 0 : 1] -= LowestPointOn(figure, pose, {Limb("Foot", side)});
    }
    hands(pose);
    return pose;
}

// Upright, her knees together and her hands resting on them; `lean` degrees back.
Pose SittingUpright(const ModelDesc& figure, float lean) {
    const SeatedShape shape{lean, 0, -2, {{7, 0, -40}, {-7, 0, -40}}, -2};
    return Seated(figure, shape, [&](Pose& p) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 knee = BonePlace(figure.bones, p, Limb("Calf", side));
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  // On the top of the knee, high enough to rest on the skirt's hem lying over it.
                  knee + Vec3{3.0f * s, 9.0f, 4.0f}, shoulder + Vec3{30.0f * s, -10, 25});
        }
    });
}

// How far her hands on the seat bend out at the wrist (degrees from the forearm's line, her palms turning down):
// on the forearm's line they went down into the seat past the wrist, and gloves with them; bent back to lie
// flat, the wrist folded.
constexpr float kHandOnSeatBend = 60.0f;

// Her hand of `side` bent out at the wrist from the forearm's line, its fingers toward her side.
void HandBentOut(const ModelDesc& figure, Pose& pose, int side, float degrees) {
    const Vec3 along = Normalised(AlongTheHand(figure, pose, side));
    // Turned about the line square to the forearm and to her side, toward the side.
    const Vec3 turnAxis = Normalised(Cross(along, Vec3{float(side), 0, 0}));
    TurnInWorld(figure.bones, pose, Limb("Hand", side), TurnAbout(turnAxis, degrees));
}

// Leaning back on her hands on the seat beside her hips, her knees together and both feet drawn to her left;
// `lean` degrees back.
Pose SittingBack(const ModelDesc& figure, float lean) {
    const SeatedShape shape{lean, 4, -lean * 0.7f, {{40, 0, -30}, {24, 0, -36}}, -6};
    return Seated(figure, shape, [&](Pose& p) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 shoulder = BonePlace(figure.bones, p, Limb("UpperArm", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  {22.0f * s, kSeatTop + 4.0f, 12.0f}, shoulder + Vec3{20.0f * s, 0, 40});
            HandBentOut(figure, p, side, kHandOnSeatBend);
        }
    });
}

// Bent forward, her elbows on her knees and her chin on her hands, the knees apart; `bend` degrees forward.
Pose SittingChin(const ModelDesc& figure, float bend) {
    const SeatedShape shape{-bend, -12, bend + 14, {{15, 0, -36}, {-15, 0, -36}}, 9};
    return Seated(figure, shape, [&](Pose& p) {
        const Vec3 chin = Carried(figure.bones, p, "Bip01Head", {0, 141.5f, -7.0f});
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const Vec3 knee = BonePlace(figure.bones, p, Limb("Calf", side));
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side),
                  chin + Vec3{5.0f * s, -12.0f, -2.0f}, knee + Vec3{0, 6, 0});
        }
    });
}

MotionDesc Sit(const ModelDesc& figure) {
    return PoseMotion({{0, SittingUpright(figure, 3)}, {1, SittingUpright(figure, 0)}, {2, SittingUpright(figure, 3)}}, true);
}

MotionDesc SitBack(const ModelDesc& figure) {
    return PoseMotion({{0, SittingBack(figure, 18)}, {1, SittingBack(figure, 15)}, {2, SittingBack(figure, 18)}}, true);
}

MotionDesc SitChin(const ModelDesc& figure) {
    return PoseMotion({{0, SittingChin(figure, 34)}, {1, SittingChin(figure, 31)}, {2, SittingChin(figure, 34)}}, true);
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

MotionDesc Lie(const ModelDesc& figure) {
    return PoseMotion({{0, Lying(figure, 0)}, {1, Lying(figure, 12)}, {2, Lying(figure, 0)}}, true);
}

// On her right side across the picture, her head to her right, propped on her right elbow with her head on that
// hand, her left hand on her hip and the left knee drawn up in front; `kick` degrees more on that knee.
Pose LyingSide(const ModelDesc& figure, float kick) {
    Pose pose;
    pose.root = {-5, 12, 0};
    pose.Turn("Bip01", kForward, 90);
    pose.Turn("Bip01Spine", kForward, -22).Turn("Bip01Spine1", kForward, -14).Turn("Bip01Neck1", kForward, 14);
    pose.Turn("Bip01LThigh", kAcross, 55 + kick).ThenTurn("Bip01LThigh", kForward, -12);
    pose.Turn("Bip01LCalf", kAcross, -80);
    pose.Turn("Bip01LFoot", kAcross, -30);
    pose.Turn("Bip01RThigh", kAcross, 10);
    pose.Turn("Bip01RCalf", kAcross, -12);
    pose.Turn("Bip01RFoot", kAcross, -30);
    return Settled(figure, pose, [&](Pose& p) {
        // The right forearm up from the elbow on the floor to her cheek.
        const Vec3 cheek = Carried(figure.bones, p, "Bip01Head", {-8.0f, 146, -1});
        const Vec3 shoulder = BonePlace(figure.bones, p, "Bip01RUpperArm");
        Reach(figure.bones, p, "Bip01RUpperArm", "Bip01RForearm", "Bip01RHand", cheek, shoulder + Vec3{0, -40, -12});
        // The left hand on her hip, over the skirt she may wear there.
        const Vec3 hip = OverSkirt(figure, p, Carried(figure.bones, p, "Bip01Pelvis", {13, 88, -2}));
        const Vec3 left = BonePlace(figure.bones, p, "Bip01LUpperArm");
        Reach(figure.bones, p, "Bip01LUpperArm", "Bip01LForearm", "Bip01LHand", hip, left + Vec3{0, 20, -20});
    });
}

// On her back across the picture, her head to her left, the knees up and the feet on the floor, both hands
// behind her head with the elbows out, the face turned to the camera; `sway` degrees of the knees to her left.
// Her chest curls up a little off the floor and her head rests on her hands, her chin a little up: the hands lie
// under the back of her head a little wider apart than standing, where with the chest they hold her head and her
// hair off the floor, her hips staying on it, without taking the elbows so far back that her shoulders fold, and
// stay out of the curled hair.
Pose LyingBack(const ModelDesc& figure, float sway) {
    Pose pose;
    pose.root = {-8, 12, 0};
    pose.Turn("Bip01", kAcross, 90).ThenTurn("Bip01", kUp, 90);
    pose.Turn("Bip01Spine1", kAcross, -10);
    pose.Turn("Bip01Neck1", kUp, -40).ThenTurn("Bip01Neck1", kAcross, 5);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        pose.Turn(Limb("Thigh", side), kAcross, 62).ThenTurn(Limb("Thigh", side), kForward, sway + 3 * s);
        pose.Turn(Limb("Calf", side), kAcross, -140);
    }
    return Settled(figure, pose, [&](Pose& p) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            FootLevel(figure, p, side, {-1, 0, 0});
            const Vec3 nape = Carried(figure.bones, p, "Bip01Head", {7.0f * s, 151, 9.5f});
            Reach(figure.bones, p, Limb("UpperArm", side), Limb("Forearm", side), Limb("Hand", side), nape,
                  Carried(figure.bones, p, "Bip01Spine1", {45 * s, 160, 0}));
        }
    });
}

MotionDesc LieSide(const ModelDesc& figure) {
    return PoseMotion({{0, LyingSide(figure, 0)}, {1, LyingSide(figure, 6)}, {2, LyingSide(figure, 0)}}, true);
}

MotionDesc LieBack(const ModelDesc& figure) {
    return PoseMotion({{0, LyingBack(figure, 0)}, {1, LyingBack(figure, 5)}, {2, LyingBack(figure, 0)}}, true);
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
                  OverSkirt(figure, p, (knee + hip) * 0.5f + Vec3{0.5f * s, 8.0f, -9.0f}),
                  shoulder + Vec3{25.0f * s, 0, 20});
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
    Report("stand hips", figure, HandsOnHips(figure, 0));
    Report("stand head", figure, HandsBehindHead(figure, -6));
    Report("sit", figure, SittingUpright(figure, 3));
    Report("sit back", figure, SittingBack(figure, 18));
    Report("sit chin", figure, SittingChin(figure, 34));
    Report("lie", figure, Lying(figure, 0));
    Report("lie side", figure, LyingSide(figure, 0));
    Report("lie back", figure, LyingBack(figure, 0));
    Report("rest", figure, Resting(figure, 22));
    Report("down", figure, Kneeling(figure, 28));
    std::error_code error;
    fs::create_directories(story, error);
    fs::create_directories(fps, error);
    // Every whole-body motion lays the skirt's chains over her (a layer of a few bones leaves them alone).
    const auto write = [&](const MotionDesc& motion, const fs::path& path, Support support = Support::kFloor) {
        return WriteMotion(figure, LaySkirt(figure, motion, support), path.string());
    };
    bool ok = write(Idle(), story / "idle.anm");  // 60 frames
    ok &= write(Wave(1.0f, true), story / "wave.anm");  // 30 frames
    ok &= write(Nod(), story / "nod.anm");

    ok &= write(Stand(2.0f), fps / "studio_stand_a.anm");
    ok &= write(Stand(-2.5f), fps / "studio_stand_b.anm");
    ok &= write(StandHips(figure), fps / "studio_stand_hips.anm");
    ok &= write(StandHead(figure), fps / "studio_stand_head.anm");
    ok &= write(Sit(figure), fps / "studio_sit.anm", Support::kSeat);
    ok &= write(SitBack(figure), fps / "studio_sit_back.anm", Support::kSeat);
    ok &= write(SitChin(figure), fps / "studio_sit_chin.anm", Support::kSeat);
    ok &= write(Lie(figure), fps / "studio_lie.anm");
    ok &= write(LieSide(figure), fps / "studio_lie_side.anm");
    ok &= write(LieBack(figure), fps / "studio_lie_back.anm");
    ok &= write(Wave(1.0f, false), fps / "studio_ready.anm");
    ok &= write(Wave(1.5f, false), fps / "studio_levelup.anm");
    ok &= write(Wave(2.0f, false), fps / "studio_finish.anm");
    ok &= write(Down(figure), fps / "studio_down.anm");
    ok &= write(Rest(figure), fps / "break_sip.anm");
    ok &= write(Wave(1.5f, false), fps / "stage_live_a.anm");
    ok &= write(Wave(1.0f, false), fps / "stage_live_b.anm");
    return ok;
}

}  // namespace model_generator
