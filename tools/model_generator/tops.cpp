#include "tops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "costume_parts.h"
#include "skin.h"
#include "top_details.h"

namespace model_generator {

namespace {

namespace fs = std::filesystem;

// The shoulder's joint and the upper arm's axis from it to the elbow, on her left (the shirt's sleeves are cut
// square to it); the neck hole's height.
constexpr Vec3 kShoulder{16, 133, 0}, kElbow{22.02f, 108.55f, 0};
constexpr float kNeck = 137.6f, kShortSleeve = 13.4f, kShirtHem = TopCut{}.hem;
// Below the crotch, her thighs' middles stand this far either side of hers.
constexpr float kCrotchHeight = 83.0f, kThighApart = 8.5f;

// Appends `from` to `to`, vertex for vertex with its bones and weights.
void Append(MeshBuilder& to, const MeshBuilder& from) {
    const auto base = std::uint32_t(to.positions.size());
    to.joints2.resize(to.positions.size(), 0);
    to.blend.resize(to.positions.size(), 0.0f);
    for (size_t v = 0; v < from.positions.size(); ++v) {
        to.Vertex(from.positions[v], from.normals[v], from.uvs[2 * v], from.uvs[2 * v + 1], from.joints[v]);
        to.joints2.push_back(v < from.joints2.size() ? from.joints2[v] : 0);
        to.blend.push_back(v < from.blend.size() ? from.blend[v] : 0.0f);
    }
    for (std::uint32_t i : from.indices) to.indices.push_back(base + i);
}

// Rays that lay details on a top go out from inside her upper chest.
constexpr Vec3 kChest{0, 130, 0.5f};

// A detail laid on the top `cloth` from `edges` (see LayCollar) `clearance` off it and 0.3 thick, its outer edge
// lifted `lift` further off, hanging as the cloth under it; with `leaveOut`, the cloth's faces it covers whole are
// left out (the jacket's lapels; a collar lies over the shirt whole: the shirt cut finer under it folded as she
// moved).
void LayOn(MeshBuilder& detail, MeshBuilder& cloth, const JointOf& joint, const std::vector<CollarEdge>& edges,
           float clearance, float lift, bool leaveOut, Vec3 centre = kChest) {
    const size_t first = detail.positions.size();
    const LaidCollar laid = LayCollar(detail, cloth, joint, edges, centre, clearance, 0.3f);
    for (size_t v = first; v < detail.positions.size(); ++v)
        detail.positions[v] = detail.positions[v] + Normalised(detail.positions[v] - centre) * (lift * detail.uvs[2 * v + 1]);
    HangAsSkinUnder(detail, first, cloth);
    HangAcrossAlike(detail, first);
    if (leaveOut) LeaveOutUnder(cloth, laid);
}

// A strip `half` wide either side of her middle down the front of `cloth` from `top` to `bottom` (a placket, a
// zip), laid on it.
void FrontStrip(MeshBuilder& strip, MeshBuilder& cloth, const JointOf& joint, float top, float bottom, float half) {
    std::vector<CollarEdge> edges;
    for (float y = top; y > bottom - 0.01f; y -= (top - bottom) / 4.0f) edges.push_back({{-half, y, -12}, {half, y, -12}});
    // Laid from far behind her, so that it stands square to her front down its whole length (laid from her
    // chest, its lower end slanted over its own edges).
    LayOn(strip, cloth, joint, edges, 0.25f, 0.0f, false, {0, (top + bottom) / 2.0f, 80.0f});
}

// A turned-down collar round the neck from her front over the shoulders to her back, its points `points` low
// on her chest: the blouse's pointed, the polo's shorter.
void TurnedDownCollar(MeshBuilder& collar, MeshBuilder& cloth, const JointOf& joint, float points) {
    const std::vector<CollarEdge> left = {
        {{0.6f, 138.4f, -5.0f}, {3.0f, points, -9.0f}},   // the point on her chest
        {{2.8f, 138.8f, -4.2f}, {7.0f, 134.6f, -7.0f}},  // toward the shoulder
        {{4.6f, 139.0f, -1.0f}, {9.5f, 136.2f, -1.5f}},  // over the shoulder
        {{3.6f, 139.0f, 2.8f}, {8.2f, 135.8f, 4.8f}},    // behind it
        {{0, 139.0f, 4.6f}, {0, 134.8f, 7.8f}},          // the middle of her back
    };
    LayOn(collar, cloth, joint, RoundTheNeck(left), 0.4f, 0.7f, false);
}

// Buttons down the middle of a placket from `top` to `bottom`, on the cloth `cloth` with the placket over it.
void Buttons(MeshBuilder& buttons, const MeshBuilder& cloth, const JointOf& joint, float top, float bottom, int count) {
    for (int k = 0; k < count; ++k) {
        const float y = top + (bottom - top) * float(k) / float(std::max(1, count - 1));
        MeshBuilder probe;
        const LaidCollar at = LayCollar(probe, cloth, joint, {{{0, y, -12}, {0, y, -12}}, {{0, y - 0.01f, -12}, {0, y - 0.01f, -12}}},
                                        kChest, 0.25f + 0.3f + 0.15f, 0.0f);
        const size_t first = buttons.positions.size();
        buttons.Ellipsoid(at.under.front(), {0.45f, 0.45f, 0.2f}, joint("Bip01Spine1"), Mapping::kWrap, 8, 6);
        HangAsSkinUnder(buttons, first, BodySkin(joint));
    }
}

const std::string kCoordinate = "media/3d/st/lumira/coordinate/";

// A top's part model: its cloth (and what is laid on it in the top's colours) in the material named for the
// key, showing the key's first colour; a detail of a colour of its own (`fixed`) in "<key>_<fixed>", showing
// "<key>_<fixed>.png" in every colour of the top.
struct TopParts {
    MeshBuilder cloth, fixed;
};
ModelDesc TopModel(const std::string& key, const std::vector<Bone>& skeleton, const TopParts& parts, const char* fixed) {
    ModelDesc desc;
    desc.bones = skeleton;
    MaterialDesc cloth;
    cloth.name = key;
    cloth.texture = kCoordinate + key + "/" + key + "_00a.png";
    desc.materials.push_back(cloth);
    desc.objects.push_back({key, {}});
    PrimitiveDesc primitive;
    primitive.mesh = parts.cloth;
    desc.objects.back().primitives.push_back(std::move(primitive));
    if (fixed) {
        MaterialDesc own;
        own.name = key + "_" + fixed;
        own.texture = kCoordinate + key + "/" + own.name + ".png";
        desc.materials.push_back(own);
        PrimitiveDesc detail;
        detail.mesh = parts.fixed;
        detail.material = 1;
        desc.objects.back().primitives.push_back(std::move(detail));
    }
    return desc;
}

// Knit and sweat: the shirt's body (further off her front, lying on it she would press it into the floor) and
// sleeves to the wrists close round her arms, the sweat's looser over the upper arms but for their inner side,
// which stands off them no more than the knit's: standing off as far as the outer side, it folded into the
// armpit when she sat with her arms at her sides.
constexpr TopCut kKnit{98.0f, kWholeArm, 0.0f, 1.4f, 1.1f};
constexpr TopCut kSweat{.hem = 98.0f, .sleeve = kWholeArm, .upperArm = 1.8f, .forearm = 1.2f, .armInside = 0.4f};
// The jersey and the hoodie: the sweat's cut, with the shirt's collar round the neck (a higher or wider one,
// her chin and a hand under her head lying down came through it).
constexpr TopCut kJersey = kSweat;
constexpr TopCut kHoodie = kSweat;

// The tunic: the shirt's cut on down over the hot pants' waistband to the ring of her trunk below the shirt's
// hem; its front comes in there over the waistband's and its sides toward the pants' (see TopCut), which fits its
// hem already.
constexpr TopCut Hemmed(TopCut cut, float hem, float front, float side) {
    cut.hem = hem;
    cut.lowFront = front;
    cut.lowSide = side;
    cut.hemFit = 0.0f;
    return cut;
}
constexpr TopCut kTunic = Hemmed(TopCut{}, 95.0f, 1.55f, 0.4f);

// The jacket: the outer wear's cut, open down the front by 4; under the arms it spans a ring more of the crease
// than the tops (with the two of theirs, standing further off, it folded there in every pose) and lies 0.8 outside
// the shirt's cloth: the game hides the shirt's cloth under her arms under the jacket (see TakeOutUnderTheArms),
// so that the shirt no longer comes through it there; 2 outside, it folded where she sat, lay on her side or
// knelt, and 1.2 outside, where she sat. The cat hoodie, under which the game hides none of the shirt, stays 2
// outside it (nearer, the shirt showed through it under her arms).
constexpr TopCut Opened(TopCut cut, float opening) {
    cut.collar.open = true;
    cut.opening = opening;
    cut.creaseRings = 3;
    cut.overShirt = 0.8f;
    return cut;
}
constexpr TopCut kJacket = Opened(kOuterWear, 2.0f);
// Where the facings down the jacket's fronts end, a little above the shirt's hem (further down, lying on her front,
// they went into the floor).
constexpr float kJacketHem = TopCut{}.hem + 1.0f;
// The lapels down each side of the V from the collar: their inner edge along the opening's, their width and how
// much lower their outer edge lies, and the depth of her front there, from which the ray lays them on the cloth.
const struct {
    float y, width, drop, z;
} kLapel[] = {{136.5f, 4.0f, 2.0f, -8.5f}, {130.0f, 4.6f, 1.5f, -11.0f}, {124.0f, 3.0f, 1.0f, -12.0f},
              {118.6f, 1.9f, 0.0f, -12.0f}};

// Half the width of a top's opening down her front at height `y`.
float FrontOpening(const TopCut& cut, float y) { return cut.opening + 0.3f * std::max(0.0f, y - 120.0f); }

// Under her arm: the skin round the crease between her side and her arm, where outer wear lies over the shirt's
// own cloth (1 within 0.6 of the reach from the middle, none past the reach).
constexpr Vec3 kArmpit{11.0f, 123.0f, -1.0f}, kArmpitReach{5.0f, 9.0f, 9.0f};
float UnderTheArm(Vec3 p) {
    const Vec3 d{(std::fabs(p.x) - kArmpit.x) / kArmpitReach.x, (p.y - kArmpit.y) / kArmpitReach.y,
                 (p.z - kArmpit.z) / kArmpitReach.z};
    return Smoothstep((1.0f - Length(d)) / 0.4f);
}
// How many rounds the shirt's normals under outer wear are evened out over their neighbours', and how many rounds
// outer wear spans the crease over the shirt (see TopCloth).
constexpr int kEvenShirtNormals = 16, kSpanOverShirt = 32;

// How much less outer wear stands off her back round the shirt's hem (see TopCut): only where her skin faces
// squarely back, away from her sides, where her hands rest on her hips.
float InOverHerBack(const TopCut& cut, Vec3 p, Vec3 n) {
    if (cut.hug <= 0.0f || n.z <= 0.0f) return 0.0f;
    const float square = Smoothstep((n.z - 0.6f) / 0.4f);
    const float low = Smoothstep((kShirtHem - p.y) / (kShirtHem - cut.hem));
    return square * (cut.hug * Smoothstep((cut.hugTop - p.y) / (cut.hugTop - kShirtHem)) * (1.0f - low) + cut.lowBack * low);
}

// The cloth of a top as `cut` says, moved again by `settle` (see SkinCloth).
void CutCloth(MeshBuilder& m, const JointOf& joint, const TopCut& cut, const SettleCloth& settle) {
    const Vec3 upper = Normalised(kElbow - kShoulder);
    const int upperArm[2] = {joint("Bip01RUpperArm"), joint("Bip01LUpperArm")};
    const int lowerArm[4] = {joint("Bip01RForearm"), joint("Bip01LForearm"), joint("Bip01RHand"), joint("Bip01LHand")};
    SkinCloth(
        m, joint,
        [&](Vec3 c) {
            // The arm's faces past the shirt's sleeves are cut at the sleeve's end, whatever their height.
            const Vec3 v{std::fabs(c.x) - kShoulder.x, c.y - kShoulder.y, c.z - kShoulder.z};
            const float along = Dot(v, upper);
            if (along > kShortSleeve && Length(v - upper * along) < 7.0f) return along < cut.sleeve;
            if (cut.opening > 0.0f && c.z < 0.0f && std::fabs(c.x) < FrontOpening(cut, c.y)) return false;
            return c.y > cut.hem && !(c.y > kNeck && std::fabs(c.x) < 10.0f);
        },
        [&](const MeshBuilder& c, size_t v) {
            const Vec3 p = c.positions[v], n = c.normals[v];
            const float low = cut.hem < kShirtHem ? Smoothstep((kShirtHem - p.y) / (kShirtHem - cut.hem)) : 0.0f;
            const float lastRow = cut.hemFit > 0.0f ? Smoothstep((cut.hem + kHemRow - p.y) / kHemRow) : 0.0f;
            const float fitted = cut.hemFit * Smoothstep((cut.hem + kHemFit - p.y) / kHemFit) + kHemRowFit * lastRow;
            const float side = (1.0f - std::fabs(n.z)) * (1.0f - Smoothstep((-n.z - cut.lowSideFront) / 0.4f));
            const float body = ShirtClearance(p, n, fitted) + cut.off - cut.sideHem * Smoothstep((113.0f - p.y) / 15.0f) * (1.0f - std::fabs(n.z)) -
                               low * (cut.lowFront * std::max(0.0f, -n.z) + cut.lowSide * side) - InOverHerBack(cut, p, n);
            if (cut.upperArm <= 0.0f) return body;
            // Down the arm the sleeve takes over from the trunk's clearance, which grows toward the hem.
            // Past the shirt's sleeves, over a few centimetres, the sleeve comes in from its clearance over the
            // upper arm to the forearm's: in a deep bend the cloth inside the elbow, standing further off, went
            // through her forearm.
            const float fore = Share(c, v, {lowerArm[0], lowerArm[1], lowerArm[2], lowerArm[3]});
            const float arm = Share(c, v, {upperArm[0], upperArm[1]}) + fore;
            const float along = Dot(Vec3{std::fabs(p.x) - kShoulder.x, p.y - kShoulder.y, p.z - kShoulder.z}, upper);
            // Over the upper arm the sleeve's inner side, toward her side, stands less off (see TopCut).
            const float upperArm = cut.upperArm - cut.armInside * std::max(0.0f, -n.x * std::copysign(1.0f, p.x));
            const float sleeve = upperArm + (cut.forearm - upperArm) * Smoothstep((along - kShortSleeve) / cut.sleeveIn);
            return body + (sleeve - body) * Smoothstep((arm - 0.5f) / 0.5f);
        },
        cut.collar, cut.creaseRings, settle);
}

// A fitted hem's front dropped and brought in along its last row (see kHemDrop): the vertices on the ring of her
// skin the hem is cut along, each as much as the square of how squarely her skin under it faces forward. A long
// sleeve's cuff hangs as low as the hem, and the front of her forearm faces forward too: what her arms carry is
// left where it is.
SettleCloth DropTheHemsFront(const JointOf& joint, const TopCut& cut) {
    if (cut.hemFit <= 0.0f) return {};
    const std::vector<int> arms = {joint("Bip01RUpperArm"), joint("Bip01LUpperArm"), joint("Bip01RForearm"),
                                   joint("Bip01LForearm"),  joint("Bip01RHand"),     joint("Bip01LHand")};
    return [hem = cut.hem, arms](MeshBuilder& c, std::size_t first, std::size_t, const std::vector<Vec3>& skin) {
        for (std::size_t i = 0; i < skin.size(); ++i) {
            // The cloth's normals are still her skin's here.
            const float forward = std::max(0.0f, -c.normals[first + i].z);
            if (skin[i].y > hem + 1.0f || forward <= 0.0f) continue;
            float arm = 0.0f;
            for (int bone : arms) arm += Share(c, first + i, {bone});
            if (arm > 0.0f) continue;
            const float drop = kHemDrop * forward * forward;
            c.positions[first + i] = c.positions[first + i] + Vec3{0, -drop, kHemDropIn * drop};
        }
    };
}

}  // namespace

void TopCloth(MeshBuilder& m, const JointOf& joint, const TopCut& cut) {
    if (cut.overShirt <= 0.0f) {
        CutCloth(m, joint, cut, DropTheHemsFront(joint, cut));
        return;
    }
    // Outer wear: under her arms it lies just outside the shirt's own cloth rather than a set distance further
    // off her skin than the shirt (there, pushed out along her skin's normals, its faces crossed over each other
    // in the crease and folded as she moved; brought nearer her skin, the shirt came through it). The shirt's
    // cloth is cut from the same skin, vertex for vertex; its hem's fit, far below the arms, is left out (evened
    // out into the shirt's normals, it moved the outer wear under the arms by hairs).
    MeshBuilder shirt;
    std::map<std::tuple<float, float, float>, std::size_t> shirtOver;
    CutCloth(shirt, joint, TopCut{.hemFit = 0.0f}, [&](MeshBuilder&, std::size_t first, std::size_t, const std::vector<Vec3>& skin) {
        for (std::size_t i = 0; i < skin.size(); ++i) shirtOver.try_emplace({skin[i].x, skin[i].y, skin[i].z}, first + i);
    });
    CutCloth(m, joint, cut, [&](MeshBuilder& c, std::size_t first, std::size_t firstIndex, const std::vector<Vec3>& skin) {
        const std::size_t count = skin.size();
        const ClothEdges edges = EdgesOf(c, first, firstIndex);
        const auto& around = edges.around;
        const auto& border = edges.border;
        // How much each vertex lies under the arm (the cloth's border stays where it was cut), and what it may come
        // no nearer than: the shirt's cloth under it, `overShirt` out along the way out from it, or where no shirt
        // lies under it, her skin, as far off as it was cut.
        std::vector<float> under(count, 0.0f), floor(count, cut.overShirt);
        std::vector<Vec3> from(count), out(count);
        std::vector<char> onShirt(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            under[i] = border[i] ? 0.0f : UnderTheArm(skin[i]);
            const auto it = shirtOver.find({skin[i].x, skin[i].y, skin[i].z});
            if (it == shirtOver.end()) {
                from[i] = skin[i];
                out[i] = Normalised(c.positions[first + i] - skin[i]);
                floor[i] = Length(c.positions[first + i] - skin[i]);
                continue;
            }
            onShirt[i] = 1;
            from[i] = shirt.positions[it->second];
            out[i] = shirt.normals[it->second];
        }
        // The shirt's cloth spanning the crease has faces turned across its neighbours'; laid out along its own
        // normals there, the cloth over it deepened that into a fold. The ways out are evened over their
        // neighbours'.
        for (int round = 0; round < kEvenShirtNormals; ++round) {
            std::vector<Vec3> next = out;
            for (std::size_t v = 0; v < count; ++v) {
                if (!onShirt[v]) continue;
                Vec3 sum = out[v];
                for (std::uint32_t w : around[v])
                    if (onShirt[w]) sum = sum + out[w];
                next[v] = Normalised(sum);
            }
            out = std::move(next);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!onShirt[i]) continue;
            const Vec3 on = from[i] + out[i] * cut.overShirt;
            c.positions[first + i] = c.positions[first + i] + (on - c.positions[first + i]) * under[i];
        }
        // Then it spans the crease over the shirt as the shirt does over her skin (see SkinCloth): each vertex moves,
        // round after round, toward the middle of its neighbours as much as it lies under the arm, never nearer
        // than it may come.
        for (int round = 0; round < kSpanOverShirt; ++round) {
            std::vector<Vec3> next(c.positions.begin() + std::ptrdiff_t(first), c.positions.begin() + std::ptrdiff_t(first + count));
            for (std::size_t v = 0; v < count; ++v) {
                if (under[v] <= 0.0f) continue;
                Vec3 middle{};
                for (std::uint32_t w : around[v]) middle = middle + c.positions[first + w] * (1.0f / float(around[v].size()));
                Vec3 p = next[v] + (middle - next[v]) * (0.5f * under[v]);
                if (const float off = Dot(p - from[v], out[v]); off < floor[v]) p = p + out[v] * (floor[v] - off);
                next[v] = p;
            }
            std::copy(next.begin(), next.end(), c.positions.begin() + std::ptrdiff_t(first));
        }
    });
}

// How much further than the reach of UnderTheArm a top's cloth under her arm is taken out (over the reach alone,
// the shirt's faces round it came through the jacket close up).
constexpr float kTakenOutReach = 1.4f;

void TakeOutUnderTheArms(MeshBuilder& cloth, MeshBuilder& covered) {
    const auto under = [&](std::uint32_t v) {
        const Vec3 p = cloth.positions[v];
        const Vec3 d{(std::fabs(p.x) - kArmpit.x) / kArmpitReach.x, (p.y - kArmpit.y) / kArmpitReach.y,
                     (p.z - kArmpit.z) / kArmpitReach.z};
        return Length(d) < kTakenOutReach;
    };
    MeshBuilder kept;
    const auto copy = [&](MeshBuilder& to, std::map<std::uint32_t, std::uint32_t>& at, std::uint32_t v) {
        const auto [it, fresh] = at.try_emplace(v, std::uint32_t(to.positions.size()));
        if (!fresh) return it->second;
        to.Vertex(cloth.positions[v], cloth.normals[v], cloth.uvs[2 * v], cloth.uvs[2 * v + 1], cloth.joints[v]);
        to.joints2.push_back(v < cloth.joints2.size() ? cloth.joints2[v] : 0);
        to.blend.push_back(v < cloth.blend.size() ? cloth.blend[v] : 0.0f);
        return it->second;
    };
    std::map<std::uint32_t, std::uint32_t> inKept, inCovered;
    for (std::size_t i = 0; i + 2 < cloth.indices.size(); i += 3) {
        const std::uint32_t a = cloth.indices[i], b = cloth.indices[i + 1], c = cloth.indices[i + 2];
        const bool hidden = under(a) && under(b) && under(c);
        MeshBuilder& to = hidden ? covered : kept;
        auto& at = hidden ? inCovered : inKept;
        for (const std::uint32_t v : {a, b, c}) to.indices.push_back(copy(to, at, v));
    }
    cloth = std::move(kept);
}

void HoodOnBack(MeshBuilder& m, const JointOf& joint, float nearer, bool catEars) {
    const int chest = joint("Bip01Spine1");
    m.Ellipsoid({0, 132.5f, 11.3f - nearer}, {9.5f, 7.0f, 3.2f}, chest, Mapping::kWrap, 16, 8);
    if (!catEars) return;
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        m.Loft({{{5.5f * s, 137.0f, 11.6f - nearer}, {2.2f, 0, 0}, {0, 0, 1.3f}},
                {{6.3f * s, 140.2f, 11.8f - nearer}, {1.2f, 0, 0}, {0, 0, 0.8f}},
                {{6.9f * s, 142.0f, 11.9f - nearer}, {0, 0, 0}, {0, 0, 0}}},
               chest, 8);
    }
}

bool WriteTops(const fs::path& media, const std::vector<Bone>& skeleton, const JointOf& joint) {
    const fs::path coordinate = media / "3d" / "st" / "lumira" / "coordinate";
    struct Top {
        const char* key;
        std::function<void(TopParts&)> cut;
        const char* fixed = nullptr;  // a detail in a colour of its own
    };
    const Top tops[] = {
        {"in_tops05", [&](TopParts& p) {  // the blouse: the shirt's cut with a pointed collar
             TopCloth(p.cloth, joint, {});
             MeshBuilder collar;
             TurnedDownCollar(collar, p.cloth, joint, 132.6f);
             Append(p.cloth, collar);
         }},
        {"in_tops06", [&](TopParts& p) { TopCloth(p.cloth, joint, kKnit); }},
        {"in_tops08", [&](TopParts& p) {  // the hoodie: its hood on the back
             TopCloth(p.cloth, joint, kHoodie);
             HoodOnBack(p.cloth, joint, 2.5f - kHoodie.off, false);
         }},
        {"in_tops09",
         [&](TopParts& p) {  // the polo shirt: a short collar, a placket with buttons down from it
             TopCloth(p.cloth, joint, {});
             MeshBuilder collar, placket;
             TurnedDownCollar(collar, p.cloth, joint, 134.8f);
             FrontStrip(placket, p.cloth, joint, 137.2f, 126.0f, 1.3f);
             Buttons(p.fixed, placket, joint, 134.5f, 127.5f, 3);
             Append(p.cloth, collar);
             Append(p.cloth, placket);
         },
         "button"},
        {"in_tops10", [&](TopParts& p) { TopCloth(p.cloth, joint, kTunic); }},
        {"in_tops14", [&](TopParts& p) { TopCloth(p.cloth, joint, kSweat); }},
        {"in_tops15", [&](TopParts& p) {  // the jersey: a zip from the collar's top to the hem
             TopCloth(p.cloth, joint, kJersey);
             FrontStrip(p.fixed, p.cloth, joint, 138.6f, 101.0f, 0.45f);
         },
         "zip"},
    };
    bool ok = true;
    for (const Top& top : tops) {
        const fs::path folder = coordinate / top.key;
        std::error_code error;
        fs::create_directories(folder, error);
        TopParts parts;
        top.cut(parts);
        ok &= WriteModel(TopModel(top.key, skeleton, parts, top.fixed), (folder / (std::string(top.key) + ".mdl")).string());
    }
    // The zip's metal and the buttons' white in every colour of their tops.
    ok &= SolidPicture(coordinate / "in_tops15" / "in_tops15_zip.png", 178, 180, 188);
    ok &= SolidPicture(coordinate / "in_tops09" / "in_tops09_button.png", 246, 244, 236);
    return ok;
}

std::function<void(MeshBuilder&, const JointOf&)> OpenJacket() {
    return [](MeshBuilder& m, const JointOf& joint) {
        TopCloth(m, joint, kJacket);
        // The fronts' edges follow the faces of her skin they were cut from in teeth: the lapels and, below them,
        // a facing down to the hem lie over the edge from a little inside it.
        constexpr float kInside = 1.0f, kFacing = 1.9f;
        for (const float side : {-1.0f, 1.0f}) {
            std::vector<CollarEdge> lapel, facing;
            for (const auto& e : kLapel) {
                const float x = FrontOpening(kJacket, e.y) - kInside;
                lapel.push_back({{side * x, e.y, e.z}, {side * (x + e.width), e.y - e.drop, e.z}});
            }
            for (float y = kLapel[std::size(kLapel) - 1].y; y > kJacketHem; y -= 5.0f) {
                const float x = FrontOpening(kJacket, y) - kInside;
                facing.push_back({{side * x, y, -12.0f}, {side * (x + kFacing), y, -12.0f}});
            }
            MeshBuilder details;
            LayOn(details, m, joint, lapel, 0.3f, 0.5f, true);
            LayOn(details, m, joint, facing, 0.3f, 0.0f, false, {0, (facing.front().inner.y + kJacketHem) / 2.0f, 80.0f});
            Append(m, details);
        }
    };
}

}  // namespace model_generator
