#include "skirt_drape.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "poses.h"
#include "skeleton_math.h"
#include "skirt_chains.h"

namespace model_generator {

namespace {

// How far the chains stay off her skin, and above the floor and out of the seat: the cloth between two chains
// runs nearly straight from one to the other, inside the round they lie on.
constexpr float kClearOfSkin = 2.6f;
constexpr float kClearOfFloor = 0.5f, kClearOfSeat = 2.5f;
// How far the cloth itself stays above the floor (lying on her front, the little room under her thighs) and out
// of the seat.
constexpr float kFloorClear = 0.3f, kGroundClear = 0.6f;
// How far the chains' gravity lets the cloth sink below where they are laid (model_generator.cpp gives them
// their springs, half a centimetre a bone, the lower bone's on its head's): cloth laid on the seat's top stays
// this much above it, and more.
constexpr float kDroop = 1.0f;
// Laid round a thigh, the chains stand this much further off it: the cloth between two of them then stays off
// the skin too.
constexpr float kHugClear = 2.0f;
// Lying down, the upper bones stand this much further off still, and on her back the lower bones too: the cloth
// falls onto the side of her hip and thigh that she lies on, and between two chains runs straight across its
// round. On her front the lower bones stand off by the hug's clearance alone: further off, its hem stood in the air
// over and beside her thighs on the floor. On her side they come in instead by the hug's own clearance,
// to the chains' least: those on her upper thigh lie on its round, where the chains a thigh's width apart,
// further off, held the hem in the air over it.
constexpr float kLyingHugClearUpper = 0.5f, kLyingHugClearLower = 2.0f;
// On her back, those at her sides keep their lower bones only this much further off her thighs: raised, her
// thighs leave the cloth at her sides hanging in the air beside them, its hem well off her and the floor. (Closer
// still, the chains behind her, which turn about their length toward them, took the cloth at their knees into the
// floor.)
constexpr float kSideOnBackClearLower = 1.0f;
// How far her legs and hips push the chains out as a share of how far her thighs are raised (or she lies down),
// in full from a quarter of the way (some 22 degrees) on. Standing, the cloth is cut to hang clear of them from
// the chains where they hang: pushed out from her hips' round, the chains at her sides stood out over her hips
// and turned back in to the hem, a balloon rather than a skirt that widens from the hips down.
constexpr float kLaidFromRaised = 4.0f;
// Lying down, the lower bones' tails hang this much further toward the floor than round her thighs: on her back
// or her front all of them, so that the cloth falls along her thighs from her hips rather than standing round
// them as a stiff dome; on her side those behind her, whose cloth stood out in the air behind her seat (those in
// front stay with her drawn-up knee: pulled down from it, the cloth between them and the knee hung further off
// her). On her back those behind her, which hang from her hips under her raised thighs, fall this much further
// as far as they point down: their cloth lies on the floor under her thighs rather than standing out behind them
// in the air. (On her front the chains that point down are those in front, under her thighs on the floor, where
// pulled down further they would go into them.) On her front those at her sides fall as far, as far as they point
// across: their cloth falls beside her thighs to the floor rather than standing out from them.
constexpr float kLyingHemDrop = 8.0f, kUnderHemDrop = 16.0f;
// On her back, the hem of the chains in front and at her sides comes in to this near her skin: laid round her
// thighs and dropped, the chains beside her raised thighs held the hem between them out in the air beside her
// knees, a dome rather than cloth that falls over her legs. Those behind her, under her thighs, and those whose
// hems lie on the floor stay where they are laid. The chains' hems come nearer her than the cloth between them
// need lie: drawn in to 3 cm, the hem between the chains between her raised knees still hung more than 4 cm off
// her.
constexpr float kHemOnHer = 2.5f;
constexpr int kHemOnHerRounds = 30;
// Lying on her front, the cloth near the chains' heads lies on the floor under her hips: moved out by its whole
// lever (a turn of the chain's first bone moves its tail three times as far as cloth a third of the way down it),
// the chains in front lifted their hems off the floor under her thighs by several centimetres. There the lever
// goes up to this at most.
constexpr float kFrontLever = 2.5f;
// Her hips, which the chains keep out of.
constexpr Vec3 kHipsCentre{0, 86, 0};
constexpr float kHipsRadius = 12.5f;

// The place of the bone named `name` among `bones`, or -1.
int IndexOf(const std::vector<Bone>& bones, const std::string& name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

// A piece of a leg: the part of `bone` from t0 to t1 along it (0 its head, 1 the head of `end`), as thick as
// her skin around it.
struct LegPiece {
    std::string bone, end;
    float t0, t1, radius;
};

struct Capsule {
    Vec3 a, b;
    float radius;
};

// Her legs in pieces a quarter of a bone long, each as thick as the skin of `figure` that hangs on the bone
// there in the bind pose.
std::vector<LegPiece> MeasureLegs(const ModelDesc& figure) {
    constexpr int kPieces = 4;
    const Pose bind;
    std::vector<LegPiece> pieces;
    for (const char* side : {"L", "R"}) {
        const std::string thigh = std::string("Bip01") + side + "Thigh", calf = std::string("Bip01") + side + "Calf",
                          foot = std::string("Bip01") + side + "Foot";
        for (const auto& [bone, end] : {std::pair{thigh, calf}, std::pair{calf, foot}}) {
            const int index = IndexOf(figure.bones, bone);
            const Vec3 a = BonePlace(figure.bones, bind, bone), b = BonePlace(figure.bones, bind, end);
            const Vec3 axis = b - a;
            const float span = Dot(axis, axis);
            float radius[kPieces] = {};
            for (const ObjectDesc& object : figure.objects) {
                if (object.name.rfind("body", 0) != 0) continue;
                for (const PrimitiveDesc& primitive : object.primitives) {
                    const MeshBuilder& m = primitive.mesh;
                    for (size_t v = 0; v < m.positions.size(); ++v) {
                        const float w = v < m.blend.size() ? m.blend[v] : 0.0f;
                        if ((w < 0.5f ? m.joints[v] : m.joints2[v]) != index) continue;
                        const float t = Dot(m.positions[v] - a, axis) / span;
                        if (t < 0.0f || t > 1.0f) continue;
                        const int k = std::min(kPieces - 1, int(t * kPieces));
                        radius[k] = std::max(radius[k], Length(m.positions[v] - (a + axis * t)));
                    }
                }
            }
            for (int k = 0; k < kPieces; ++k)
                if (radius[k] > 0.0f)
                    pieces.push_back({bone, end, float(k) / kPieces, float(k + 1) / kPieces, radius[k]});
        }
    }
    return pieces;
}

// What the chains lie against in a pose.
struct Obstacles {
    std::vector<Capsule> legs;
    Vec3 hips;
    bool seat = false;

    // `p` moved out of her legs, above the floor and out of the seat.
    Vec3 Resolve(Vec3 p) const {
        for (int round = 0; round < 3; ++round) {
            for (const Capsule& c : legs) {
                const Vec3 axis = c.b - c.a;
                const float t = std::clamp(Dot(p - c.a, axis) / std::max(Dot(axis, axis), 1e-6f), 0.0f, 1.0f);
                const Vec3 near = c.a + axis * t, out = p - near;
                const float d = Length(out);
                if (d < c.radius && d > 1e-4f) p = near + out * (c.radius / d);
            }
            const Vec3 out = p - hips;
            if (Length(out) < kHipsRadius && Length(out) > 1e-4f) p = hips + out * (kHipsRadius / Length(out));
            p.y = std::max(p.y, kClearOfFloor);
            if (seat) p = OutOfSeat(p);
        }
        return p;
    }

    // `p` moved above the floor and out of the seat by the least that a check of them would see, once the
    // chains droop: out of the seat through its front, back or sides, or, lying on its top, up off it (cloth
    // inside it lies under her, where it cannot come up).
    Vec3 OutOfGround(Vec3 p) const {
        p.y = std::max(p.y, kFloorClear);
        if (!seat) return p;
        const Vec3 clear{kGroundClear, 0, kGroundClear};
        const Vec3 lo = kStudioSeat.centre - kStudioSeat.half - clear, hi = kStudioSeat.centre + kStudioSeat.half + clear;
        const float top = hi.y + kDroop + kFloorClear;
        if (p.x > lo.x && p.x < hi.x && p.y < top && p.z > lo.z && p.z < hi.z) {
            const float out[5] = {p.z - lo.z, hi.z - p.z, p.x - lo.x, hi.x - p.x, p.y >= hi.y ? top - p.y : 1e9f};
            const int k = int(std::min_element(out, out + 5) - out);
            if (k == 0) p.z = lo.z;
            if (k == 1) p.z = hi.z;
            if (k == 2) p.x = lo.x;
            if (k == 3) p.x = hi.x;
            if (k == 4) p.y = top;
        }
        return p;
    }

    static Vec3 OutOfSeat(Vec3 p) {
        // The box: out through the face nearest to the point (not the floor's).
        const Vec3 lo = kStudioSeat.centre - kStudioSeat.half - Vec3{1, 1, 1} * kClearOfSeat,
                   hi = kStudioSeat.centre + kStudioSeat.half + Vec3{1, 1, 1} * kClearOfSeat;
        if (p.x > lo.x && p.x < hi.x && p.y < hi.y && p.z > lo.z && p.z < hi.z) {
            const float out[5] = {hi.y - p.y, p.z - lo.z, hi.z - p.z, p.x - lo.x, hi.x - p.x};
            const int k = int(std::min_element(out, out + 5) - out);
            if (k == 0) p.y = hi.y;
            if (k == 1) p.z = lo.z;
            if (k == 2) p.z = hi.z;
            if (k == 3) p.x = lo.x;
            if (k == 4) p.x = hi.x;
        }
        // The log: out from its axis.
        const float dy = p.y - kLogHeight, dz = p.z - kLogDepth, d = std::hypot(dy, dz);
        const float reach = kLogRadius + kClearOfSeat;
        if (std::fabs(p.x) < kLogHalfLength + kClearOfSeat && d < reach && d > 1e-4f) {
            p.y = kLogHeight + dy * reach / d;
            p.z = kLogDepth + dz * reach / d;
        }
        return p;
    }
};

Obstacles InPose(const std::vector<Bone>& bones, const std::vector<LegPiece>& pieces, const Pose& pose, Support support) {
    Obstacles o;
    o.seat = support == Support::kSeat;
    for (const LegPiece& piece : pieces) {
        const Vec3 a = BonePlace(bones, pose, piece.bone), b = BonePlace(bones, pose, piece.end);
        o.legs.push_back({a + (b - a) * piece.t0, a + (b - a) * piece.t1, piece.radius + kClearOfSkin});
    }
    return o;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// `tail` moved to `length` from `head`, toward where it is.
Vec3 AtLength(Vec3 head, Vec3 tail, float length) { return head + Normalised(tail - head) * length; }

// A bone from `head` to `tail` moved out of the obstacles, along its length as well as at its tail; its length
// kept.
Vec3 Lay(const Obstacles& o, Vec3 head, Vec3 tail, float length) {
    for (int round = 0; round < 24; ++round) {
        tail = AtLength(head, o.Resolve(tail), length);
        const Vec3 middle = Lerp(head, tail, 0.5f), moved = o.Resolve(middle);
        tail = AtLength(head, tail + (moved - middle) * 2.0f, length);
    }
    return tail;
}

// Each chain bone turned to point at its tail (`knees` the first bones', `hems` the second's), and about its
// length so that the cloth beside it runs toward the chains either side of it: the cloth between two chains
// then lies between them. The second bones turn about their length toward `acrossHems` where given (where the
// hems lay before they were drawn in).
void TurnChains(const std::vector<Bone>& bones, Pose& pose, const Vec3* knees, const Vec3* hems,
                const Vec3* acrossHems = nullptr) {
    for (int c = 0; c < kSkirtChains; ++c)
        for (int r = 0; r < 2; ++r) pose.turns.erase(SkirtBone(c, r));
    for (int c = 0; c < kSkirtChains; ++c) {
        const int before = (c + kSkirtChains - 1) % kSkirtChains, after = (c + 1) % kSkirtChains;
        for (int r = 0; r < 2; ++r) {
            const std::string bone = SkirtBone(c, r), tail = SkirtBone(c, r + 1);
            const Vec3* laid = r == 0 ? knees : hems;
            const Vec3 d = SkirtDirection(c);
            const Vec3 bindHead = BonePlace(bones, Pose{}, bone);
            const Vec3 bindAcross{-d.z, 0, d.x};  // round the hips, toward the next chain
            const Vec3 head = BonePlace(bones, pose, bone);
            TurnInWorld(bones, pose, bone, FromTo(BonePlace(bones, pose, tail) - head, laid[c] - head));
            const Vec3 along = Normalised(laid[c] - head);
            const auto flat = [&](Vec3 v) { return v - along * Dot(v, along); };
            const Vec3 across = flat(Carried(bones, pose, bone, bindHead + bindAcross) - head);
            const Vec3* toward = r == 1 && acrossHems ? acrossHems : laid;
            const Vec3 wanted = flat(toward[after] - toward[before]);
            if (Length(across) > 1e-4f && Length(wanted) > 1e-4f)
                TurnInWorld(bones, pose, bone, FromTo(across, wanted));
        }
    }
}

// The cloth of the demo skirts that hangs on the chains (the skirt and the swinging flared skirt, cut as
// model_generator.cpp and costume_parts.cpp cut them), to find where it lies in a pose.
struct Probe {
    // A bone of a chain that moves a vertex: how far its tail moves to move the vertex by one, and whether the
    // vertex lies at that tail, below it on the next bone's head.
    struct Hold {
        int chain, row;
        float lever;
        bool atTail;
    };
    MeshBuilder mesh;
    std::vector<std::vector<Hold>> holds;  // per vertex: the chain bones that move it, if any does much
    // Per vertex of a hem: the chains whose second bones carry it and how much (none off the hems).
    std::vector<std::vector<std::pair<int, float>>> hems;

    explicit Probe(const std::vector<Bone>& bones) {
        const auto joint = [&](const char* name) { return std::max(0, IndexOf(bones, name)); };
        struct Cut {
            float top, topRadius, hem, hemRadius, tuck;
        };
        const Cut kCuts[] = {{95.5f, 12.0f, 64, 21.0f, 0},
                             {kSkirtTop, kSkirtTopRadius, kSkirtTop - kFlaredSkirtLength, kSkirtTopRadius + kFlaredSkirtFlare, kFlareTuck}};
        for (const auto& cut : kCuts)
            mesh.Loft(TuckedToChains(SkirtRings(cut.top, cut.topRadius, cut.hem, cut.hemRadius), cut.tuck), 0, 20, true,
                      true);
        HangOnSkirtChains(mesh, 0, joint);
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            // Along its bone from the head, as a share of the bone's length.
            const float y = mesh.positions[v].y;
            const float share = y > kSkirtRowY[1] ? (kSkirtRowY[0] - y) / (kSkirtRowY[0] - kSkirtRowY[1])
                                                  : (kSkirtRowY[1] - y) / (kSkirtRowY[1] - kSkirtRowY[2]);
            std::vector<Hold> on;
            for (int c = 0; c < kSkirtChains; ++c)
                for (int r = 0; r < 2; ++r) {
                    const int j = joint(SkirtBone(c, r).c_str());
                    if (mesh.joints[v] != j && !(mesh.blend[v] > 0.0f && mesh.joints2[v] == j)) continue;
                    // Near its bone's head a turn of the bone hardly moves it: the bone above, whose tail that
                    // head is, carries it as far as it moves (near the chains' heads nothing does).
                    if (share >= 0.3f) on.push_back({c, r, 1.0f / std::min(share, 1.0f), false});
                    else if (r == 1) on.push_back({c, 0, 1.0f, true});
                }
            holds.push_back(on);
            std::vector<std::pair<int, float>> hem;
            const bool atHem = std::any_of(std::begin(kCuts), std::end(kCuts), [y](const Cut& cut) {
                return std::fabs(y - cut.hem) < 0.01f;
            });
            for (int c = 0; c < kSkirtChains && atHem; ++c) {
                const int j = joint(SkirtBone(c, 1).c_str());
                if (mesh.joints[v] == j) hem.push_back({c, 1.0f - mesh.blend[v]});
                if (mesh.blend[v] > 0.0f && mesh.joints2[v] == j) hem.push_back({c, mesh.blend[v]});
            }
            hems.push_back(hem);
        }
    }

    // Where its vertices lie in the pose.
    std::vector<Vec3> Posed(const std::vector<Bone>& bindBones, const std::vector<Bone>& bones, const Pose& pose) const {
        return PosedVertices(mesh, SkinMatrices(bindBones, bones, pose));
    }
};

// The thickest of her skin along the thigh `bone` at `along` centimetres from its head.
float ThighRadius(const std::vector<LegPiece>& pieces, const std::string& bone, float along, float length) {
    float r = 0.0f;
    for (const LegPiece& piece : pieces)
        if (piece.bone == bone && along >= piece.t0 * length - 1.0f && along <= piece.t1 * length + 1.0f)
            r = std::max(r, piece.radius);
    return r;
}

// The hems of the chains in front and at her sides (`drawn` of each, 0 to 1) drawn in toward her skin (`skin`, posed)
// until the hem's vertices between them lie within kHemOnHer of it, or of the floor, a few times over: each chain's
// hem bone turned about its knee, out of her legs, by the mean of what its hem's vertices lack, as far as they hang
// on it. The bones turn about their length as they would toward the hems where they were laid (`laidHems`): turned
// toward the hems drawn in, the chains under her thighs took the cloth at their knees into the floor. Returns
// whether any hem moved.
bool DrawHemsIn(const std::vector<Bone>& bindBones, const std::vector<Bone>& bones, const Probe& probe,
                const Obstacles& o, const std::vector<Vec3>& skin, const float* drawn, const Vec3* laidHems,
                const Vec3* knees, Vec3* hems, Pose& pose) {
    bool any = false;
    for (int round = 0; round < kHemOnHerRounds; ++round) {
        const std::vector<Vec3> at = probe.Posed(bindBones, bones, pose);
        Vec3 lack[kSkirtChains] = {};
        float weight[kSkirtChains] = {};
        for (size_t v = 0; v < at.size(); ++v) {
            if (probe.hems[v].empty()) continue;
            const Vec3 p = at[v];
            if (p.y <= kHemOnHer) continue;
            Vec3 nearest{p.x, 0.0f, p.z};
            float d = p.y;
            for (const Vec3& q : skin)
                if (Length(q - p) < d) d = Length(q - p), nearest = q;
            if (d <= kHemOnHer) continue;
            const Vec3 by = (nearest - p) * ((d - kHemOnHer) / d);
            for (const auto& [c, w] : probe.hems[v]) {
                lack[c] = lack[c] + by * w;
                weight[c] += w;
            }
        }
        bool moved = false;
        for (int c = 0; c < kSkirtChains; ++c) {
            if (drawn[c] <= 0.0f || weight[c] <= 0.0f || hems[c].y < kHemOnHer) continue;
            const Vec3 by = lack[c] * (drawn[c] / weight[c]);
            if (Length(by) < 1e-3f) continue;
            const float lower = Length(hems[c] - knees[c]);
            hems[c] = Lay(o, knees[c], AtLength(knees[c], hems[c] + by, lower), lower);
            moved = true;
        }
        if (!moved) break;
        any = true;
        TurnChains(bones, pose, knees, hems, laidHems);
    }
    return any;
}

// The chains' turns in the pose. Each chain's two swinging bones go from where her hips carry them toward
// where they lie on her thighs, as far as the thighs are raised from hanging under her hips: the chains in
// front and at the sides on the thigh on their side (the one in the middle between both), round it as they
// were round it standing, a little off her skin; those behind stay with her hips. Then each bone is moved out
// of her legs, her hips, the floor and the seat, as far as her thighs are raised or she lies down (standing, it
// hangs where the cloth was cut round her). On her back, the hems in front and at her sides are drawn in toward
// her skin (`skinMeshes`, bound to `bindBones`).
void LayChains(const std::vector<Bone>& bindBones, const std::vector<Bone>& bones, const std::vector<LegPiece>& pieces,
               const Probe& probe, const std::vector<MeshBuilder>& skinMeshes, Pose& pose, Support support) {
    Obstacles o = InPose(bones, pieces, pose, support);
    o.hips = Carried(bones, pose, "Bip01Pelvis", kHipsCentre);
    const Pose bind;
    struct Thigh {
        std::string bone;
        Vec3 hip, along;  // posed
        Vec3 bindHip;
        float length, raised;
        float drawn;  // how far the thigh itself is raised from under her hips (1 from 60 degrees on)
    };
    Thigh thighs[2];
    for (int k = 0; k < 2; ++k) {
        Thigh& t = thighs[k];
        t.bone = k == 0 ? "Bip01LThigh" : "Bip01RThigh";
        const std::string calf = k == 0 ? "Bip01LCalf" : "Bip01RCalf";
        t.bindHip = BonePlace(bones, bind, t.bone);
        t.length = Length(BonePlace(bones, bind, calf) - t.bindHip);
        t.hip = BonePlace(bones, pose, t.bone);
        t.along = Normalised(BonePlace(bones, pose, calf) - t.hip);
        // How far the thigh is raised from hanging under her hips, or her hips are turned from upright, so that
        // the cloth falls onto her legs (1 from 60 degrees on).
        const Vec3 down = Normalised(Carried(bones, pose, "Bip01Pelvis", t.bindHip + Vec3{0, -10, 0}) - t.hip);
        const float degrees = std::max(std::acos(std::clamp(Dot(down, t.along), -1.0f, 1.0f)),
                                       std::acos(std::clamp(-down.y, -1.0f, 1.0f))) * 57.29578f;
        t.raised = std::clamp((degrees - 10.0f) / 50.0f, 0.0f, 1.0f);
        t.drawn = std::clamp((std::acos(std::clamp(Dot(down, t.along), -1.0f, 1.0f)) * 57.29578f - 10.0f) / 50.0f, 0.0f, 1.0f);
    }
    // The chain in the middle in front lies between her thighs as far as they are drawn up alike; with one drawn
    // up further than the other, toward that one: the cloth across her front then goes over the raised knee
    // rather than through its inside.
    const float drawnMore = thighs[0].drawn - thighs[1].drawn;
    const float frontShare[2] = {std::clamp(0.5f + drawnMore, 0.0f, 1.0f), std::clamp(0.5f - drawnMore, 0.0f, 1.0f)};
    // How far she lies down: her hips turned from upright (1 from 70 degrees on).
    const Vec3 hipsDown = Carried(bones, pose, "Bip01Pelvis", kHipsCentre + Vec3{0, -10, 0}) - o.hips;
    const float tilt = std::acos(std::clamp(-Normalised(hipsDown).y, -1.0f, 1.0f)) * 57.29578f;
    const float lying = std::clamp((tilt - 30.0f) / 40.0f, 0.0f, 1.0f);
    // How far she lies on her back or her front rather than on her side: her hips' front turned up or down.
    const Vec3 hipsFront = Carried(bones, pose, "Bip01Pelvis", kHipsCentre + Vec3{0, 0, -1}) - o.hips;
    const float onBackOrFront = std::clamp((std::fabs(hipsFront.y) - 0.5f) / 0.3f, 0.0f, 1.0f);
    const float onFront = std::clamp((-hipsFront.y - 0.5f) / 0.3f, 0.0f, 1.0f);
    const float onBack = std::clamp((hipsFront.y - 0.5f) / 0.3f, 0.0f, 1.0f);
    Vec3 knees[kSkirtChains], hems[kSkirtChains];
    float drawn[kSkirtChains] = {};  // how far each chain's hem is drawn in toward her skin
    for (int c = 0; c < kSkirtChains; ++c) {
        const Vec3 d = SkirtDirection(c);
        Vec3 bind[3];
        for (int r = 0; r < 3; ++r) bind[r] = BonePlace(bones, Pose{}, SkirtBone(c, r));
        // How much of the chain goes with the thighs: all of it in front and at the sides, a third beside her
        // seat, none behind; lying down, all of it (the cloth falls onto her legs all round).
        const float share = std::max(d.z < 0.1f ? 1.0f : d.z < 0.9f ? 0.35f : 0.0f, lying);
        const bool middle = std::fabs(d.x) < 0.1f;
        // Where the chain's point `bindPoint` lies on a thigh, `along` from the hip: round it as it was standing.
        const auto onThigh = [&](const Thigh& t, Vec3 bindPoint, float along, float clear) {
            Vec3 round = bindPoint - t.bindHip;
            round.y = 0;
            const float radius = ThighRadius(pieces, t.bone, along, t.length) + kClearOfSkin + kHugClear + clear;
            const Vec3 turned = Carried(bones, pose, t.bone, t.bindHip + Normalised(round)) - t.hip;
            return t.hip + t.along * along + turned * radius;
        };
        const auto goal = [&](Vec3 bindPoint, Vec3 head, float length, float clear) {
            const Vec3 hips = Carried(bones, pose, "Bip01Pelvis", bindPoint);
            Vec3 sum{};
            float raised = 0.0f, n = 0.0f;
            for (int k = 0; k < 2; ++k) {
                if (!middle && (k == 0) != (d.x > 0)) continue;
                const float weight = middle ? (d.z < 0.0f ? frontShare[k] : 0.5f) : 1.0f;
                const Thigh& t = thighs[k];
                const float from = Dot(head - t.hip, t.along);
                sum = sum + onThigh(t, bindPoint, std::clamp(from + length, 0.0f, t.length), clear) * weight;
                raised += t.raised * weight;
                n += weight;
            }
            return Lerp(hips, sum * (1.0f / n), share * raised / n);
        };
        const Vec3 head = BonePlace(bones, pose, SkirtBone(c, 0));
        const float upper = Length(bind[1] - bind[0]), lower = Length(bind[2] - bind[1]);
        const Vec3 kneeGoal = goal(bind[1], head, upper, lying * kLyingHugClearUpper);
        const float laid = std::clamp(std::max({thighs[0].raised, thighs[1].raised, lying}) * kLaidFromRaised, 0.0f, 1.0f);
        const Vec3 knee = AtLength(head, kneeGoal, upper);
        knees[c] = Lerp(knee, Lay(o, head, knee, upper), laid);
        // How far the chain points up (1) or down (-1) from its head: its way out from her hips, turned with them.
        const float rise = std::clamp(Carried(bones, pose, "Bip01Pelvis", bind[0] + d).y - head.y, -1.0f, 1.0f);
        const float under = d.z > 0.1f ? onBackOrFront * std::max(-rise, 0.0f) : onFront * (1.0f - std::fabs(rise));
        const float hemDrop = std::max(lying * std::max(onBackOrFront, d.z > 0.1f ? 1.0f : 0.0f) * kLyingHemDrop,
                                       lying * under * kUnderHemDrop);
        // How far the chain is one at her side with her on her back: as far as it points across.
        const float sideOnBack = d.z > 0.1f ? 0.0f : onBack * (1.0f - std::fabs(rise));
        drawn[c] = d.z > 0.1f ? 0.0f : lying * onBack;
        const float lowerClear = onBack * kLyingHugClearLower - (1.0f - onBackOrFront) * kHugClear -
                                 sideOnBack * (kLyingHugClearLower - kSideOnBackClearLower);
        const Vec3 hemGoal = goal(bind[2], knees[c], lower, lying * lowerClear) - Vec3{0, hemDrop, 0};
        const Vec3 hem = AtLength(knees[c], hemGoal, lower);
        hems[c] = Lerp(hem, Lay(o, knees[c], hem, lower), laid);
    }
    TurnChains(bones, pose, knees, hems);
    Vec3 laidHems[kSkirtChains];
    std::copy(hems, hems + kSkirtChains, laidHems);
    const Vec3* across = nullptr;
    if (lying * onBack > 0.0f) {
        const std::vector<Mat> skinning = SkinMatrices(bindBones, bones, pose);
        std::vector<Vec3> skin;
        for (const MeshBuilder& m : skinMeshes) {
            const std::vector<Vec3> at = PosedVertices(m, skinning);
            skin.insert(skin.end(), at.begin(), at.end());
        }
        if (DrawHemsIn(bindBones, bones, probe, o, skin, drawn, laidHems, knees, hems, pose)) across = laidHems;
    }
    // The cloth between the chains and off their lines, where it still lies below the floor or in the seat:
    // the chains it hangs on moved out by as much, a few times over.
    for (int round = 0; round < 10; ++round) {
        Vec3 moves[kSkirtChains][2] = {};
        bool moved = false;
        const std::vector<Vec3> at = probe.Posed(bindBones, bones, pose);
        for (size_t v = 0; v < at.size(); ++v) {
            const Vec3 out = o.OutOfGround(at[v]) - at[v];
            if (Length(out) < 1e-3f) continue;
            // Cloth round her knees that lies on the floor lies under her legs: lifted, it would go into them. It
            // is moved only out of the seat, away from her.
            const Vec3 offFloor{at[v].x, std::max(at[v].y, kFloorClear), at[v].z};
            for (const Probe::Hold& hold : probe.holds[v]) {
                const Vec3 by = hold.atTail ? o.OutOfGround(at[v]) - offFloor : out;
                Vec3& m = moves[hold.chain][hold.row];
                const float lever = hold.lever + (std::min(hold.lever, kFrontLever) - hold.lever) * lying * onFront;
                if (Length(by) * lever > Length(m)) m = by * lever;
                moved = moved || Length(by) >= 1e-3f;
            }
        }
        if (!moved) break;
        for (int c = 0; c < kSkirtChains; ++c) {
            const Vec3 head = BonePlace(bones, pose, SkirtBone(c, 0));
            const Vec3 knee = AtLength(head, knees[c] + moves[c][0] * 1.2f, Length(knees[c] - head));
            hems[c] = AtLength(knee, hems[c] + (knee - knees[c]) + moves[c][1] * 1.2f, Length(hems[c] - knees[c]));
            knees[c] = knee;
        }
        TurnChains(bones, pose, knees, hems, across);
    }
}

template <typename Bones>
auto& Named(Bones& bones, const std::string& name) {
    return *std::find_if(bones.begin(), bones.end(), [&](const Bone& b) { return b.name == name; });
}

// The skeleton with the chains' heads moved out over her hips where she lies on them. Her hips stand out wider
// than the heads round her waist; a chain's first bone, turned about its head down to the floor beside her
// thigh, ran straight through that round and took the cloth with it into her hip. A head whose chain points
// down at the floor goes out toward it by as far as her hips stand out, but stays this far above it.
constexpr float kHipsOutOfHeads = 3.0f, kHeadOverFloor = 2.0f;
std::vector<Bone> HeadsOutOverHips(const std::vector<Bone>& bind, const Pose& pose) {
    std::vector<Bone> bones = bind;
    for (int c = 0; c < kSkirtChains; ++c) {
        const std::string name = SkirtBone(c, 0);
        const Vec3 d = SkirtDirection(c);
        const Vec3 head = BonePlace(bind, pose, name);
        const Vec3 out = Carried(bind, pose, "Bip01Pelvis", BonePlace(bind, Pose{}, name) + d) - head;
        const float down = std::clamp((-out.y - 0.4f) / 0.3f, 0.0f, 1.0f);
        const float by = down * std::clamp(head.y - kHeadOverFloor, 0.0f, kHipsOutOfHeads);
        Bone& bone = Named(bones, name);
        bone.translation = bone.translation + d * by;
    }
    return bones;
}

}  // namespace

MotionDesc LaySkirt(const ModelDesc& figure, MotionDesc motion, Support support) {
    const TrackDesc* place = nullptr;
    for (const TrackDesc& track : motion.tracks)
        if (track.bone == "Bip01" && track.path == "translation") place = &track;
    if (!place) return motion;
    const std::vector<LegPiece> pieces = MeasureLegs(figure);
    const Probe probe(figure.bones);
    // Her skin, which the hems are drawn in toward.
    std::vector<MeshBuilder> skinMeshes;
    for (const ObjectDesc& object : figure.objects)
        if (object.name.rfind("body", 0) == 0)
            for (const PrimitiveDesc& primitive : object.primitives) skinMeshes.push_back(primitive.mesh);
    std::vector<TrackDesc> chains;
    for (int c = 0; c < kSkirtChains; ++c)
        for (int r = 0; r < 2; ++r) chains.push_back({SkirtBone(c, r), "rotation", {}});
    std::vector<TrackDesc> heads;
    for (int c = 0; c < kSkirtChains; ++c) heads.push_back({SkirtBone(c, 0), "translation", {}});
    bool moved = false;  // the heads keyed only in the motions that move them
    for (size_t k = 0; k < place->keys.size(); ++k) {
        // The pose of the key: the whole-body motions key every bone they turn at the same times.
        Pose pose;
        const KeyDesc& at = place->keys[k];
        pose.root = {at.value[0], at.value[1], at.value[2]};
        for (const TrackDesc& track : motion.tracks) {
            if (track.path != "rotation" || k >= track.keys.size()) continue;
            const float* q = track.keys[k].value;
            pose.turns[track.bone] = Quat{q[0], q[1], q[2], q[3]};
        }
        std::vector<Bone> bones = HeadsOutOverHips(figure.bones, pose);
        LayChains(figure.bones, bones, pieces, probe, skinMeshes, pose, support);
        for (TrackDesc& track : chains) {
            const Quat q = pose.turns[track.bone];
            track.keys.push_back({at.time, {q.x, q.y, q.z, q.w}});
        }
        for (int c = 0; c < kSkirtChains; ++c) {
            const Vec3 t = Named(bones, SkirtBone(c, 0)).translation;
            heads[size_t(c)].keys.push_back({at.time, {t.x, t.y, t.z, 0}});
            moved = moved || Length(t - Named(figure.bones, SkirtBone(c, 0)).translation) > 1e-3f;
        }
    }
    motion.tracks.insert(motion.tracks.end(), chains.begin(), chains.end());
    if (moved) motion.tracks.insert(motion.tracks.end(), heads.begin(), heads.end());
    return motion;
}

}  // namespace model_generator
