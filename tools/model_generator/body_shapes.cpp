#include "body_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace model_generator {

namespace {

using Ring = MeshBuilder::Ring;

constexpr float kPi = 3.14159265f;

// The arm's bones in the bind pose (her left; the right one mirrored): the shoulder, the elbow, the wrist.
constexpr Vec3 kShoulder{16, 133, 0}, kElbow{22.02f, 108.55f, 0}, kWrist{25.82f, 85.85f, 0};

Vec3 Mirror(Vec3 p, int side) { return {p.x * float(side), p.y, p.z}; }

// The unit vector across an arm segment running `along`, in the plane of the figure, pointing away from her.
Vec3 Outward(Vec3 along, int side) { return Normalised(Cross(Vec3{0, 0, 1}, along)) * float(side); }

// A point of the arm's line at `at` cm from the top of the shoulder: along the upper arm to the elbow (25), then
// along the forearm, on past the wrist (48) into the hand.
struct ArmPlace {
    Vec3 centre, along;
    float shoulder;  // how much the place hangs on the clavicle rather than the upper arm
    float forearm;   // how much it hangs on the forearm rather than the upper arm
    float hand;      // and on the hand rather than the forearm
};
constexpr float kShoulderTop = 0.4f;  // the top of the shoulder's round above the shoulder joint
constexpr float kElbowAt = 25.0f, kWristAt = 48.0f;

ArmPlace PlaceOnArm(float at, int side) {
    const Vec3 s = Mirror(kShoulder, side), e = Mirror(kElbow, side), w = Mirror(kWrist, side);
    const Vec3 upper = Normalised(e - s), fore = Normalised(w - e);
    const float upperLength = Length(e - s);
    // Smooth steps of the weights over a few centimetres round the elbow and the wrist.
    const auto step = [](float x, float middle, float half) {
        const float t = std::clamp((x - middle + half) / (2.0f * half), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    ArmPlace place;
    if (at <= kElbowAt) {
        const float t = (at - kShoulderTop) * upperLength / (kElbowAt - kShoulderTop);
        place.centre = s + upper * t;
        place.along = upper;
    } else {
        // The wrist's section lies at kWristHeight on the forearm's line; the hand goes on along it.
        const float wrist = (kElbow.y - kWristHeight) / -fore.y;
        const float t = (at - kElbowAt) * wrist / (kWristAt - kElbowAt);
        place.centre = e + fore * t;
        place.along = fore;
    }
    place.shoulder = 1.0f - step(at, 2.5f, 2.5f);
    place.forearm = step(at, kElbowAt, 3.5f);
    place.hand = step(at, kWristAt, 1.5f);
    return place;
}

// The bare arm's half-thickness across (out from her side) and front to back, from the shoulder's top down.
struct ArmSection {
    float at, across, depth;
};
constexpr ArmSection kArm[] = {{5, 3.85f, 3.65f}, {12, 3.5f, 3.3f},     {20, 3.15f, 3.05f}, {25, 2.95f, 2.9f},
                               {29, 3.0f, 2.95f}, {37, 2.55f, 2.5f},    {44.5f, 1.9f, 2.15f}, {48, 1.65f, 2.3f}};
// The round of the shoulder: a quarter of an ellipse from the top down to the first section.
constexpr float kShoulderRound = 3.7f;

// Rings of the arm from `from` to `to`, `grow` larger all round at the start and `growEnd` at the end, with the
// weights of each ring.
void ArmRings(int side, float grow, float growEnd, float from, float to, std::vector<Ring>& rings,
              std::vector<ArmPlace>& places) {
    std::vector<ArmSection> sections;
    if (from < 0.0f) {
        // The round top: rings of an ellipse's quarter from a point to the deltoid's section, grown outward
        // (its top raised by `grow` too).
        for (int k = 0; k <= 4; ++k) {
            const float a = float(k) / 4.0f * kPi / 2.0f;
            const float at = kShoulderRound * (1.0f - std::cos(a)) - grow * std::cos(a);
            sections.push_back({at, (kArm[0].across + grow) * std::sin(a) - grow, (kArm[0].depth + grow) * std::sin(a) - grow});
        }
    } else {
        const auto first = std::find_if(std::begin(kArm), std::end(kArm), [&](const ArmSection& s) { return s.at > from; });
        const ArmSection& b = *first;
        const ArmSection& a = first == std::begin(kArm) ? b : *(first - 1);
        const float t = a.at == b.at ? 0.0f : (from - a.at) / (b.at - a.at);
        sections.push_back({from, a.across + (b.across - a.across) * t, a.depth + (b.depth - a.depth) * t});
    }
    for (const ArmSection& s : kArm)
        if (s.at > sections.back().at + 0.01f && s.at <= to + 0.01f) sections.push_back(s);
    const float start = sections.front().at, end = sections.back().at;
    for (const ArmSection& s : sections) {
        const ArmPlace place = PlaceOnArm(s.at, side);
        const float g = end > start ? grow + (growEnd - grow) * std::clamp((s.at - start) / (end - start), 0.0f, 1.0f) : grow;
        const float across = std::max(0.0f, s.across + g), depth = std::max(0.0f, s.depth + g);
        rings.push_back({place.centre, Outward(place.along, side) * across, Vec3{0, 0, 1} * depth});
        places.push_back(place);
    }
}

// Hangs each ring's vertices (and the cap at the loft's end) by the ring's place.
void HangRings(MeshBuilder& m, std::uint32_t base, int segments, const std::vector<ArmPlace>& places,
               const JointOf& joint, int side) {
    const int clavicle = joint(side > 0 ? "Bip01LClavicle" : "Bip01RClavicle");
    const int upper = joint(side > 0 ? "Bip01LUpperArm" : "Bip01RUpperArm");
    const int fore = joint(side > 0 ? "Bip01LForearm" : "Bip01RForearm");
    const int hand = joint(side > 0 ? "Bip01LHand" : "Bip01RHand");
    const auto hang = [&](size_t first, size_t end, const ArmPlace& p) {
        if (p.hand > 0.0f)
            m.Hang(first, end, fore, hand, p.hand);
        else if (p.shoulder > 0.0f)
            m.Hang(first, end, upper, clavicle, p.shoulder * 0.3f);
        else
            m.Hang(first, end, upper, fore, p.forearm);
    };
    const size_t perRing = size_t(segments + 1);
    for (size_t r = 0; r < places.size(); ++r) hang(base + r * perRing, base + (r + 1) * perRing, places[r]);
    // The caps' centres, made after the rings.
    hang(base + places.size() * perRing, m.positions.size(), places.back());
}

// The foot's sections from the heel to the toes: where along the foot (z), half its width, its height; the sole
// on the floor. Round at the heel, high over the ankle (the leg ends inside it), flat toward the toes.
struct FootSection {
    float z, half, height;
};
constexpr FootSection kFoot[] = {{4.6f, 0.0f, 2.0f},  {4.3f, 1.5f, 3.4f},   {3.2f, 2.5f, 6.0f},   {0.0f, 2.95f, 8.2f},
                                 {-3.5f, 3.1f, 6.0f}, {-8.5f, 3.4f, 3.5f},  {-11.5f, 3.0f, 2.7f}, {-13.4f, 1.6f, 2.0f},
                                 {-13.8f, 0.0f, 1.5f}};

}  // namespace

void Arm(MeshBuilder& m, int side, const JointOf& joint, float grow, float from, float to, float growEnd) {
    std::vector<Ring> rings;
    std::vector<ArmPlace> places;
    ArmRings(side, grow, growEnd < 0.0f ? grow : growEnd, from, to, rings, places);
    constexpr int kSegments = 12;
    const bool sleeve = grow > 0.0f;
    const std::uint32_t base = m.Loft(rings, 0, kSegments, sleeve && from >= 0.0f, sleeve);
    HangRings(m, base, kSegments, places, joint, side);
}

void Hand(MeshBuilder& m, int side, const JointOf& joint, float grow) {
    const int hand = joint(side > 0 ? "Bip01LHand" : "Bip01RHand");
    // The palm from the wrist's section down to the knuckles: thin across (the palm faces her thigh, toward
    // the middle), wide front to back.
    const struct {
        float at, across, depth;
    } kPalm[] = {{48, 1.65f, 2.3f}, {50, 1.55f, 3.0f}, {53.8f, 1.4f, 3.3f}, {56, 1.2f, 3.15f}, {57.0f, 0.6f, 2.4f}};
    std::vector<Ring> rings;
    std::vector<ArmPlace> places;
    for (const auto& p : kPalm) {
        const ArmPlace place = PlaceOnArm(p.at, side);
        rings.push_back({place.centre, Outward(place.along, side) * (p.across + grow), Vec3{0, 0, 1} * (p.depth + grow),
                         2.6f});
        places.push_back(place);
    }
    constexpr int kSegments = 12;  // as the arm's, whose wrist it shares
    const std::uint32_t base = m.Loft(rings, hand, kSegments);
    HangRings(m, base, kSegments, places, joint, side);

    constexpr int kFingerSegments = 6;
    for (const Finger& f : Fingers(side)) {
        // Two joints' worth of bend: the first part along `first`, the rest along `second`.
        const Vec3 bend = f.root + f.first * (f.length * 0.45f);
        const auto ring = [&](Vec3 c, Vec3 along, float radius) {
            const Vec3 a = Normalised(Cross(along, Vec3{0, 0, 1})) * radius;
            return Ring{c, a, Normalised(Cross(along, a)) * radius};
        };
        const float radius = f.radius + grow;
        m.Loft({ring(f.root, f.first, radius), ring(bend, Normalised(f.first + f.second), radius * 0.95f),
                ring(f.tip - f.second * (radius * 0.6f), f.second, radius * 0.8f), ring(f.tip, f.second, 0.0f)},
               hand, kFingerSegments);
    }
}

std::vector<Finger> Fingers(int side) {
    // The fingers from the knuckles, index in front (toward -z) to the little finger at the back, each curled a
    // little toward the palm and ending in a round tip; the thumb from the palm's front, turned forward.
    const ArmPlace knuckles = PlaceOnArm(55.2f, side);
    const Vec3 down = knuckles.along, palmward = Outward(down, side) * -1.0f;
    const struct {
        float z, length, radius, spread;
    } kFingers[] = {{-2.2f, 6.0f, 0.62f, -0.08f}, {-0.72f, 6.6f, 0.64f, -0.02f}, {0.75f, 6.2f, 0.6f, 0.03f},
                    {2.15f, 4.9f, 0.52f, 0.09f}};
    std::vector<Finger> fingers;
    const auto finger = [&](Vec3 root, Vec3 first, Vec3 second, float length, float radius) {
        fingers.push_back({root, first, second, root + first * (length * 0.45f) + second * (length * 0.55f), length,
                           radius});
    };
    for (const auto& f : kFingers) {
        const Vec3 root = knuckles.centre + Vec3{0, 0, f.z};
        const Vec3 first = Normalised(down + palmward * 0.2f + Vec3{0, 0, f.spread});
        const Vec3 second = Normalised(down + palmward * 0.55f + Vec3{0, 0, f.spread});
        finger(root, first, second, f.length, f.radius);
    }
    const ArmPlace thumbRoot = PlaceOnArm(50.2f, side);
    const Vec3 root = thumbRoot.centre + Vec3{0, 0, -2.3f} + palmward * 0.5f;
    finger(root, Normalised(down * 0.75f + Vec3{0, 0, -0.55f} + palmward * 0.25f),
           Normalised(down * 0.85f + Vec3{0, 0, -0.3f} + palmward * 0.45f), 5.2f, 0.8f);
    return fingers;
}

void Foot(MeshBuilder& m, int side, const JointOf& joint, float grow, float cut, const std::function<bool(Vec3)>& open) {
    const int foot = joint(side > 0 ? "Bip01LFoot" : "Bip01RFoot");
    const float x = 8.5f * float(side);
    std::vector<Ring> rings;
    for (const auto& f : kFoot) {
        const bool end = f.half == 0.0f;
        const float half = end ? 0.0f : f.half + grow, height = f.height + grow;
        const float z = f.z + (f.z > 0 ? grow : -grow);
        // The inner side of the foot a little straighter than the outer.
        rings.push_back({{x, height * 0.5f, z}, {half, 0, 0}, {0, end ? 0.0f : height * 0.5f, 0}, 3.0f});
    }
    // A low shoe leaves the top of the foot open from the instep back over the heel, along the faces'
    // own lines (a face is left out when its middle lies in the top `cut` share of its section, between two
    // sections): its edges run straight along the foot.
    const auto section = [&](float z, float& half, float& height) {
        for (size_t k = 0; k + 1 < std::size(kFoot); ++k) {
            const FootSection& a = kFoot[k];
            const FootSection& b = kFoot[k + 1];
            if (z > a.z || z < b.z) continue;
            const float t = (a.z - z) / (a.z - b.z);
            half = a.half + (b.half - a.half) * t + grow;
            height = a.height + (b.height - a.height) * t + grow;
            return;
        }
        half = height = 1.0f;
    };
    const auto keep = [=](Vec3 c) {
        if (open && open(c)) return false;
        if (cut <= 0.0f || c.z < -6.5f) return true;
        float half = 1.0f, height = 1.0f;
        section(c.z, half, height);
        const float up = (c.y - height * 0.5f) / (height * 0.5f), across = (c.x - x) / half;
        return !(up > 0.0f && std::fabs(across) < cut);
    };
    m.Loft(rings, foot, 10, false, false, keep);
}

void Sole(MeshBuilder& m, int side, const JointOf& joint, float grow, float thickness, float heel) {
    const int foot = joint(side > 0 ? "Bip01LFoot" : "Bip01RFoot");
    const float x = 8.5f * float(side);
    std::vector<Ring> rings;
    for (const FootSection& f : kFoot) {
        const bool end = f.half == 0.0f;
        const float t = thickness + (heel - thickness) * std::clamp((f.z + 3.0f) / 6.0f, 0.0f, 1.0f);
        const float z = f.z + (f.z > 0 ? grow : -grow);
        rings.push_back({{x, t * 0.5f, z}, {end ? 0.0f : f.half + grow, 0, 0}, {0, end ? 0.0f : t * 0.5f, 0}, 6.0f});
    }
    m.Loft(rings, foot, 10);
}

void FollowArms(MeshBuilder& m, size_t first, const JointOf& joint, float from, float to, float most) {
    const int chest = joint("Bip01Spine1"), left = joint("Bip01LUpperArm"), right = joint("Bip01RUpperArm");
    m.Reweight(first, [&](Vec3 p, int& j, int& second, float& weight) {
        if (j != chest || weight > 0.0f) return;
        const float t = std::clamp((std::fabs(p.x) - from) / (to - from), 0.0f, 1.0f);
        if (t <= 0.0f) return;
        second = p.x > 0 ? left : right;
        weight = most * t * t * (3.0f - 2.0f * t);
    });
}

void BendAtWaist(MeshBuilder& m, size_t first, const JointOf& joint) {
    const int pelvis = joint("Bip01Pelvis"), spine = joint("Bip01Spine");
    m.Reweight(first, [&](Vec3 p, int& j, int& second, float& weight) {
        const float t = std::clamp((p.y - 91.0f) / 14.0f, 0.0f, 1.0f);
        if (j != spine || t >= 1.0f) return;
        j = pelvis;
        second = spine;
        weight = t * t * (3.0f - 2.0f * t);
    });
}

}  // namespace model_generator
