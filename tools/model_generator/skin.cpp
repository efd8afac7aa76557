#include "skin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "bust_chains.h"

namespace model_generator {

namespace {

constexpr float kPi = 3.14159265f;

// The far bone's share at `h` centimetres past a joint toward it: half and half within `middle` of the joint, then
// the near bone's alone over `near` further back and the far bone's alone over `far` further on. Level with the
// joint the share stands still, so that the inside of a deep bend, where both bones' rings meet, gathers into a
// crease rather than turning back over itself in a pleat.
float Across(float h, float middle, float near, float far) {
    if (std::fabs(h) <= middle) return 0.5f;
    return h > 0 ? 0.5f + 0.5f * Smoothstep((h - middle) / far) : 0.5f - 0.5f * Smoothstep((-h - middle) / near);
}

// A vertex's bones by name: the first, and the second with its share of the weight.
struct Hanging {
    const char* first;
    const char* second = nullptr;
    float share = 0.0f;
};

// The whole skin, welded: every ring where two lofts or two pieces meet is one row of vertices.
struct Surface {
    std::vector<Vec3> positions;
    std::vector<Hanging> hangings;
    std::vector<float> uvs;
    struct Face {
        std::uint32_t a, b, c;
        SkinPiece piece;
    };
    std::vector<Face> faces;

    std::uint32_t Add(Vec3 p, Hanging h, float u, float v) {
        positions.push_back(p);
        hangings.push_back(h);
        uvs.push_back(u);
        uvs.push_back(v);
        return std::uint32_t(positions.size() - 1);
    }

    // A triangle wound with its front away from `inside`.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 inside, SkinPiece piece) {
        const Vec3 centre = (positions[a] + positions[b] + positions[c]) * (1.0f / 3.0f);
        const Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Dot(face, centre - inside) < 0.0f) std::swap(b, c);
        faces.push_back({a, b, c, piece});
    }

    // The band of faces between two rings of as many vertices, each closed round; `keep` may leave out the face
    // after vertex k.
    template <typename Keep>
    void Band(const std::vector<std::uint32_t>& upper, const std::vector<std::uint32_t>& lower, SkinPiece piece,
              Keep keep) {
        const size_t n = upper.size();
        Vec3 inside{};
        for (size_t k = 0; k < n; ++k) inside = inside + positions[upper[k]] + positions[lower[k]];
        inside = inside * (1.0f / float(2 * n));
        for (size_t k = 0; k < n; ++k) {
            if (!keep(k)) continue;
            const size_t l = (k + 1) % n;
            // The shorter diagonal, so that a quad folded over a bend keeps its crease along it.
            const float d1 = Length(positions[upper[k]] - positions[lower[l]]);
            const float d2 = Length(positions[upper[l]] - positions[lower[k]]);
            if (d1 <= d2) {
                Triangle(upper[k], lower[k], lower[l], inside, piece);
                Triangle(upper[k], lower[l], upper[l], inside, piece);
            } else {
                Triangle(upper[k], lower[k], upper[l], inside, piece);
                Triangle(upper[l], lower[k], lower[l], inside, piece);
            }
        }
    }
    void Band(const std::vector<std::uint32_t>& upper, const std::vector<std::uint32_t>& lower, SkinPiece piece) {
        Band(upper, lower, piece, [](size_t) { return true; });
    }

    // Turns every face the way its neighbours across their shared edges are turned, from a face whose
    // winding its centre's place decides, and the whole surface outward (its volume positive).
    void Orient() {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<size_t>> edges;
        for (size_t f = 0; f < faces.size(); ++f) {
            const std::uint32_t v[3] = {faces[f].a, faces[f].b, faces[f].c};
            for (int k = 0; k < 3; ++k) edges[{std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])}].push_back(f);
        }
        const auto has = [&](size_t f, std::uint32_t from, std::uint32_t to) {
            const Face& x = faces[f];
            return (x.a == from && x.b == to) || (x.b == from && x.c == to) || (x.c == from && x.a == to);
        };
        std::vector<char> done(faces.size(), 0);
        for (size_t seed = 0; seed < faces.size(); ++seed) {
            if (done[seed]) continue;
            done[seed] = 1;
            std::vector<size_t> todo = {seed}, shell = {seed};
            while (!todo.empty()) {
                const size_t f = todo.back();
                todo.pop_back();
                const std::uint32_t v[3] = {faces[f].a, faces[f].b, faces[f].c};
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t from = v[k], to = v[(k + 1) % 3];
                    for (size_t g : edges[{std::min(from, to), std::max(from, to)}]) {
                        if (done[g]) continue;
                        // A neighbour runs along the shared edge the other way.
                        if (has(g, from, to)) std::swap(faces[g].b, faces[g].c);
                        done[g] = 1;
                        todo.push_back(g);
                        shell.push_back(g);
                    }
                }
            }
            float volume = 0.0f;
            for (size_t f : shell)
                volume += Dot(positions[faces[f].a], Cross(positions[faces[f].b], positions[faces[f].c]));
            if (volume < 0.0f)
                for (size_t f : shell) std::swap(faces[f].b, faces[f].c);
        }
    }

    // Closes a ring with a fan to a vertex at `centre`, wound away from `inside`.
    void Cap(const std::vector<std::uint32_t>& ring, Vec3 centre, Vec3 inside, Hanging h, SkinPiece piece) {
        const std::uint32_t c = Add(centre, h, 0.5f, 0.5f);
        for (size_t k = 0; k < ring.size(); ++k) Triangle(c, ring[k], ring[(k + 1) % ring.size()], inside, piece);
    }
};

// --- the trunk --------------------------------------------------------------------------------------------

// The trunk's columns: the angle round each level ring, 0 at her left side, 90 her back, 180 her right side,
// 270 her front. They crowd at the sides, where the arms leave the trunk between columns -2 and 2 (and 10 and 14).
constexpr int kColumns = 24;
constexpr float kColumnAngles[7] = {0, 10, 20, 37, 55, 73, 90};
float ColumnAngle(int s) {
    s = ((s % kColumns) + kColumns) % kColumns;
    if (s <= 6) return kColumnAngles[s];
    if (s <= 12) return 180.0f - kColumnAngles[12 - s];
    if (s <= 18) return 180.0f + kColumnAngles[s - 12];
    return 360.0f - kColumnAngles[24 - s];
}

// A level section: its height, half width, half depth, the depth of its middle and how square it is (2 an
// ellipse).
struct Section {
    float y, across, depth, z, power;
};
Vec3 SectionPoint(const Section& r, float degrees) {
    const float t = degrees * kPi / 180.0f, e = 2.0f / r.power, c = std::cos(t), d = std::sin(t);
    return {r.across * std::copysign(std::pow(std::fabs(c), e), c), r.y,
            r.z + r.depth * std::copysign(std::pow(std::fabs(d), e), d)};
}

// From the waist up: the waist, the chest, the armpits (row kArmpits) and the shoulders' tops (row kShoulderTop),
// where the arms leave it, the slope of the shoulders up to the neck, and the neck, which ends inside the head.
constexpr Section kTrunk[] = {
    {92.0f, 10.2f, 7.6f, -0.3f, 2.0f},    {95.0f, 10.05f, 7.45f, -0.3f, 2.0f}, {98.0f, 9.9f, 7.3f, -0.3f, 2.0f},
    {101.5f, 9.6f, 7.0f, -0.3f, 2.0f},    {105.0f, 9.25f, 6.7f, -0.3f, 2.0f},  {108.5f, 8.9f, 6.45f, -0.3f, 2.0f},
    {112.0f, 8.6f, 6.3f, -0.3f, 2.0f},    {115.5f, 8.4f, 6.3f, -0.35f, 2.0f},  {118.5f, 8.7f, 6.6f, -0.4f, 2.0f},
    {121.5f, 9.2f, 7.1f, -0.5f, 2.1f},    {124.5f, 10.2f, 7.1f, -0.5f, 2.2f},  {127.1f, 10.4f, 6.6f, -0.5f, 2.2f},
    {130.8f, 11.8f, 5.6f, -0.5f, 2.2f},   {132.8f, 13.2f, 5.0f, -0.45f, 2.3f}, {134.3f, 14.4f, 4.5f, -0.4f, 2.4f},
    {135.9f, 11.0f, 4.6f, -0.35f, 2.4f},  {136.9f, 7.6f, 4.4f, -0.3f, 2.2f},   {137.6f, 4.8f, 4.2f, -0.25f, 2.0f},
    {138.3f, 4.1f, 3.95f, -0.2f, 2.0f},   {139.6f, 3.7f, 3.7f, -0.1f, 2.0f},   {142.5f, 3.6f, 3.6f, 0.0f, 2.0f},
    {146.0f, 3.5f, 3.5f, 0.0f, 2.0f},
};
constexpr int kArmpits = 10, kShoulderTop = 14;
constexpr int kTrunkRows = int(std::size(kTrunk));

// The trunk's bones: the pelvis and the lower spine bending at the waist, the chest (the bust hanging on its
// chains), the shoulders following the arms part of the way, the neck and the head.
Hanging TrunkHanging(Vec3 p) {
    const float ax = std::fabs(p.x);
    const char* upperArm = p.x > 0 ? "Bip01LUpperArm" : "Bip01RUpperArm";
    if (p.y < 118.4f) {
        // Below the chest's lowest ring of the tops, on the lower spine, bending at the waist with the hips.
        const float t = std::clamp((p.y - 91.0f) / 14.0f, 0.0f, 1.0f);
        if (t >= 1.0f) return {"Bip01Spine"};
        return {"Bip01Pelvis", "Bip01Spine", Smoothstep(t)};
    }
    if (p.y > 139.0f) return {"Bip01Neck", "Bip01Head", Smoothstep((p.y - 141.0f) / 4.5f)};
    if (p.y > 137.0f) return {"Bip01Spine1", "Bip01Neck", Smoothstep((p.y - 137.0f) / 2.5f)};
    Hanging h{"Bip01Spine1"};
    if (p.z < -3.0f) {
        const float side = p.x >= 0 ? 1.0f : -1.0f;
        const float d = std::hypot(p.x - 5.5f * side, p.y - 123.0f);
        if (d < 7.0f) h = {"Bip01Spine1", side > 0 ? "bust_bone_L01" : "bust_bone_R01", 0.8f * (1.0f - d / 7.0f)};
    }
    // The shoulders' slope follows the arm from the sleeveless tops' necklines up; the chest's sides under the
    // armpit a little from below it, so that the round of the shoulder takes the arm on gradually there. The tops'
    // sides round their armholes hang as the skin under them does. Along the shoulder's top the slope starts a
    // little nearer the neck, so that the rim of the arm's round there turns with an arm raised behind her head
    // rather than folding over the round.
    const float inward = 0.5f * Smoothstep((p.y - 132.8f) / 1.5f);
    const float slope = 0.5f * Smoothstep((ax - 9.0f + inward) / 6.0f) * Smoothstep((p.y - 129.0f) / 3.0f);
    const float pit = 0.35f * Smoothstep((ax - 7.0f) / 2.0f) * std::clamp((p.y - 118.0f) / 6.5f, 0.0f, 1.0f) * Smoothstep((4.0f - std::fabs(p.z + 0.5f)) / 3.0f + 1.0f);
    const float arm = std::max(slope, pit);
    if (arm > h.share) h = {"Bip01Spine1", upperArm, arm};
    return h;
}

// --- the arms ---------------------------------------------------------------------------------------------

constexpr Vec3 kShoulder{16, 133, 0}, kElbow{22.02f, 108.55f, 0}, kWrist{25.82f, 85.85f, 0};
constexpr int kArmSegments = 16;

// A place along the arm, `at` centimetres from the shoulder's top (the elbow at 25, the wrist at 48), on her
// left: the middle of its section and the way the arm runs there.
struct ArmFrame {
    Vec3 centre, along, out;
};
ArmFrame ArmAt(float at) {
    const Vec3 upper = Normalised(kElbow - kShoulder), fore = Normalised(kWrist - kElbow);
    ArmFrame f;
    if (at <= 25.0f) {
        f.centre = kShoulder + upper * ((at - 0.4f) * Length(kElbow - kShoulder) / 24.6f);
        f.along = upper;
    } else {
        const float wrist = (kElbow.y - kWristHeight) / -fore.y;
        f.centre = kElbow + fore * ((at - 25.0f) * wrist / 23.0f);
        f.along = fore;
    }
    // Bent round the elbow over a few centimetres, so that the sections there do not cross.
    const float bend = Smoothstep((at - 22.0f) / 6.0f);
    f.along = Normalised(upper * (1.0f - bend) + fore * bend);
    f.out = Normalised(Cross(Vec3{0, 0, 1}, f.along));
    return f;
}

// The bare arm's half thickness across and front to back.
struct ArmSize {
    float at, across, depth;
};
constexpr ArmSize kArmSizes[] = {{5, 3.85f, 3.65f},  {12, 3.5f, 3.3f},  {20, 3.15f, 3.05f},  {25, 2.95f, 2.9f},
                                 {29, 3.0f, 2.95f},  {37, 2.55f, 2.5f}, {44.5f, 1.9f, 2.15f}, {48, 1.65f, 2.3f}};
ArmSize ArmSizeAt(float at) {
    if (at <= kArmSizes[0].at) return {at, kArmSizes[0].across, kArmSizes[0].depth};
    for (size_t k = 1; k < std::size(kArmSizes); ++k) {
        const ArmSize& a = kArmSizes[k - 1];
        const ArmSize& b = kArmSizes[k];
        if (at > b.at) continue;
        const float t = (at - a.at) / (b.at - a.at);
        return {at, a.across + (b.across - a.across) * t, a.depth + (b.depth - a.depth) * t};
    }
    return kArmSizes[std::size(kArmSizes) - 1];
}

// The places of the arm's sections below the shoulder's round: closer together round the elbow and the wrist.
constexpr float kArmPlaces[] = {10, 13.5f, 17, 19.5f, 21.5f, 23, 24.2f, 25.4f, 26.6f, 28, 30, 33.5f,
                                37, 40.5f, 43.5f, 45.5f, 47, 48};

Hanging ArmHanging(float at, int side) {
    const bool left = side > 0;
    const char* upper = left ? "Bip01LUpperArm" : "Bip01RUpperArm";
    const char* fore = left ? "Bip01LForearm" : "Bip01RForearm";
    const char* hand = left ? "Bip01LHand" : "Bip01RHand";
    if (at > 40.0f) return {fore, hand, Smoothstep((at - 46.5f) / 3.0f)};
    return {upper, fore, Across(at - 25.0f, 2.0f, 7.0f, 7.0f)};
}

Vec3 Mirror(Vec3 p, int side) { return {p.x * float(side), p.y, p.z}; }

// The ring of the arm's section at `at` (her left), kArmSegments round: 0 on the outer side, a quarter round at
// the back.
std::vector<Vec3> ArmRing(float at, float power = 2.0f) {
    const ArmFrame f = ArmAt(at);
    const ArmSize s = ArmSizeAt(at);
    std::vector<Vec3> ring;
    for (int k = 0; k < kArmSegments; ++k) {
        const float t = 2.0f * kPi * float(k) / float(kArmSegments), e = 2.0f / power;
        const float c = std::cos(t), d = std::sin(t);
        ring.push_back(f.centre + f.out * (s.across * std::copysign(std::pow(std::fabs(c), e), c)) +
                       Vec3{0, 0, 1} * (s.depth * std::copysign(std::pow(std::fabs(d), e), d)));
    }
    return ring;
}

// --- the hips and legs ------------------------------------------------------------------------------------

// The hips below the waist: their widest just above the thighs, where the seat and the belly dip toward the
// crotch in front and behind (the last row is where the legs branch off).
constexpr Section kHips[] = {{90.6f, 11.1f, 7.95f, 0.0f, 2.1f},
                             {88.9f, 12.5f, 8.3f, 0.2f, 2.2f},
                             {87.4f, 13.5f, 8.5f, 0.3f, 2.25f},
                             {86.2f, 14.1f, 8.6f, 0.4f, 2.3f}};
constexpr float kBranchDip = 1.9f;  // how much lower the branching row lies in the middle, front and back
// The seam through the crotch from the seat's middle to the belly's: three vertices that both thighs share.
constexpr Vec3 kCrotch[3] = {{0, 82.5f, 5.0f}, {0, 81.5f, 0.4f}, {0, 82.6f, -4.5f}};

constexpr int kLegSegments = 16;
constexpr float kLegX = 8.5f;

// The leg's level rings, by height, and the piece each band above a ring belongs to: the sections' borders at
// 76, 48 and 28, closer rings round the knee.
struct LegRow {
    float y;
    SkinPiece piece;  // of the band above this ring
};
constexpr LegRow kLegRows[] = {
    {80.0f, SkinPiece::kLeg1}, {78.0f, SkinPiece::kLeg1}, {76.0f, SkinPiece::kLeg1}, {72.0f, SkinPiece::kLeg2},
    {68.0f, SkinPiece::kLeg2}, {64.0f, SkinPiece::kLeg2}, {60.0f, SkinPiece::kLeg2}, {57.0f, SkinPiece::kLeg2},
    {54.5f, SkinPiece::kLeg2}, {52.5f, SkinPiece::kLeg2}, {50.8f, SkinPiece::kLeg2}, {49.4f, SkinPiece::kLeg2},
    {48.0f, SkinPiece::kLeg2}, {46.6f, SkinPiece::kLeg3}, {45.2f, SkinPiece::kLeg3}, {43.6f, SkinPiece::kLeg3},
    {41.8f, SkinPiece::kLeg3}, {39.5f, SkinPiece::kLeg3}, {36.5f, SkinPiece::kLeg3}, {33.0f, SkinPiece::kLeg3},
    {30.5f, SkinPiece::kLeg3}, {28.0f, SkinPiece::kLeg3}, {24.0f, SkinPiece::kLeg4}, {20.0f, SkinPiece::kLeg4},
    {16.0f, SkinPiece::kLeg4}, {12.5f, SkinPiece::kLeg4}, {9.5f, SkinPiece::kLeg4},
};

// The thigh's share of the vertices of its first two rings round the groin's inner front (vertex 7, just behind
// the crotch seam, to 13, in front of the thigh), where her place would give too much: as the thigh swings up to
// sit or draw the knees in, that skin stays back with the pelvis in steps, so that the crease of the groin turns
// over three bands (the root's, the first ring's and the second's) rather than folding flat along one ring. -1
// where the vertex's place decides.
constexpr float kGroinShares[2][kLegSegments] = {
    {-1, -1, -1, -1, -1, -1, -1, 0.65f, 0.54f, 0.71f, 0.38f, 0.57f, 0.55f, 0.59f, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0.91f, -1, 0.63f, 0.76f, -1, -1, -1},
};

// The bones of a point of the hips or a leg (`side` by its own x for the hips): from the waist onto the thigh,
// half on each level with the hip joint, but for the crotch's middle, which both thighs share and the pelvis
// carries, and a little less on the thigh for the belly's and the seat's middle, furthest from it; through the
// knee onto the calf, through the ankle onto the foot.
Hanging LegHanging(Vec3 p, int side) {
    const bool left = side > 0;
    const char* thigh = left ? "Bip01LThigh" : "Bip01RThigh";
    const char* calf = left ? "Bip01LCalf" : "Bip01RCalf";
    const char* foot = left ? "Bip01LFoot" : "Bip01RFoot";
    if (p.y > 91.0f) return {"Bip01Pelvis", "Bip01Spine", Smoothstep((p.y - 91.0f) / 14.0f)};
    if (p.y > 70.0f) {
        const float out = std::hypot(std::fabs(p.x) - kLegX, p.z);  // from the thigh's line
        const float share = Across(86.0f - p.y, 0.5f, 4.5f, 7.5f) * Smoothstep(std::fabs(p.x) / 3.0f) *
                            (1.0f - 0.1f * Smoothstep(out - 7.0f));
        return share >= 1.0f ? Hanging{thigh} : Hanging{"Bip01Pelvis", thigh, share};
    }
    if (p.y > 30.0f) return {thigh, calf, Across(48.0f - p.y, 1.5f, 7.0f, 7.0f)};
    return {calf, foot, Smoothstep((12.0f - p.y) / 6.0f)};
}

// --- building ---------------------------------------------------------------------------------------------

Surface Build() {
    Surface s;
    // The trunk's vertices, row by row.
    std::vector<std::vector<std::uint32_t>> trunk(kTrunkRows);
    for (int r = 0; r < kTrunkRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Vec3 p = SectionPoint(kTrunk[r], ColumnAngle(c));
            trunk[size_t(r)].push_back(s.Add(p, TrunkHanging(p), float(c) / kColumns, (160.0f - p.y) / 160.0f));
        }
    // Its bands, but for the holes where the arms leave it.
    const auto inHole = [](int c) { return c >= 22 || c < 2 || (c >= 10 && c < 14); };
    for (int r = 0; r + 1 < kTrunkRows; ++r) {
        const bool holes = r >= kArmpits && r < kShoulderTop;
        s.Band(trunk[size_t(r + 1)], trunk[size_t(r)], SkinPiece::kBody, [&](size_t c) { return !(holes && inHole(int(c))); });
    }
    {
        const Section& top = kTrunk[kTrunkRows - 1];
        s.Cap(trunk[size_t(kTrunkRows - 1)], {0, top.y + 0.4f, top.z}, {0, top.y - 3.0f, top.z}, {"Bip01Neck", "Bip01Head", 1.0f},
              SkinPiece::kBody);
    }

    for (int side = -1; side <= 1; side += 2) {
        // The hole's rim, as the arm's ring runs: from the shoulder's top round the back, the armpit and the front.
        const auto column = [side](int c) { return side > 0 ? ((c % kColumns) + kColumns) % kColumns : ((12 - c) % kColumns + kColumns) % kColumns; };
        std::vector<std::uint32_t> rim;
        for (int c = 0; c <= 2; ++c) rim.push_back(trunk[kShoulderTop][size_t(column(c))]);
        for (int r = kShoulderTop - 1; r > kArmpits; --r) rim.push_back(trunk[size_t(r)][size_t(column(2))]);
        for (int c = 2; c >= -2; --c) rim.push_back(trunk[kArmpits][size_t(column(c))]);
        for (int r = kArmpits + 1; r < kShoulderTop; ++r) rim.push_back(trunk[size_t(r)][size_t(column(-2))]);
        for (int c = -2; c < 0; ++c) rim.push_back(trunk[kShoulderTop][size_t(column(c))]);
        // The shoulder's round: from each vertex of the rim, leaving the trunk square to the hole, to the same
        // vertex of the arm's first section, arriving along the arm.
        Vec3 normal{}, centre{};
        for (size_t k = 0; k < rim.size(); ++k) {
            const Vec3 a = s.positions[rim[k]], b = s.positions[rim[(k + 1) % rim.size()]];
            normal = normal + Cross(a, b);
            centre = centre + a * (1.0f / float(rim.size()));
        }
        normal = Normalised(normal);
        if (normal.x * float(side) < 0.0f) normal = normal * -1.0f;
        const std::vector<Vec3> first = ArmRing(kArmPlaces[0]);
        const Vec3 along = ArmAt(kArmPlaces[0]).along;
        std::vector<std::uint32_t> previous = rim;
        constexpr int kRound = 5;
        for (int i = 1; i <= kRound; ++i) {
            const float f = float(i) / float(kRound + 1);
            const float h00 = 2 * f * f * f - 3 * f * f + 1, h10 = f * f * f - 2 * f * f + f, h01 = -2 * f * f * f + 3 * f * f,
                        h11 = f * f * f - f * f;
            std::vector<std::uint32_t> ring;
            for (size_t k = 0; k < rim.size(); ++k) {
                const Vec3 p0 = s.positions[rim[k]], p1 = Mirror(first[k], side);
                const float l = Length(p1 - p0);
                const Vec3 p = p0 * h00 + normal * (l * h10) + p1 * h01 + Mirror(along, side) * (l * h11);
                const Hanging rimHanging = s.hangings[rim[k]];
                // Mostly on the arm already: the round is the arm's, which leaves the sleeveless tops' sides.
                const float keep = std::min(0.45f, (1.0f - f) * (1.0f - rimHanging.share));
                const char* upper = side > 0 ? "Bip01LUpperArm" : "Bip01RUpperArm";
                ring.push_back(s.Add(p, {upper, "Bip01Spine1", keep}, float(k) / kArmSegments, (160.0f - p.y) / 160.0f));
            }
            s.Band(previous, ring, SkinPiece::kBody);
            previous = ring;
        }
        for (float at : kArmPlaces) {
            const std::vector<Vec3> points = ArmRing(at);
            std::vector<std::uint32_t> ring;
            for (size_t k = 0; k < points.size(); ++k)
                ring.push_back(s.Add(Mirror(points[k], side), ArmHanging(at, side), float(k) / kArmSegments, at / 60.0f));
            s.Band(previous, ring, SkinPiece::kBody);
            previous = ring;
        }
        // The palm from the wrist's section to the knuckles, thin across and wide front to back, closed there.
        const struct {
            float at, across, depth;
        } kPalm[] = {{50, 1.55f, 3.0f}, {53.8f, 1.4f, 3.3f}, {56, 1.2f, 3.15f}, {57.0f, 0.6f, 2.4f}};
        const char* hand = side > 0 ? "Bip01LHand" : "Bip01RHand";
        std::vector<std::vector<std::uint32_t>> palm;
        for (size_t i = 0; i < std::size(kPalm); ++i) {
            const auto& p = kPalm[i];
            const ArmFrame f = ArmAt(p.at);
            std::vector<std::uint32_t> ring;
            for (int k = 0; k < kArmSegments; ++k) {
                const float t = 2.0f * kPi * float(k) / float(kArmSegments), e = 2.0f / 2.6f;
                const float c = std::cos(t), d = std::sin(t);
                const Vec3 q = f.centre + f.out * (p.across * std::copysign(std::pow(std::fabs(c), e), c)) +
                               Vec3{0, 0, 1} * (p.depth * std::copysign(std::pow(std::fabs(d), e), d));
                ring.push_back(s.Add(Mirror(q, side), ArmHanging(p.at, side), float(k) / kArmSegments, p.at / 60.0f));
            }
            // The thumb leaves the palm's front between its first two sections.
            s.Band(previous, ring, SkinPiece::kHand, [&](size_t k) { return !(i == 1 && (k == 11 || k == 12)); });
            palm.push_back(previous);
            previous = ring;
        }
        palm.push_back(previous);
        // The fingers from the palm's last section: each takes the vertices of that ring over its own width on the
        // back of the hand and on the palm (the index in front, toward -z, the little finger at the back), the
        // edges across between them the webs that two neighbours share; the thumb from the hole in the palm.
        const ArmFrame knuckles = ArmAt(55.2f);
        const Vec3 down = knuckles.along, palmward = knuckles.out * -1.0f;
        const struct {
            float z, length, radius, spread;
            std::vector<int> root;  // vertices of the palm's last ring, round the finger
        } kFingers[] = {{-2.2f, 6.0f, 0.62f, -0.08f, {12, 13, 14, 10, 11}},
                        {-0.72f, 6.6f, 0.64f, -0.02f, {14, 15, 0, 8, 9, 10}},
                        {0.75f, 6.2f, 0.6f, 0.03f, {0, 1, 2, 6, 7, 8}},
                        {2.15f, 4.9f, 0.52f, 0.09f, {2, 3, 4, 5, 6}}};
        const auto finger = [&](const std::vector<std::uint32_t>& root, Vec3 start, Vec3 first, Vec3 second,
                                float length, float radius) {
            const Vec3 bend = start + first * (length * 0.45f);
            const Vec3 tip = bend + second * (length * 0.55f);
            Vec3 middle{};
            for (std::uint32_t v : root) middle = middle + Mirror(s.positions[v], side) * (1.0f / float(root.size()));
            // The way the root faces, and each ring's vertices at the angles round the finger that the root's
            // have round it.
            Vec3 facing{};
            for (size_t k = 0; k < root.size(); ++k)
                facing = facing + Cross(Mirror(s.positions[root[k]], side) - middle,
                                        Mirror(s.positions[root[(k + 1) % root.size()]], side) - middle);
            facing = Normalised(facing);
            if (Dot(facing, first) < 0.0f) facing = facing * -1.0f;
            const Vec3 across = Normalised(knuckles.out - facing * Dot(knuckles.out, facing));
            const Vec3 other = Cross(facing, across);
            std::vector<float> angles;
            for (std::uint32_t v : root) {
                const Vec3 d = Mirror(s.positions[v], side) - middle;
                angles.push_back(std::atan2(Dot(d, other), Dot(d, across)));
            }
            std::vector<std::uint32_t> last = root;
            // A first ring just off the root, square to it, so that the finger rises from the palm in a round.
            const Vec3 out = middle + facing * (radius * 0.7f);
            const struct {
                Vec3 centre, along;
                float r;
            } rings[] = {{out, Normalised(facing + first), radius * 0.75f},
                         {bend, Normalised(first + second), radius * 0.95f},
                         {tip - second * (radius * 0.6f), second, radius * 0.8f}};
            for (const auto& r : rings) {
                const Vec3 a = Normalised(across - r.along * Dot(across, r.along)), b = Cross(r.along, a);
                std::vector<std::uint32_t> ring;
                for (float angle : angles) {
                    const Vec3 q = r.centre + a * (std::cos(angle) * r.r) + b * (std::sin(angle) * r.r);
                    ring.push_back(s.Add(Mirror(q, side), {hand}, 0.5f, 0.9f));
                }
                s.Band(last, ring, SkinPiece::kHand);
                last = ring;
            }
            s.Cap(last, Mirror(tip, side), Mirror(rings[2].centre - second * radius, side), {hand}, SkinPiece::kHand);
        };
        for (const auto& f : kFingers) {
            std::vector<std::uint32_t> root;
            for (int k : f.root) root.push_back(palm.back()[size_t(k)]);
            const Vec3 start = knuckles.centre + Vec3{0, 0, f.z};
            finger(root, start, Normalised(down + palmward * 0.2f + Vec3{0, 0, f.spread}),
                   Normalised(down + palmward * 0.55f + Vec3{0, 0, f.spread}), f.length, f.radius);
        }
        {
            const std::vector<std::uint32_t> root = {palm[1][11], palm[1][12], palm[1][13], palm[2][13], palm[2][12], palm[2][11]};
            const Vec3 start = ArmAt(50.2f).centre + Vec3{0, 0, -2.3f} + palmward * 0.5f;
            finger(root, start, Normalised(down * 0.75f + Vec3{0, 0, -0.55f} + palmward * 0.25f),
                   Normalised(down * 0.85f + Vec3{0, 0, -0.3f} + palmward * 0.45f), 5.2f, 0.8f);
        }
    }

    // The hips: from the waist's ring down to the row where the thighs branch off.
    std::vector<std::vector<std::uint32_t>> hips = {trunk[0]};
    for (size_t r = 0; r < std::size(kHips); ++r) {
        std::vector<std::uint32_t> row;
        const bool branch = r + 1 == std::size(kHips);
        for (int c = 0; c < kColumns; ++c) {
            const float a = ColumnAngle(c);
            Vec3 p = SectionPoint(kHips[r], a);
            if (branch) p.y -= kBranchDip * std::pow(std::fabs(std::sin(a * kPi / 180.0f)), 3.0f);
            row.push_back(s.Add(p, LegHanging(p, p.x >= 0 ? 1 : -1), float(c) / kColumns, (160.0f - p.y) / 160.0f));
        }
        s.Band(hips.back(), row, SkinPiece::kHip);
        hips.push_back(row);
    }
    std::array<std::uint32_t, 3> crotch{};
    for (int k = 0; k < 3; ++k) crotch[size_t(k)] = s.Add(kCrotch[k], {"Bip01Pelvis"}, 0.5f, (160.0f - kCrotch[k].y) / 160.0f);

    for (int side = -1; side <= 1; side += 2) {
        const auto column = [side](int c) { return side > 0 ? ((c % kColumns) + kColumns) % kColumns : ((12 - c) % kColumns + kColumns) % kColumns; };
        // The thigh's root: half the branching row from the belly's middle round the hip to the seat's middle,
        // and the seam through the crotch back to the belly.
        std::vector<std::uint32_t> root;
        for (int c = 0; c <= 6; ++c) root.push_back(hips.back()[size_t(column(c))]);
        for (int k = 0; k < 3; ++k) root.push_back(crotch[size_t(k)]);
        for (int c = 18; c < 24; ++c) root.push_back(hips.back()[size_t(column(c))]);
        // The angle of each root vertex round the thigh (her left), which the rings below take on more and more
        // evenly spaced.
        std::vector<float> rootAngles;
        for (std::uint32_t v : root) {
            const Vec3 p = Mirror(s.positions[v], side);
            float a = std::atan2(p.z - 0.3f, p.x - kLegX);
            while (!rootAngles.empty() && a < rootAngles.back()) a += 2.0f * kPi;
            rootAngles.push_back(a);
        }
        std::vector<std::uint32_t> previous = root;
        // The thigh's top, tilted as the groin runs: lower on the inner side.
        const auto legRing = [&](float y, float tilt, float even, float fuller, SkinPiece piece,
                                 const float* groin = nullptr) {
            std::vector<std::uint32_t> ring;
            const float radius = BareLegRadius(y);
            for (int k = 0; k < kLegSegments; ++k) {
                const float a = rootAngles[size_t(k)] * (1.0f - even) + 2.0f * kPi * float(k) / float(kLegSegments) * even;
                const float c = std::cos(a), d = std::sin(a);
                // The seat fuller behind, the calf a little fuller at the back.
                const float r = radius * (1.0f + fuller * std::max(0.0f, d));
                Vec3 p{kLegX + c * r, y + tilt * c * r, 0.3f * (1.0f - even) + d * r};
                p = Mirror(p, side);
                Hanging h = LegHanging(p, side);
                if (groin && groin[k] >= 0.0f) h = {"Bip01Pelvis", side > 0 ? "Bip01LThigh" : "Bip01RThigh", groin[k]};
                ring.push_back(s.Add(p, h, float(k) / kLegSegments, (160.0f - p.y) / 160.0f));
            }
            s.Band(previous, ring, piece);
            previous = ring;
        };
        legRing(83.3f, 0.3f, 0.35f, 0.25f, SkinPiece::kHip, kGroinShares[0]);
        for (const LegRow& row : kLegRows) {
            const float even = std::clamp((83.3f - row.y) / 6.0f, 0.35f, 1.0f);
            const float tilt = std::max(0.0f, 0.3f * (row.y - 78.0f) / 5.3f);
            const float seat = std::max(0.0f, 0.25f * (row.y - 76.0f) / 7.3f);
            const float calf = 0.08f * Smoothstep(1.0f - std::fabs(row.y - 38.0f) / 10.0f);
            legRing(row.y, tilt, even, seat + calf, row.piece, &row == kLegRows ? kGroinShares[1] : nullptr);
        }
        // The foot: the leg's rings turn forward over the ankle, the back of the leg rounding into the heel and
        // the sole, the front into the instep, and run on, flatter and squarer, to the toes.
        const struct {
            float y, z, turn, across, depth, power;
        } kFootRings[] = {{7.5f, 0.0f, 0, 3.0f, 3.0f, 2.0f},  {5.5f, 0.4f, 20, 3.05f, 3.3f, 2.2f},  {3.9f, -0.6f, 45, 3.0f, 3.6f, 2.5f},
                          {3.1f, -2.8f, 70, 3.0f, 3.0f, 2.8f},  {2.9f, -4.2f, 90, 3.0f, 2.85f, 3.0f},
                          {2.2f, -6.0f, 90, 3.15f, 2.15f, 3.0f}, {1.7f, -8.5f, 90, 3.25f, 1.65f, 3.0f},
                          {1.3f, -11.5f, 90, 2.8f, 1.25f, 3.0f}, {1.0f, -13.1f, 90, 1.5f, 0.9f, 3.0f}};
        for (const auto& f : kFootRings) {
            const float turn = f.turn * kPi / 180.0f;
            const Vec3 back{0, -std::sin(turn), std::cos(turn)};
            std::vector<std::uint32_t> ring;
            for (int k = 0; k < kLegSegments; ++k) {
                const float a = 2.0f * kPi * float(k) / float(kLegSegments), e = 2.0f / f.power;
                const float c = std::cos(a), d = std::sin(a);
                Vec3 p = Vec3{kLegX, f.y, f.z} + Vec3{f.across * std::copysign(std::pow(std::fabs(c), e), c), 0, 0} +
                         back * (f.depth * std::copysign(std::pow(std::fabs(d), e), d));
                p = Mirror(p, side);
                ring.push_back(s.Add(p, LegHanging(p, side), float(k) / kLegSegments, (160.0f - p.y) / 160.0f));
            }
            s.Band(previous, ring, SkinPiece::kFoot);
            previous = ring;
        }
        const Vec3 toes = Mirror({kLegX, 0.95f, -13.7f}, side);
        s.Cap(previous, toes, Mirror({kLegX, 1.2f, -11.0f}, side), LegHanging(toes, side), SkinPiece::kFoot);
    }
    s.Orient();
    return s;
}

const Surface& TheSurface() {
    static const Surface surface = Build();
    return surface;
}

}  // namespace

void Skin(MeshBuilder& m, SkinPiece piece, const JointOf& joint, const std::function<bool(Vec3)>& keep) {
    const Surface& s = TheSurface();
    // Normals of the whole surface, so that they agree across the pieces' borders.
    std::vector<Vec3> normals(s.positions.size());
    for (const Surface::Face& f : s.faces) {
        const Vec3 n = Cross(s.positions[f.b] - s.positions[f.a], s.positions[f.c] - s.positions[f.a]);
        for (std::uint32_t v : {f.a, f.b, f.c}) normals[v] = normals[v] + n;
    }
    std::vector<std::int64_t> copy(s.positions.size(), -1);
    const size_t first = m.positions.size();
    m.joints2.resize(first, 0);
    m.blend.resize(first, 0.0f);
    for (const Surface::Face& f : s.faces) {
        if (f.piece != piece) continue;
        if (keep && !keep((s.positions[f.a] + s.positions[f.b] + s.positions[f.c]) * (1.0f / 3.0f))) continue;
        for (std::uint32_t v : {f.a, f.b, f.c}) {
            if (copy[v] >= 0) continue;
            // The bone that carries a vertex most first (what finds her lowest points by bone counts on it).
            Hanging h = s.hangings[v];
            if (h.second && h.share > 0.5f) h = {h.second, h.first, 1.0f - h.share};
            copy[v] = std::int64_t(m.Vertex(s.positions[v], Normalised(normals[v]), s.uvs[2 * v], s.uvs[2 * v + 1], joint(h.first)));
            m.joints2.push_back(h.second && h.share > 0.0f ? joint(h.second) : 0);
            m.blend.push_back(h.second ? h.share : 0.0f);
        }
        m.indices.insert(m.indices.end(), {std::uint32_t(copy[f.a]), std::uint32_t(copy[f.b]), std::uint32_t(copy[f.c])});
    }
}

}  // namespace model_generator
