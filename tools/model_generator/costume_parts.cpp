// The demo wardrobe: every dress-up category gets at least one part file with two colour variants; the names
// of files, objects and materials carry the marks the heroine's dressing rules look for ("_highheel",
// "physx", "back", "hand", "leg", section digits of pant legs, "skinlimit"-style extra costumes).
#include "costume_parts.h"
#include "bust_chains.h"
#include "skin.h"
#include "skin_cloth.h"
#include "skirt_chains.h"
#include "top_details.h"
#include "tops.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace model_generator {
namespace {

namespace fs = std::filesystem;

const std::string kLumira = "media/3d/st/lumira/";

struct Colour {
    int r, g, b, a = 255;
};

bool SolidPicture(const fs::path& path, Colour c) {
    constexpr int kSize = 8;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kSize * kSize; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)});
    if (!stbi_write_png(path.string().c_str(), kSize, kSize, 4, pixels.data(), kSize * 4)) {
        std::fprintf(stderr, "model_generator: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

using Shape = std::function<void(MeshBuilder&, const std::function<int(const char*)>& joint)>;

struct Piece {
    const char* object;
    const char* material;
    Shape shape;
};

// One part file coordinate/<key>/<key>.mdl; every material shows <key>_00a.png, and <key>_00b.png is the
// second colour variant. A row whose first colour is kWardrobeColours leaves every colour's picture to the
// wardrobe's costume database (see WriteDressupParts).
constexpr Colour kWardrobeColours{-1, -1, -1};
// A sleeveless top's straps (see ShoulderStraps): their middles' distance from hers and their width; none when
// 0 wide.
struct StrapCut {
    float apart = 0, width = 0;
};
struct PartRow {
    const char* key;
    Colour variantA;
    Colour variantB;
    std::vector<Piece> pieces;
    StrapCut straps{};  // in the first piece's object and material, laid on her skin
};

// The section at a height of a leg's cloth `round` round it (a boot's shaft, a pant leg) whose front comes in
// close over her shin: the front lies this far off the bare shin from just above the ankle to
// kWiden below `knee`, widening from there to the round at `knee`. Kneeling, her shin lies on the floor from
// under the knee down to the ankle's top, where the foot turns down: cloth standing off it there went into the
// floor. Below the ankle's top the front opens out again to the round (a boot's upper rises over the instep
// there). Over the knee the cloth stays round: seated, her hands rest on her knees and her fingers hang down the
// front there, which a front close over the knee put them through.
// The boots' shaft is round from kBootKnee up, a ring of it lying on either side of where it widens. The pant
// legs' bands are longer, and lying on her back with her knees drawn up, the band from the shin up over the knee
// cut into the knee's front when its lower ring lay close: their front is round from kPantsKnee up, the ring
// under the knee only part of the way in.
// The section stays as wide across and as far out behind as the round; its depth and its middle take up the
// front's coming in.
constexpr float kBootKnee = 44.5f, kPantsKnee = 41.5f;
struct ShinSection {
    float depth, z;  // half its depth, and its middle's z behind the leg's line
};
ShinSection ShinFront(float y, float round, float knee) {
    constexpr float kShinGap = 0.15f, kWiden = 4.5f;
    const float tight = Smoothstep(std::clamp((y - 6.5f) / 3.0f, 0.0f, 1.0f)) *
                        Smoothstep(std::clamp((knee - y) / kWiden, 0.0f, 1.0f));
    const float front = round + (BareLegRadius(y) + kShinGap - round) * tight;
    return {(round + front) * 0.5f, (round - front) * 0.5f};
}

// Both legs as tubes between two heights (the bones of each side). A garment's legs are in bands about 5 cm
// long, go round in 24 segments and stand a fifth to a third of the bare leg's radius clear of it: with faces
// ordered by the depth of their centres alone, a limb closer than that behind the cloth comes through it in
// specks.
// Garment legs that are `open`, as they are worn, let the limb pass out of them without a disc across it, and
// hang as the leg's skin under them does: over the knee on both the thigh and the calf (a section on one bone
// across the knee stood straight on out of the bent knee, into the floor when she knelt). The limbs' own pieces
// (not `cloth`) keep one band of 12 segments on one bone.
// With `overShin`, the legs' front comes in close over her shin below the knee, as the long boots' shaft does
// (see ShinFront): kneeling, her shins lie on the floor, and a leg standing its clearance off them lay that far
// in it. So close, the shin comes through the front in specks: the garment lays a copy of her calves' skin in its
// own colour over hers.
Shape Legs(float top, float bottom, float radiusTop, float radiusBottom, bool open = false, bool cloth = true,
           bool overShin = false) {
    return [=](MeshBuilder& m, const auto& joint) {
        const size_t first = m.positions.size();
        const int rows = cloth ? std::max(1, int((top - bottom) / 5.0f + 0.5f)) : 1;
        for (int side = -1; side <= 1; side += 2) {
            const float x = 8.5f * float(side);
            const char* bone = top > 48 ? (side > 0 ? "Bip01LThigh" : "Bip01RThigh") : (side > 0 ? "Bip01LCalf" : "Bip01RCalf");
            m.Tube({x, top, 0}, {x, bottom, 0}, radiusTop, radiusBottom, joint(bone), cloth ? 24 : 12, rows, open);
        }
        if (!cloth) return;
        if (overShin)
            for (size_t v = first; v < m.positions.size(); ++v) {
                // The round section becomes the shin's: as wide across, as far out behind, its front drawn in.
                Vec3& p = m.positions[v];
                const float x = p.x > 0.0f ? 8.5f : -8.5f, r = std::hypot(p.x - x, p.z);
                if (r <= 0.0f) continue;
                const ShinSection section = ShinFront(p.y, r, kPantsKnee);
                const float depth = section.depth / r;
                p.z = section.z + p.z * depth;
                Vec3& n = m.normals[v];
                n = Normalised({n.x, n.y, n.z / depth});
            }
        MeshBuilder skin;
        for (SkinPiece piece : {SkinPiece::kLeg1, SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4}) Skin(skin, piece, joint);
        HangAsSkinUnder(m, first, skin, {}, 3.0f);
    };
}

// Shoes on a sole a little wider than the foot: pumps cut low round the foot (its toes covered whole, the sides
// rising to the heel) on a sole that thickens to a low heel; for `height` above 8 a boot closed over the instep,
// with a shaft from inside it up over the calf, more than a fifth wider than the bare leg it covers.
// The shaft is open at both ends (a disc across its top swung into her thigh as her knee bent) and hangs as her
// leg's skin under it does, from the foot over the ankle and the calf into the knee: a shaft on the calf alone
// stood straight on out of the bent knee and left the ankle behind as her foot turned. Its rings lie closer over
// the knee, so that a band of it does not cut the corner of the bent knee, and at most 4.5 apart down the calf:
// the calf's faces, drawn in the order of their centres' depth, came through longer faces in specks. The upper is
// open a little inside the shaft where the shaft comes down into it: closed over the ankle, it held the way out
// from her foot's bone to the ankle's skin, which the shaft covers, as if the skin stood out through it.
// Inside the shoe lies a copy of the bare foot, face for face on the same bone, as the tights' feet do: the
// foot's faces are ordered by their centres against the shoe's, so a sliver of one may be drawn over the
// shoe along its edges; the copy is drawn over every face of the foot at its depth, so that such a sliver
// shows the shoe's colour. In a low shoe the copy stops below the heel's top (5), where the shoe ends, so that the
// ankle above it keeps the colour of the skin or the tights; in a boot it covers the whole foot up to the ankle,
// which the shaft's long faces low over the heel hid no better than a speck at a time.
// Down the shin the shaft's front comes in close over it (the shaft stays as wide across and behind): kneeling,
// her shins rest on the floor, and a shaft standing a centimetre off them lay that far in it. Under the shaft lies
// a copy of her calf's and ankle's skin in the boot's colour, as the copy of the foot does, so that the shin close
// behind the front shows the boot's colour where a sliver of it comes through.
Shape Feet(float height) {
    return [=](MeshBuilder& m, const auto& joint) {
        const bool boot = height > 8;
        constexpr float kBottom = 5.0f, kBottomRadius = 3.9f, kFlare = 0.0438f, kOpenInside = 0.7f;
        // The shaft's section at a height: half its width (across), half its depth and its middle's z, behind the
        // leg's line as the front comes in over the shin (ShinFront).
        struct Section {
            float across, depth, z;
        };
        const auto section = [=](float y) {
            const float r = kBottomRadius + (y - kBottom) * kFlare;
            const ShinSection shin = ShinFront(y, r, kBootKnee);
            return Section{r, shin.depth, shin.z};
        };
        Skin(m, SkinPiece::kFoot, joint, [=](Vec3 c) { return boot || c.y < 5.0f || c.z < -3.0f; });
        if (boot)
            for (SkinPiece piece : {SkinPiece::kLeg3, SkinPiece::kLeg4}) Skin(m, piece, joint);
        for (int side = -1; side <= 1; side += 2) {
            const float x = 8.5f * float(side);
            if (boot)
                Foot(m, side, joint, 0.6f, 0.0f, [=](Vec3 c) {
                    return c.y > kBottom && std::hypot(c.x - x, c.z) < kBottomRadius - kOpenInside + (c.y - kBottom) * kFlare;
                });
            else
                Foot(m, side, joint, 0.45f, 0.85f);
            Sole(m, side, joint, 0.75f, boot ? 1.2f : 0.8f, boot ? 2.0f : 2.4f);
        }
        if (!boot) return;
        std::vector<float> heights = {height};
        for (float y : {48.0f, 45.2f, 41.8f, 38.0f, 34.0f, 30.0f, 26.0f, 22.0f, 18.0f, 14.0f, 9.5f, kBottom})
            if (y < height - 0.5f) heights.push_back(y);
        const size_t shaft = m.positions.size();
        for (int side = -1; side <= 1; side += 2) {
            std::vector<MeshBuilder::Ring> rings;
            for (float y : heights) {
                const Section at = section(y);
                rings.push_back({{8.5f * float(side), y, at.z}, {at.across, 0, 0}, {0, 0, at.depth}});
            }
            m.Loft(rings, joint(side > 0 ? "Bip01LCalf" : "Bip01RCalf"), 24, true, true);
        }
        MeshBuilder skin;
        for (SkinPiece piece : {SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4, SkinPiece::kFoot})
            Skin(skin, piece, joint, [&](Vec3 c) { return c.y < height + 8.0f; });
        HangAsSkinUnder(m, shaft, skin, {}, 3.0f);
    };
}

Shape Hands(float grow) {
    return [=](MeshBuilder& m, const auto& joint) {
        for (int side = -1; side <= 1; side += 2) Hand(m, side, joint, grow);
    };
}

// Gloves `grow` larger than her hands, and her hands' skin inside them (which hides hers), both with the fingers'
// tips kGloveTipIn shorter than her bare fingertips: the glove's fingers end in a point on her fingertips, and on
// the break, leaning back on her hands, the motion took her fingertips 2 mm into the floor between its keys, and
// the gloves with them. Each finger's round tip (its point and the ring round it, `grow` out) moves back along
// the way the finger runs, whole, so that the glove lies over the skin at the tips as it did.
constexpr float kGloveTipIn = 0.2f;
void BluntFingertips(MeshBuilder& m, size_t first, float grow) {
    std::vector<Finger> fingers = Fingers(-1), left = Fingers(1);
    fingers.insert(fingers.end(), left.begin(), left.end());
    for (size_t v = first; v < m.positions.size(); ++v) {
        Vec3& p = m.positions[v];
        const auto nearest = std::min_element(fingers.begin(), fingers.end(), [&](const Finger& a, const Finger& b) {
            return Length(p - a.tip) < Length(p - b.tip);
        });
        if (Length(p - nearest->tip) <= (nearest->radius + grow) * 1.01f) p = p - nearest->second * kGloveTipIn;
    }
}
Shape Gloves(float grow) {
    return [=](MeshBuilder& m, const auto& joint) {
        const size_t first = m.positions.size();
        Hands(grow)(m, joint);
        BluntFingertips(m, first, grow);
    };
}
Shape GlovedHands() {
    return [=](MeshBuilder& m, const auto& joint) {
        const size_t first = m.positions.size();
        Skin(m, SkinPiece::kHand, joint);
        BluntFingertips(m, first, 0.0f);
    };
}

// Pieces of her skin, as a garment's shape.
Shape SkinOf(std::initializer_list<SkinPiece> list) {
    const std::vector<SkinPiece> pieces(list);
    return [=](MeshBuilder& m, const auto& joint) {
        for (SkinPiece piece : pieces) Skin(m, piece, joint);
    };
}

// Tights from the hips to the toes, skin-tight: the hip piece, the legs and the bare feet again, face for face on
// the same bones. A face of them has the same depth as the bare face under it and is made after it, so it is
// drawn over it; no cloth off the skin could be clear of the bare legs and still inside the boots' shafts and the
// pant legs.
Shape Tights() {
    return [](MeshBuilder& m, const auto& joint) {
        for (SkinPiece piece :
             {SkinPiece::kHip, SkinPiece::kLeg1, SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4, SkinPiece::kFoot})
            Skin(m, piece, joint);
    };
}

// Stockings from the knees over the ankles, skin-tight as the tights: the calves' and the ankles' pieces of her
// legs face for face on the same bones (a tube clear of the calf stood out of the kneeling leg into the floor, and
// its lower end cut across her heel as the foot stretched), and the band of the foot's faces round the ankle, so
// that no skin shows between the stocking and the bare foot. Over the instep the band ends `front` of the way up
// from its lower edge, along its faces' own edges: down to that edge, it lay across the foot between the ankle
// and the toes, which stood out of it as out of a closed toe.
Shape Stockings(float front) {
    return [=](MeshBuilder& m, const auto& joint) {
        Skin(m, SkinPiece::kLeg3, joint);
        Skin(m, SkinPiece::kLeg4, joint);
        const size_t band = m.positions.size();
        Skin(m, SkinPiece::kFoot, joint, [](Vec3 c) { return c.y > 7.0f; });
        for (size_t v = band; v < m.positions.size(); ++v) {
            Vec3& p = m.positions[v];
            if (p.y > 8.0f || p.z >= 0.0f) continue;
            // The band's upper vertex in the same direction from the leg's middle.
            const float a = std::atan2(p.z, std::fabs(p.x) - 8.5f);
            float best = 1e9f;
            Vec3 up = p;
            for (size_t u = band; u < m.positions.size(); ++u) {
                const Vec3 q = m.positions[u];
                if (q.y < 9.0f || (q.x > 0.0f) != (p.x > 0.0f)) continue;
                const float d = std::fabs(std::atan2(q.z, std::fabs(q.x) - 8.5f) - a);
                if (d < best) best = d, up = q;
            }
            p = p + (up - p) * (front * Smoothstep(-p.z / 3.0f));
        }
    };
}

// Lays the pictures of what was made from `first` on by height: down the picture from `top` to `bottom`, across
// it as made, so that a striped picture runs round her in level bands from the neckline to the hem.
void BandsByHeight(MeshBuilder& m, size_t first, float top, float bottom) {
    for (size_t v = first; v < m.positions.size(); ++v)
        m.uvs[2 * v + 1] = std::clamp((top - m.positions[v].y) / (top - bottom), 0.0f, 1.0f);
}

// The height of a sleeveless body's neckline, `grow` larger than the body: along the fifth ring of the chest's
// faces from the top.
float TankNeckline(float grow) { return kChestMiddle.y + ChestRadii(grow).y * std::cos(5.0f * 3.14159265f / 14.0f) + 0.3f; }

// How round a flared hem of a sleeveless body is (see Torso): less than 2 (an ellipse), it lies nearer its middle
// between its ends across and its ends front and back.
constexpr float kFlaredHemRound = 1.95f;

// How far the corners of a flared hem between her front and her sides come in toward her (see Torso).
constexpr float kFlaredHemCornerIn = 0.25f;

// The corners of a loft's first ring (`segments` round, from `first` on) between her front and her sides brought
// in toward its centre, by kFlaredHemCornerIn at the corners themselves and less the nearer her front or her sides
// (with the fourth power of how far the ring has turned toward the corner), so that over her front middle and her
// sides the hem stays as it is: brought in there as well (the ring's round made squarer throughout), the skirt's
// belt drew over the hem's front in notches.
void TuckTheFrontCorners(MeshBuilder& m, size_t first, int segments, Vec3 centre) {
    for (int s = 0; s <= segments; ++s) {
        const float t = 6.2831853f * float(s) / float(segments);
        const float corner = std::pow(std::fabs(std::sin(2.0f * t)), 4.0f);
        if (std::sin(t) >= 0.0f || corner <= 0.0f) continue;
        Vec3& p = m.positions[first + size_t(s)];
        const Vec3 out = Normalised(Vec3{p.x - centre.x, 0, p.z - centre.z});
        p = p - out * (kFlaredHemCornerIn * corner);
    }
}

// A sleeveless body: the chest hangs on the bust chains as the body's does, so that the bust stays under it
// when it sways. It ends below the shoulders in a straight neckline (the body's chest and shoulders show
// above it) and stays clear of the arms, and its hem is open and flares by `flare` over the legs: nothing of
// it cuts through the body, which would draw ragged seams where triangles are ordered by depth alone. With
// `lower` above 0 it goes on from there down to a lower hem at that height, `lowerRadius` round her. A `fitted`
// hem (across above 0) is the round given, there taking the place of the flared one, and the body up from it to
// the chest is in rows half as high: so close over her belly, its long faces, ordered by the depth of their
// centres, went behind her skin in specks where she leaned back.
struct HemRound {
    float across = 0.0f, depth = 0.0f, middle = 0.0f;  // its half-axes and its middle's z
    float power = 2.0f;                                // how square it is (see MeshBuilder::Ring)
};
Shape Torso(float grow, float bottom, float flare = 0.0f, float lower = 0.0f, float lowerRadius = 0.0f,
            HemRound fitted = {}) {
    return [=](MeshBuilder& m, const auto& joint) {
        const size_t chest = m.positions.size();
        // The neckline runs along the fifth ring of the chest's faces from the top, so that whole bands of faces
        // end there and the cut is straight; below, the chest ends at its ninth ring, where the waist takes over.
        const Vec3 centre = kChestMiddle, radii = ChestRadii(grow);
        const float neckline = TankNeckline(grow);
        const MeshBuilder::Ring top = MeshBuilder::EllipsoidRing(centre, radii, 14, 9);
        m.Ellipsoid(centre, radii, joint("Bip01Spine1"), Mapping::kWrap, 16, 14,
                    [=](Vec3 c) { return c.y < neckline && c.y > top.centre.y; });
        // The waist from a round hem over the bottoms' waistband up to the chest's ring, along its vertices. The
        // hem flares over her sides and her back; in front it comes round the waistband with less of the flare
        // (flared there as much, lying on her back it stood over her belly as a wall; without it, the skirt's belt
        // under it drew over it in notches), and between her front and her sides its round comes in a little toward
        // the waistband's (kFlaredHemRound; round there, lying on her back it stood off the waistband by more than
        // over her front; further in, the skirt's belt drew over it in notches). Its corners there come in further
        // on their own (TuckTheFrontCorners): with the round alone, lying on her back they still stood just past 2
        // off the waistband and the flared skirt's belt. A lower hem comes round her as it is.
        const float inFront = lower > 0.0f ? 0.0f : 0.2f * flare;
        const float flaredAcross = 11.6f + grow + flare;
        const bool fit = fitted.across > 0.0f;
        const float hemAcross = fit ? fitted.across : flaredAcross;
        const float hemDepth = fit ? fitted.depth : flaredAcross - inFront, hemMiddle = fit ? fitted.middle : inFront;
        const int rows = std::max(1, int((top.centre.y - bottom) / (fit ? 2.5f : 5.0f) + 0.5f));
        std::vector<MeshBuilder::Ring> rings;
        for (int r = 0; r < rows; ++r) {
            const float t = float(r) / float(rows);
            rings.push_back({{0, bottom + (top.centre.y - bottom) * t, hemMiddle + (-0.5f - hemMiddle) * t},
                             {hemAcross + (top.across.x - hemAcross) * t, 0, 0},
                             {0, 0, hemDepth + (top.depth.z - hemDepth) * t}});
            if (r == 0 && lower <= 0.0f && flare > 0.0f) rings.back().power = kFlaredHemRound;
            if (r == 0 && fit) rings.back().power = fitted.power;
        }
        rings.push_back(top);
        if (lower > 0.0f) rings.insert(rings.begin(), MeshBuilder::Ring{{0, lower, 0}, {lowerRadius, 0, 0}, {0, 0, lowerRadius}});
        const size_t waist = m.Loft(rings, joint("Bip01Spine"), 16, true, true);
        if (lower <= 0.0f && flare > 0.0f) TuckTheFrontCorners(m, waist, 16, rings.front().centre);
        BendAtWaist(m, waist, joint);
        HangOnBust(m, chest, joint);
        // Round the armholes the sides hang as the trunk's skin under them does, which takes the arms on part of
        // the way; not as the shoulder's round beside them, which is the arm's: hung on it, the top edge went up
        // with a raised arm into a long wing along it.
        HangAsSkinUnder(m, chest, TrunkSkin(joint), [](Vec3 p) { return std::fabs(p.x) > 7.0f && p.y > 116.0f; });
        BandsByHeight(m, chest, neckline, lower > 0.0f ? lower : bottom);
    };
}

// Her skin round her hips, which the garments there hang as: the trunk below the chest (within 18 of her middle,
// leaving out the arms beside it), the hip piece and the pieces of her legs in `legs`.
MeshBuilder SkinRoundTheHips(const JointOf& joint, std::initializer_list<SkinPiece> legs = {}) {
    MeshBuilder skin;
    Skin(skin, SkinPiece::kBody, joint, [](Vec3 c) { return c.y < 106.0f && std::fabs(c.x) < 18.0f; });
    Skin(skin, SkinPiece::kHip, joint);
    for (SkinPiece piece : legs) Skin(skin, piece, joint);
    return skin;
}

// The level direction `k` of `count` evenly round, from her left (+x) toward her back (+z).
Vec3 LevelDirection(int k, int count) {
    const float a = 6.2831853f * float(k) / float(count);
    return {std::cos(a), 0, std::sin(a)};
}

// Her section at height `y`: for each face of `skin` that it crosses, the points where the face's edges cross it.
std::vector<std::vector<Vec3>> SectionAt(const MeshBuilder& skin, float y) {
    std::vector<std::vector<Vec3>> faces;
    for (size_t i = 0; i + 2 < skin.indices.size(); i += 3) {
        std::vector<Vec3> crossing;
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = skin.positions[skin.indices[i + size_t(k)]];
            const Vec3 b = skin.positions[skin.indices[i + size_t(k + 1) % 3]];
            if ((a.y - y) * (b.y - y) > 0.0f || a.y == b.y) continue;
            crossing.push_back(a + (b - a) * ((y - a.y) / (b.y - a.y)));
        }
        if (!crossing.empty()) faces.push_back(std::move(crossing));
    }
    return faces;
}

// How far from its centre a cut reaches along the level direction `u`, where `reach` says how far it reaches along
// each of reach.size() level directions (LevelDirection): to the nearest of the lines square to them; `facing`,
// when given, takes that line's direction.
float ReachAlong(const std::vector<float>& reach, Vec3 u, Vec3* facing = nullptr) {
    const int count = int(reach.size());
    float along = 1e9f;
    for (int k = 0; k < count; ++k) {
        const Vec3 n = LevelDirection(k, count);
        const float f = Dot(n, u);
        if (f > 0.05f && reach[size_t(k)] / f < along) {
            along = reach[size_t(k)] / f;
            if (facing) *facing = n;
        }
    }
    return along;
}

// The stage dress: a sleeveless body (Torso) down to a hem round her waist, and from there a skirt cut round her
// hips and thighs down to its hem at `hem`. A skirt hung as a tube from her hips stood straight down into the
// seat when she sat, her thighs coming out through its front; one on the skirt chains flared out as a stiff plate
// off her lap. This one is cut round her skin: each of its rings runs round what her hips and thighs are at its
// height (the round of the hips, lower the two thighs side by side), `clear` off it, closer behind and under her,
// where she sits on it, than in front. Below the crotch the cloth across the gap between her thighs is drawn in
// toward them, more the lower it is: straight across, its middle stood a hand's breadth off her, up in the air
// over her lap lying down and down in the seat under her sitting. Behind her and at her
// sides it hangs as the skin nearest to it does; in front it goes over onto her thighs evenly from the waist down,
// so that sitting it lies on her lap without folding at the groin, and below the crotch, between her thighs, it
// hangs on both of them in shares by its place across. Sitting, its back lies under her thighs rather than in the
// seat, and lying down it follows her thighs to the floor.
constexpr float kDressWaist = 92.0f;
constexpr float kHemFlare = 1.5f;
constexpr float kMostOff = 3.0f, kThighsApart = 81.0f;
// The point nearest to `p` on the segment from a to b.
Vec3 NearestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float l = Dot(ab, ab);
    return l > 0.0f ? a + ab * std::clamp(Dot(p - a, ab) / l, 0.0f, 1.0f) : a;
}
// Where the line from her middle at the height of `corners` along the level direction `u` crosses the straight
// edges between them (a loop); her middle when it crosses none.
Vec3 OnLoopAlong(const std::vector<Vec3>& corners, Vec3 u) {
    const auto cross = [](Vec3 a, Vec3 b) { return a.x * b.z - a.z * b.x; };
    for (size_t k = 0; k < corners.size(); ++k) {
        const Vec3 a = corners[k], e = corners[(k + 1) % corners.size()] - a;
        const float d = cross(u, e);
        if (std::fabs(d) < 1e-6f) continue;
        const float along = cross(a, e) / d, share = cross(a, u) / d;
        if (along > 0.0f && share >= 0.0f && share <= 1.0f) return a + e * share;
    }
    return {0, corners.empty() ? 0.0f : corners[0].y, 0};
}
// Round her waist the bodice comes in to this far off her skin: hanging from her bust straight down to a round
// hem, it stood a hand's width off her belly, and lying on her back its hem stood over her as a wall. Closer
// (1.4), as she sat her lap came up over the bodice's lowest band within millimetres of it, and faces of the two,
// ordered by the depth of their centres, flipped into grey shards across her lap seen from the front.
constexpr float kWaistClear = 2.0f, kWaistToHips = 9.0f;
// How round the bodice's hem is: less than 2, between her front and her sides it comes in nearer her.
constexpr float kWaistRound = 1.85f;
Shape Dress(float grow, float hem, float clear) {
    return [=](MeshBuilder& m, const auto& joint) {
        // The bodice's hem round her waist, an ellipse kWaistClear off the widest, the foremost and the hindmost
        // of her section there.
        float side = 0.0f, front = 0.0f, back = 0.0f;
        for (const std::vector<Vec3>& face : SectionAt(SkinRoundTheHips(joint), kDressWaist))
            for (const Vec3& q : face) side = std::max(side, std::fabs(q.x)), front = std::max(front, -q.z), back = std::max(back, q.z);
        const HemRound waist{side + kWaistClear, (front + back) * 0.5f + kWaistClear, (back - front) * 0.5f, kWaistRound};
        Torso(grow, kDressWaist, 0.0f, 0.0f, 0.0f, waist)(m, joint);
        const size_t first = m.positions.size();
        // The bodice's hem: its 16 corners on the ellipse from her left round her back, straight between them.
        std::vector<Vec3> corners;
        for (int k = 0; k < 16; ++k) {
            const float t = 6.2831853f * float(k) / 16.0f;
            const float e = 2.0f / waist.power, c = std::cos(t), d = std::sin(t);
            corners.push_back({waist.across * std::copysign(std::pow(std::fabs(c), e), c), kDressWaist,
                               waist.middle + waist.depth * std::copysign(std::pow(std::fabs(d), e), d)});
        }
        constexpr int kSegments = 24;
        MeshBuilder skin;
        for (SkinPiece piece : {SkinPiece::kHip, SkinPiece::kLeg1, SkinPiece::kLeg2})
            Skin(skin, piece, joint, [=](Vec3 c) { return c.y > hem - 8.0f; });
        constexpr float kMiddleZ = 0.3f;
        constexpr int kNormals = 180;
        std::vector<float> heights;
        const int rows = std::max(1, int((kDressWaist - hem) / 3.0f + 0.5f));
        for (int r = 0; r <= rows; ++r) heights.push_back(kDressWaist + (hem - kDressWaist) * float(r) / float(rows));
        std::vector<std::vector<Vec3>> rings, onHers;
        for (float y : heights) {
            const std::vector<std::vector<Vec3>> section = SectionAt(skin, y);
            // How far the section reaches along each of kNormals directions, `clear` further: less behind her.
            std::vector<float> reach(kNormals, 0.0f);
            for (int k = 0; k < kNormals; ++k) {
                const Vec3 n = LevelDirection(k, kNormals);
                float most = 0.0f;
                for (const std::vector<Vec3>& face : section)
                    for (const Vec3& p : face) most = std::max(most, Dot(p - Vec3{0, y, kMiddleZ}, n));
                // Down to the hem it flares a little at her sides and before her, as a dress does.
                const float flare = kHemFlare * Smoothstep((84.0f - y) / 14.0f) * (1.0f - Smoothstep(n.z * 2.0f));
                reach[size_t(k)] = most + clear * (1.0f - 0.45f * Smoothstep(n.z * 2.0f)) + flare;
            }
            // From the waist's round down into the cut round her over a hand's breadth.
            const float cut = Smoothstep((kDressWaist - y) / 10.0f);
            std::vector<Vec3> ring, cutRound;
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 6.2831853f * float(s) / float(kSegments);
                const Vec3 u{std::cos(a), 0, std::sin(a)};
                // Behind her, across the gap under her buttocks between her thighs, in by `clear`: it spans the gap
                // a few centimetres off her, and as she sat on it, it went down into the seat below her thighs and,
                // lying on her side, showed her underwear between them. Over her buttocks and thighs themselves it
                // keeps its clearance: closer, her skin came through it in specks where she lay on her front.
                const float tuck = clear * Smoothstep((82.0f - y) / 3.0f) * Smoothstep((y - 71.0f) / 4.0f) *
                                   Smoothstep(u.z * 2.0f) * (1.0f - Smoothstep((std::fabs(u.x) - 0.3f) / 0.15f));
                const float along = ReachAlong(reach, u) - tuck;
                // Along the bodice's hem; below it as from a round hem, 12.5 about her middle in 16 straight edges.
                const float half = 3.14159265f / 16.0f;
                const float off = std::fmod(a, 2.0f * half) - half;
                const float round = (11.6f + grow) * std::cos(half) / std::cos(off);
                const Vec3 onWaist = y < kDressWaist ? Vec3{round * u.x, y, round * u.z} : OnLoopAlong(corners, u);
                // Out by what a straight edge between two vertices sags inside the round.
                Vec3 onHer = Vec3{0, y, kMiddleZ} + u * (along / std::cos(3.14159265f / float(kSegments)));
                // Where it spans the gap between her thighs, drawn in toward them: at the hem no further off her
                // than kMostOff, from nothing at the crotch (kThighsApart) down, sooner behind her, where she
                // sits on it (its middle there, split between her thighs, was drawn out as she spread her knees).
                Vec3 nearest = onHer;
                float gap = 1e9f;
                for (const std::vector<Vec3>& face : section) {
                    if (face.size() < 2) continue;
                    const Vec3 q = NearestOnSegment(onHer, face[0], face[1]);
                    if (Length(q - onHer) < gap) gap = Length(q - onHer), nearest = q;
                }
                const float apart = Smoothstep((kThighsApart - y) / (u.z > 0.0f ? 4.0f : 8.0f));
                if (gap < 1e9f && gap > kMostOff) onHer = onHer + (nearest - onHer) * ((gap - kMostOff) / gap * apart);
                // On the way down from the waist's round, never inside the cut round her; at the waist on the
                // bodice's hem.
                const Vec3 p = onWaist + (onHer - onWaist) * cut;
                ring.push_back(y < kDressWaist && Dot(p - onHer, u) < 0.0f ? onHer : p);
                cutRound.push_back(onHer);
            }
            rings.push_back(ring);
            onHers.push_back(cutRound);
        }
        // Over her belly, from the bodice's fitted hem the skirt runs straight out to its ring kWaistToHips below
        // the waist, never inside the cut round her: on the way from the waist's round, it stood out from the
        // fitted hem in a pouch there; running out within 6, it folded over her groin as she sat and lay with her
        // knees up. Over her hips it goes as it did.
        size_t join = 1;
        while (join + 1 < rings.size() && heights[join] > kDressWaist - kWaistToHips) ++join;
        for (size_t r = 1; r < join; ++r)
            for (int s = 0; s <= kSegments; ++s) {
                const Vec3 was = rings[r][size_t(s)], u = Normalised(Vec3{was.x, 0, was.z});
                const float belly = Smoothstep(-u.z * 2.0f) * (1.0f - Smoothstep((std::fabs(u.x) - 0.3f) / 0.3f));
                const float t = (kDressWaist - heights[r]) / (kDressWaist - heights[join]);
                Vec3 q = rings[0][size_t(s)] + (rings[join][size_t(s)] - rings[0][size_t(s)]) * t;
                if (const Vec3 onHer = onHers[r][size_t(s)]; Dot(q - onHer, u) < 0.0f) q = onHer;
                rings[r][size_t(s)] = was + (q - was) * belly;
            }
        // The surface through the rings, its normals from its faces.
        std::vector<std::uint32_t> index;
        for (size_t r = 0; r < rings.size(); ++r)
            for (int s = 0; s <= kSegments; ++s) {
                const Vec3 p = rings[r][size_t(s)];
                const Vec3 around = rings[r][size_t((s + 1) % kSegments)] - rings[r][size_t((s + kSegments - 1) % kSegments)];
                const Vec3 down = rings[std::min(r + 1, rings.size() - 1)][size_t(s)] - rings[r > 0 ? r - 1 : 0][size_t(s)];
                Vec3 n = Normalised(Cross(around, down));
                if (Dot(n, Vec3{p.x, 0, p.z - kMiddleZ}) < 0.0f) n = n * -1.0f;
                index.push_back(m.Vertex(p, n, float(s) / float(kSegments), 0.0f, joint("Bip01Pelvis")));
            }
        for (size_t r = 0; r + 1 < rings.size(); ++r)
            for (int s = 0; s < kSegments; ++s) {
                const std::uint32_t i = index[r * (kSegments + 1) + size_t(s)], j = i + kSegments + 1;
                m.Triangle(i, j, i + 1);
                m.Triangle(i + 1, j, j + 1);
            }
        HangAsSkinUnder(m, first, SkinRoundTheHips(joint, {SkinPiece::kLeg1, SkinPiece::kLeg2}), {}, 3.0f);
        // In front, from the waist down over her lap, more and more on the thigh on its side, evenly with the
        // height; behind her and at her sides as the skin under it. Between her thighs, below the crotch, on both
        // thighs by the place across.
        const int pelvis = joint("Bip01Pelvis");
        const int thighs[2] = {joint("Bip01RThigh"), joint("Bip01LThigh")};
        m.Reweight(first, [&](Vec3 p, int& j, int& second, float& weight) {
            constexpr float kLegX = 8.5f, kLapTop = 90.0f, kLap = 14.0f, kLapOverThigh = 12.5f, kBothThighs = 77.0f;
            if (p.y > kLapTop + 0.5f) return;
            const int thigh = thighs[p.x >= 0.0f ? 1 : 0];
            const auto isThigh = [&](int b) { return b == thighs[0] || b == thighs[1]; };
            const float onSkin = (isThigh(j) ? 1.0f - weight : 0.0f) + (isThigh(second) ? weight : 0.0f);
            const float front = Smoothstep(-(p.z - kMiddleZ) / std::max(std::hypot(p.x, p.z - kMiddleZ), 1e-3f) * 2.0f);
            // Over the front of each thigh it goes over onto the thigh sooner (within kLapOverThigh of the lap's top):
            // as slowly as in the middle, the cloth over the crease of her groin stayed half on her hips and her
            // thighs' tops came out through it as she sat leaning back. In the middle, where both thighs meet, and at
            // her sides it goes over as slowly as before: sooner there, it folded between her spread knees.
            const float overThigh =
                Smoothstep((std::fabs(p.x) - 2.0f) / 4.0f) * (1.0f - Smoothstep((std::fabs(p.x) - 10.0f) / 3.0f));
            const float lap =
                std::clamp((kLapTop - p.y) / (kLap + (kLapOverThigh - kLap) * overThigh), 0.0f, 1.0f);
            if (p.y < kBothThighs && std::fabs(p.x) < kLegX) {
                j = thighs[1];
                second = thighs[0];
                weight = 1.0f - Smoothstep(0.5f + p.x / (2.0f * kLegX));
                return;
            }
            j = pelvis;
            second = thigh;
            weight = onSkin + (lap - onSkin) * front;
            // Over the outer front of each thigh, below the crease of her groin, it goes with the thigh at least
            // as far as her skin under it does: going over only as the lap does, it stayed behind as she sat with
            // her chin on her hands, and her thigh came out through it there. Higher up, toward the crease, it
            // goes over as the lap does: with the skin there, it folded at her hips as she sat.
            const float outer = Smoothstep((std::fabs(p.x) - 7.0f) / 6.0f) * Smoothstep((82.0f - p.y) / 2.5f);
            weight += std::max(onSkin - weight, 0.0f) * outer;
        });
        // A lining over her crotch, inside the front and on her hips: sitting, where the skirt's front goes
        // forward over her lap, it stays hanging before the crotch between her thighs, so that nothing shows there
        // under the skirt from the front.
        // It runs from over the crotch up before her belly, a little inside the front, as wide as the gap between
        // her thighs there: narrower, her underwear showed at its sides as she sat with her knees apart. Its top
        // goes on up under the skirt's front near the waist, which stays on her hips: ending lower, the skirt's
        // front went forward over her lap away from it and her underwear showed in a line over its top. At the
        // top it lies 0.6 inside the bodice's fitted hem, and in smaller faces than the rest: so near the skirt's
        // front, long faces of it came out over the skirt in shards as she sat.
        const float underWaist = waist.middle - waist.depth + 0.6f;
        m.Loft({{{0, 82.2f, -7.0f}, {3.3f, 0, 0}, {0, 0, 0.25f}, 8.0f},
                {{0, 85.1f, -7.9f}, {3.6f, 0, 0}, {0, 0, 0.25f}, 8.0f},
                {{0, 88.0f, -8.8f}, {3.9f, 0, 0}, {0, 0, 0.25f}, 8.0f},
                {{0, 89.75f, (-8.8f + underWaist) * 0.5f}, {4.05f, 0, 0}, {0, 0, 0.25f}, 8.0f},
                {{0, 91.5f, underWaist}, {4.2f, 0, 0}, {0, 0, 0.25f}, 8.0f}},
               pelvis, 16);
        BandsByHeight(m, 0, TankNeckline(grow), hem);
    };
}

// The cat hoodie, outer wear over the tops closed to the neck (see kOuterWear): her skin under it pushed out, as
// the shirt's is, over the trunk down to a hem that hangs over the shirt's and the bottoms' waistband and along
// the arms into long sleeves open at the wrists, vertex for vertex with that skin's bones and weights, so that it
// goes wherever she takes her arms, her bust and her waist and stays over the shirt; the hood lies on the back
// below its collar, with a cat's ears.
Shape CatHoodie() {
    return [](MeshBuilder& m, const auto& joint) {
        TopCloth(m, joint, kOuterWear);
        HoodOnBack(m, joint, 0.0f, true);
    };
}

// A flared skirt: fitted from the waistband (as high as the pants') down to the hips, where it flares out to
// its hem. The tops' hems hang over its waistband, so that no skin shows between them at the waist. This still
// variant, shown where a motion has the physics off, keeps off the skirt chains (cloth on them would set them
// swinging): below the hips it follows the thigh on its side, more toward the hem, so that it lies over her
// legs when she sits down on the floor. Its back, which the thigh turning forward would take down under her,
// stays on her hips and follows her foot a little toward the hem: her leg stretched out on the floor, her foot
// stands up from it and lifts the hem, which her hips alone would hold below the floor, up behind her. From her
// side round toward her back the thigh's share thins out, so that the cloth the thigh takes forward and the
// cloth her hips keep behind her meet over a few sections rather than folding onto each other at one.
Shape Skirt(float length, float flare, float tuck = 0.0f) {
    return [=](MeshBuilder& m, const auto& joint) {
        m.Tube({0, 100.5f, 0}, {0, 97, 0}, 11.2f, 11.8f, joint("skirt_null"), 20, 1, true);
        const size_t cloth = m.positions.size();
        const float hips = kSkirtRowY[0], hem = kSkirtTop - length;
        m.Loft(TuckedToChains(SkirtRings(kSkirtTop, kSkirtTopRadius, hem, kSkirtTopRadius + flare), tuck), joint("skirt_null"), 20, true, true);
        const int thigh[2] = {joint("Bip01RThigh"), joint("Bip01LThigh")};
        const int foot[2] = {joint("Bip01RFoot"), joint("Bip01LFoot")};
        m.Reweight(cloth, [&](Vec3 p, int& j, int& second, float& weight) {
            if (p.y >= hips || std::hypot(p.x, p.z) < 1) return;
            const int side = p.x > 0 ? 1 : 0;
            const float t = std::pow((hips - p.y) / (hips - hem), 0.7f);
            const float back = p.z / std::hypot(p.x, p.z);
            if (back > 0.5f) {
                second = foot[side];
                weight = 0.3f * t * std::clamp((back - 0.3f) / 0.4f, 0.0f, 1.0f);
                return;
            }
            second = j;
            j = thigh[side];
            weight = 1.0f - t * (1.0f - Smoothstep((back - 0.1f) / 0.4f));
        });
    };
}

// The physics variant of a skirt: below the hips it hangs on the skirt chains, which the motions lay over her
// legs, the seat and the floor; a flare wider than their cone is tucked in to it from the thighs down.
Shape SwingingSkirt(float length, float flare, float tuck) {
    return [=](MeshBuilder& m, const auto& joint) {
        Skirt(length, flare, tuck)(m, joint);
        HangOnSkirtChains(m, 0, joint);
    };
}

Shape Head(Vec3 centre, Vec3 radii) {
    return [=](MeshBuilder& m, const auto& joint) { m.Ellipsoid(centre, radii, joint("Bip01Head"), Mapping::kWrap, 12, 8); };
}

// The tank top's back panel, its picture laid as the body's is down to the hem at `bottom`.
Shape TankBack(float bottom = 100) {
    return [=](MeshBuilder& m, const auto& joint) {
        Head({0, 126, 6.0f}, {10, 9, 3})(m, joint);
        BandsByHeight(m, 0, TankNeckline(0.9f), bottom);
    };
}

// The long tank: the tank top's body on down from its hem (100) over the hot pants' waistband to a lower one,
// coming in there round her: clear of the waistband, and lying on her front, where she rests on the waistband,
// out of the floor.
constexpr float kLongTankHem = 95.0f, kLongTankRadius = 12.4f;

// Lays the lower back of a cap of hair made from vertex `first` and index `firstIndex` on closer to her head: at
// the back of the head below the ears each vertex comes `most` of its way in toward the skin under it (along
// the way out from the head's middle), less toward the crown and the ears, which it leaves as they were. There
// her hands rest when she clasps them behind her head, and a full cap round them took her wrists inside it, so
// that her hands came out through the hair. The cap's normals are taken again from its faces.
void HugTheNape(MeshBuilder& m, size_t first, size_t firstIndex, float most) {
    for (size_t v = first; v < m.positions.size(); ++v) {
        const Vec3 p = m.positions[v], d = p - kHeadMiddle;
        const Vec3 unit{d.x / kHeadRadii.x, d.y / kHeadRadii.y, d.z / kHeadRadii.z};
        const Vec3 skin = kHeadMiddle + d * (1.0f / Length(unit));
        const float share = most * Smoothstep((p.z - 2.0f) / 4.0f) * (1.0f - Smoothstep((p.y - 150.0f) / 8.0f));
        m.positions[v] = skin + (p - skin) * (1.0f - share);
    }
    m.NormalsFromFaces(first, firstIndex);
}

// The curled hair: a full cap over the crown, the back of the head and the ears, open over the face from the
// brows down. Both cuts follow the cap's own faces (its bottom a ring, the sides of the opening segments 60
// degrees either side of the front), so that its edges run straight, and everywhere it is kept it stands more
// than a unit clear of the face and off the ears, which it covers. Low at the back it lies closer to her head,
// under her hands clasped there.
Shape CurledHair() {
    return [](MeshBuilder& m, const auto& joint) {
        const size_t first = m.positions.size(), firstIndex = m.indices.size();
        m.Ellipsoid({0, 154, 1.0f}, {11.0f, 12.0f, 11.2f}, joint("Bip01Head"), Mapping::kWrap, 24, 16, [](Vec3 c) {
            const float around = std::fabs(std::atan2(c.x, 1.0f - c.z)) * 180.0f / 3.14159265f;
            return c.y > 147.5f && !(c.y < 158.0f && around < 60.0f);
        });
        HugTheNape(m, first, firstIndex, 0.6f);
    };
}

// Its front hair: a row of curls along the cap's edge above the brows, half out of it.
Shape CurledFringe() {
    return [](MeshBuilder& m, const auto& joint) {
        for (int k = -2; k <= 2; ++k) {
            const float x = 2.9f * float(k);
            const float z = -9.3f + 0.058f * x * x;  // round the forehead, as the cap's edge runs
            m.Ellipsoid({x, 158.6f + 0.03f * x * x, z}, {1.9f, 1.5f, 1.1f}, joint("Bip01Head"), Mapping::kWrap, 10, 6);
        }
    };
}

// Glasses: two rims before the eyes, the bridge between them and the temples back to the ears, all of thin
// tubes, so that the eyes show through them.
Shape Glasses() {
    return [](MeshBuilder& m, const auto& joint) {
        const int head = joint("Bip01Head");
        constexpr int kSteps = 12;
        constexpr float kWire = 0.3f, kFront = -10.0f;
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            const auto rim = [&](int k) {
                const float a = 6.2831853f * float(k) / float(kSteps);
                return Vec3{3.4f * s + 2.5f * std::cos(a), 152.6f + 2.2f * std::sin(a), kFront};
            };
            for (int k = 0; k < kSteps; ++k) m.Tube(rim(k), rim(k + 1), kWire, kWire, head, 6);
            m.Tube({5.9f * s, 153.0f, kFront}, {8.6f * s, 153.6f, -2.0f}, kWire, kWire, head, 6);
        }
        m.Tube({-0.9f, 153.4f, kFront}, {0.9f, 153.4f, kFront}, kWire, kWire, head, 6);
    };
}

// Pants from the waistband down over the hips and the crotch into their legs: short pants to the hem, long pants
// as far and their leg sections on from there (see the wardrobe). Each side is one sheet round its half of the
// body: at the waist a half ring round the trunk, lower a ring whose outer side follows the line of the hip down
// to the thigh, whose front and back follow the belly and the seat, and whose inner side is cut flat where the two
// halves meet in the middle, down to the crotch; below it the ring rounds off into the pant leg round the thigh,
// clear of its partner. The faces of the cut are left out, so that the halves close over the body in one surface
// with a seam down the middle. Everywhere they stand a fifth to a third of the body's size clear of the hip piece,
// the trunk and the thighs under them.
//
// A row of the profile: the height, the centre of the half's ring (its distance from the middle and its
// depth), the reach of the ring outward, inward, forward and back from there, and how square its inner
// side is (2 round, more squarer), which keeps the front and the back full right to the seam.
struct PantsRow {
    float y, centre, depth, outward, inward, forward, back, square;
};
constexpr PantsRow kPants[] = {
    {100.5f, 0.0f, 0.0f, 11.2f, 11.2f, 11.2f, 11.2f, 2.0f},  // the waistband, round
    {95.0f, 0.0f, 0.0f, 11.9f, 11.9f, 11.9f, 11.9f, 2.0f},
    {92.0f, 0.5f, 0.0f, 12.6f, 30.0f, 12.0f, 12.0f, 2.0f},  // below the trunk
    {89.0f, 2.0f, 0.3f, 13.2f, 30.0f, 10.9f, 11.2f, 2.0f},
    {86.0f, 3.5f, 0.4f, 12.9f, 30.0f, 10.4f, 10.8f, 2.0f},  // over the thighs' tops
    // Under the seat the back lies closer to her than the belly's front: further out, it went into the box she
    // sits on.
    {83.0f, 6.5f, 0.4f, 9.8f, 14.0f, 9.0f, 8.6f, 4.0f},
    {80.5f, 8.2f, 0.2f, 8.0f, 8.6f, 7.9f, 7.4f, 6.0f},  // the crotch closes below
    // The pant leg round the thigh's own section, least clear of it on the inner side and underneath: further
    // out it flared over the seat she sits on, and the hip piece showed up the leg between her thighs.
    {79.5f, 8.5f, 0.0f, 7.6f, 7.1f, 7.8f, 7.6f, 2.0f},
    {77.0f, 8.5f, 0.0f, 7.4f, 6.8f, 7.6f, 7.2f, 2.0f},  // the hem
};
constexpr int kPantsSegments = 24;
constexpr float kPantsOverlap = 0.2f;
// The waistband's front comes this much fuller over her belly, within 30 degrees of its middle and most down the
// middle, on the rings above the profile's row below the waistband (kPants[1]), fading out toward that row: round
// there, lying on her back, the front middle of the hem of a shirt hanging from her bust, which her pelvis carries
// as it carries the waistband, stood 2.04 off it. The hem itself stays where it hangs: lying on her front it is
// what rests on the floor, and with a skirt its belt runs under it. The profile (and with it the skirt's belt, cut
// round it) is left as it is.
constexpr float kWaistbandFront = 0.15f;
// A point of a ring that falls short of the middle's cut by less than this lies on it (see PantsPoint).
constexpr float kPantsSnap = 0.8f;

// Between the crotch's foot and the leg's first ring, a ring halfway between them: her skin turns from the seam,
// which the pelvis alone carries, to the thigh over two bands, and so does the cloth. Straight from the seam to the
// thigh's ring, one band turned through the whole of the thigh's swing as she sat and folded along its diagonals.
// Over the crotch the gusset goes with the leg's ring below it by this much, with the seam above it by the rest: hung
// on the mean of the two, it turned as much with the seam as with the thigh, and as her thighs swung up to sit or
// she lay on her side, its middle at the front turned over onto the leg's band below it.
constexpr float kPantsGusset = 80.0f, kPantsGussetOnThigh = 0.53f;

PantsRow PantsAt(float y) {
    const size_t n = std::size(kPants);
    size_t k = 1;
    while (k + 1 < n && kPants[k].y > y) ++k;
    const PantsRow& a = kPants[k - 1];
    const PantsRow& b = kPants[k];
    const float t = std::clamp((a.y - y) / (a.y - b.y), 0.0f, 1.0f);
    const auto mix = [t](float u, float v) { return u + (v - u) * t; };
    return {y, mix(a.centre, b.centre), mix(a.depth, b.depth), mix(a.outward, b.outward), mix(a.inward, b.inward),
            mix(a.forward, b.forward), mix(a.back, b.back), mix(a.square, b.square)};
}

// The heights of the sheet's rings: every row of the profile, and between them rings at most 2.6 apart.
std::vector<float> PantsHeights() {
    std::vector<float> heights;
    for (size_t k = 0; k + 1 < std::size(kPants); ++k) {
        const float top = kPants[k].y, drop = top - kPants[k + 1].y;
        const int steps = std::max(1, int(std::ceil(drop / 2.6f)));
        for (int i = 0; i < steps; ++i) heights.push_back(top - drop * float(i) / float(steps));
        if (top > kPantsGusset && kPants[k + 1].y < kPantsGusset) heights.push_back(kPantsGusset);
    }
    heights.push_back(kPants[std::size(kPants) - 1].y);
    return heights;
}

// A point of one side's ring (`side` +1 left, -1 right) at the angle `a` round the ring's centre, 0 outward
// and a quarter turn forward, and the way the ring faces there (level, its outward normal in x and z).
struct RingPoint {
    Vec3 position, facing;
};
RingPoint PantsPoint(const PantsRow& r, float side, float a) {
    const float c = std::cos(a), s = std::sin(a);
    const bool outer = c >= 0, front = s >= 0;
    const float reachX = outer ? r.outward : r.inward, reachZ = front ? r.forward : r.back;
    const float power = outer ? 2.0f : r.square;
    // A superellipse quadrant: |x / reachX|^power + |z / reachZ|^power = 1.
    const float ux = std::pow(std::fabs(c), 2.0f / power), uz = std::pow(std::fabs(s), 2.0f / power);
    float x = r.centre + (outer ? 1.0f : -1.0f) * reachX * ux;
    const float z = r.depth + (front ? -1.0f : 1.0f) * reachZ * uz;
    Vec3 facing{(outer ? 1.0f : -1.0f) * std::pow(ux, power - 1.0f) / reachX, 0,
                (front ? -1.0f : 1.0f) * std::pow(uz, power - 1.0f) / reachZ};
    // Past the middle the ring is cut flat, a little over it, so that the halves overlap along the seam and no
    // line of pixels opens between them there; a point of the cut faces as both halves do. A point that falls
    // just short of the cut (the middle of the waistband's front and back, the crotch's ring where the legs
    // part) lies on it too: between it and its neighbours on the cut a sliver of a face stood along the seam,
    // all but in its plane, and folded onto the faces beside it as her thighs swung up.
    if (x < kPantsSnap - kPantsOverlap) {
        x = -kPantsOverlap;
        facing.x = 0;
    }
    return {{x * side, r.y, z}, {facing.x * side, 0, facing.z}};
}

// Over the crotch's foot, on their inner side, the rings are cut round her skin rather than by the profile: round
// the half of her section on their side (there her thigh), this far off it, a little closer behind her, where she
// sits on it, and closest on the inner side of the thigh, between her legs. Cut by the profile, the crotch closed
// in a level ring across the whole gap between her thighs, well below her own crotch: carried by the pelvis down
// the middle and by the thighs beside it, that web was drawn out into spikes and folded as her thighs swung up to
// sit. From kPantsCutTop down to kPantsCutFull the inner side goes over from the profile's to the cut round her;
// the outer side, the front and the seat keep the profile's, which is also what she lies on (the poses put her on
// the floor by it).
constexpr float kPantsCutTop = 83.0f, kPantsCutFull = 81.0f;
constexpr float kPantsClear = 1.3f, kPantsClearBehind = 0.7f, kPantsClearInside = 0.8f;
constexpr int kPantsNormals = 120;
// Her crotch seam, the skin's middle between her legs from her belly to her seat (the hips' branching row dipping to
// the seam through the crotch): (depth, height). On the crotch's foot (the profile's row at 80.5) the ring closes
// over the middle on its inner side and runs along the seam this far below it, where the seam is higher than the
// row: the cloth's seam lies under hers, as the pelvis carries both, and the gusset across the gap is short.
constexpr float kCrotchSeam[][2] = {{-8.6f, 84.3f}, {-4.5f, 82.6f}, {0.4f, 81.5f}, {5.0f, 82.5f}, {8.6f, 84.3f}};
constexpr float kPantsUnder = 0.8f;
// Where the thigh's share is evened out down the sheet (see PantsSheet): below kPantsEvenTop, above
// kPantsEvenFoot (in front of kPantsEvenFrontZ down to kPantsEvenFootFront, the crotch's foot's front), in front of
// kPantsEvenBackZ and further than kPantsEvenMiddle from the middle.
constexpr float kPantsEvenTop = 90.0f, kPantsEvenFoot = 81.0f, kPantsEvenFootFront = 80.0f, kPantsEvenFrontZ = -4.0f;
constexpr float kPantsEvenBackZ = 1.0f, kPantsEvenMiddle = 1.0f;
constexpr int kPantsEvenRounds = 24;
float CrotchSeamAt(float z) {
    const size_t n = std::size(kCrotchSeam);
    if (z <= kCrotchSeam[0][0]) return kCrotchSeam[0][1];
    for (size_t k = 1; k < n; ++k)
        if (z <= kCrotchSeam[k][0]) {
            const float t = (z - kCrotchSeam[k - 1][0]) / (kCrotchSeam[k][0] - kCrotchSeam[k - 1][0]);
            return kCrotchSeam[k - 1][1] + (kCrotchSeam[k][1] - kCrotchSeam[k - 1][1]) * t;
        }
    return kCrotchSeam[n - 1][1];
}

// How far the half of her section at `y` on `side` (+1 left, -1 right) reaches along each of kPantsNormals level
// directions from `centre`, the cloth's clearance beyond it; empty where the skin has no section.
std::vector<float> PantsReach(const MeshBuilder& skin, float y, float side, Vec3 centre) {
    std::vector<Vec3> points;
    for (const std::vector<Vec3>& crossing : SectionAt(skin, y)) {
        for (const Vec3& c : crossing)
            if (c.x * side >= 0.0f) points.push_back(c);
        // Where the section crosses the middle, the point on it: the half ends there.
        if (crossing.size() == 2 && crossing[0].x * crossing[1].x < 0.0f) {
            const Vec3 a = crossing[0], b = crossing[1];
            points.push_back(a + (b - a) * (a.x / (a.x - b.x)));
        }
    }
    if (points.empty()) return {};
    std::vector<float> reach(kPantsNormals);
    for (int k = 0; k < kPantsNormals; ++k) {
        const Vec3 n = LevelDirection(k, kPantsNormals);
        float most = -1e9f;
        for (const Vec3& p : points) most = std::max(most, Dot(p - centre, n));
        const float behind = Smoothstep(n.z * 2.0f), inside = Smoothstep(-n.x * side * 3.0f - 1.5f);
        float clear = kPantsClear + (kPantsClearBehind - kPantsClear) * behind;
        // Between her thighs, below her crotch.
        clear += (kPantsClearInside - clear) * inside * Smoothstep((82.0f - y) / 1.5f);
        reach[size_t(k)] = most + clear;
    }
    return reach;
}

// The sheet of the pants between two heights, both sides.
Shape PantsSheet(float top, float bottom) {
    return [=](MeshBuilder& m, const auto& joint) {
        const MeshBuilder skin = SkinRoundTheHips(joint, {SkinPiece::kLeg1});
        const std::vector<float> heights = PantsHeights();
        // The ring's point at a height and angle: the profile's, on its inner side going over below kPantsCutTop into
        // the cut round her section, and on the middle's cut where it falls short of it (see PantsPoint).
        std::map<std::pair<float, int>, std::vector<float>> reaches;
        const auto laid = [&](float y, float sd, float a) {
            const PantsRow r = PantsAt(y);
            RingPoint p = PantsPoint(r, sd, a);
            p.position.z -= kWaistbandFront * Smoothstep((std::sin(a) - 0.866f) / 0.134f) * Smoothstep((y - kPants[1].y) / 3.0f);
            const float cut = Smoothstep((kPantsCutTop - y) / (kPantsCutTop - kPantsCutFull)) * Smoothstep(0.5f - 1.5f * std::cos(a));
            if (cut <= 0.0f) return p;
            const Vec3 centre{r.centre * sd, y, r.depth};
            auto found = reaches.find({y, int(sd)});
            if (found == reaches.end()) found = reaches.emplace(std::make_pair(y, int(sd)), PantsReach(skin, y, sd, centre)).first;
            const std::vector<float>& reach = found->second;
            if (reach.empty()) return p;
            const Vec3 u{std::cos(a) * sd, 0, -std::sin(a)};
            Vec3 facing = u;
            const float along = ReachAlong(reach, u, &facing);
            Vec3 at = p.position + (centre + u * along - p.position) * cut;
            Vec3 n = Normalised(p.facing) + (facing - Normalised(p.facing)) * cut;
            // The crotch's foot closes over the middle on its inner side, below her seam.
            const bool crotch = y < kPants[6].y + 0.01f && y > kPants[7].y + 0.01f && std::cos(a) < -0.5f;
            if (at.x * sd < kPantsSnap - kPantsOverlap || crotch) {
                at.x = -kPantsOverlap * sd;
                n.x = 0;
            }
            if (crotch) at.y = std::max(at.y, CrotchSeamAt(at.z) - kPantsUnder);
            return RingPoint{at, n};
        };
        // The gusset's ring: over the crotch, where the foot's ring runs along the seam, halfway between it and the
        // leg's first ring below; elsewhere on the foot's ring, its faces there without an area.
        const auto point = [&](float y, float sd, float a) {
            if (std::fabs(y - kPantsGusset) > 0.01f) return laid(y, sd, a);
            const RingPoint above = laid(kPants[6].y, sd, a), below = laid(kPants[7].y, sd, a);
            if (std::fabs(above.position.x) > kPantsOverlap + 1e-3f) return above;
            return RingPoint{(above.position + below.position) * 0.5f, (above.facing + below.facing) * 0.5f};
        };
        const int pelvis = joint("Bip01Pelvis");
        // The whole sheet, both sides, every ring from the waistband to the hem, is laid and hung at once, so
        // that the part between `top` and `bottom` hangs as it does in the whole sheet.
        MeshBuilder sheet;
        constexpr int kAround = kPantsSegments + 1;
        const int rings = int(heights.size());
        for (int side = -1; side <= 1; side += 2) {
            const float sd = float(side);
            for (size_t h = 0; h < heights.size(); ++h) {
                const float y = heights[h];
                // The slope of the sheet from the rings above and below gives the normal its tilt.
                const float up = h > 0 ? heights[h - 1] : y, down = h + 1 < heights.size() ? heights[h + 1] : y;
                for (int k = 0; k <= kPantsSegments; ++k) {
                    const float a = 6.2831853f * float(k) / float(kPantsSegments);
                    const RingPoint p = point(y, sd, a);
                    const Vec3 above = point(up, sd, a).position;
                    const Vec3 below = point(down, sd, a).position;
                    const Vec3 slope = (above - below) * (1.0f / std::max(0.01f, up - down));
                    Vec3 n = p.facing;
                    n.y = -(n.x * slope.x + n.z * slope.z);
                    sheet.positions.push_back(p.position);
                    sheet.normals.push_back(Normalised(n));
                    sheet.uvs.push_back(float(k) / float(kPantsSegments));
                    sheet.uvs.push_back((kPants[0].y - y) / (kPants[0].y - kPants[std::size(kPants) - 1].y));
                    sheet.joints.push_back(pelvis);
                }
            }
        }
        // The sheet hangs as her skin under it does (the trunk round the waistband, the hip piece, the thighs'
        // tops): a thigh swung up takes the pants' front with it as it takes the skin of her crease, and the
        // sheet stays over her however she bends. The skin under a point is found nearest with heights counted
        // thrice: over the crease, where the cloth stands well off her belly, the plain nearest skin was the
        // thigh's top below it, and the cloth, hanging more on the thigh than the skin under it, cut into her
        // crease as she sat.
        HangAsSkinUnder(sheet, 0, skin, {}, 3.0f);
        // Down the middle, where the halves meet over the crotch seam that the pelvis alone carries, the cloth
        // leaves the thighs as the skin beside the seam does, so that a thigh swung up does not draw the cloth
        // over the seam into her. Over the belly, above the thighs' joints, the cloth stands further out in front
        // of them than the skin under it and would swing back into her as far again: it follows them half as much.
        const auto thigh = [&](int j) { return j == joint("Bip01LThigh") || j == joint("Bip01RThigh"); };
        for (size_t v = 0; v < sheet.positions.size(); ++v) {
            const Vec3 p = sheet.positions[v];
            const float keep = Smoothstep(std::fabs(p.x) / 3.0f) * (1.0f - 0.5f * Smoothstep((p.y - 85.0f) / 4.0f) * Smoothstep(-p.z / 4.0f));
            if (sheet.joints[v] == pelvis && thigh(sheet.joints2[v])) sheet.blend[v] *= keep;
            else if (thigh(sheet.joints[v]) && sheet.joints2[v] == pelvis) sheet.blend[v] = 1.0f - (1.0f - sheet.blend[v]) * keep;
        }
        // Over the front of her groin the thigh's share goes evenly down each line of the sheet from the belly to
        // the crotch's foot (kPantsEvenRounds rounds, each vertex taking the mean of itself, counted twice, and its
        // neighbours above and below). Hung as the skin nearest under each ring, the rings there took the thigh's
        // share in steps, most between two rings: as her thighs swung up to sit or to lie with her knees drawn up,
        // the cloth, further out than the skin on the inside of that bend, turned over in one band and folded
        // flat onto the next, where her skin turns over three. Left as hung: the middle, which the pelvis alone
        // carries, the inner side between her thighs, cut close round them (spread there, her thighs came out
        // through the cloth), and the waistband above the crease.
        const int thighOf[2] = {joint("Bip01RThigh"), joint("Bip01LThigh")};
        const auto sideOf = [](Vec3 p) { return p.x > 0.0f ? 1 : 0; };
        const auto even = [](Vec3 p) {
            const bool overCrease = p.y > kPantsEvenFoot || (p.y > kPantsEvenFootFront && p.z < kPantsEvenFrontZ);
            return p.y < kPantsEvenTop && overCrease && p.z < kPantsEvenBackZ && std::fabs(p.x) > kPantsEvenMiddle;
        };
        // The thigh's share of each vertex hung on the pelvis and its side's thigh alone; -1 for any other.
        std::vector<float> share(sheet.positions.size(), -1.0f);
        for (size_t v = 0; v < sheet.positions.size(); ++v) {
            const int a = sheet.joints[v], b = sheet.joints2[v], leg = thighOf[sideOf(sheet.positions[v])];
            const float w = sheet.blend[v];
            if (a == pelvis && (b == leg || w <= 0.0f)) share[v] = b == leg ? w : 0.0f;
            else if (a == leg && (b == pelvis || w <= 0.0f)) share[v] = b == pelvis ? 1.0f - w : 1.0f;
        }
        // A vertex of the gusset's ring laid on the foot's ring above it (its twin) hangs as that one does.
        std::vector<size_t> twin(sheet.positions.size(), SIZE_MAX);
        for (size_t v = 0; v < sheet.positions.size(); ++v) {
            const size_t h = v / size_t(kAround) % size_t(rings);
            if (h == 0 || std::fabs(heights[h] - kPantsGusset) > 0.01f) continue;
            const Vec3 d = sheet.positions[v] - sheet.positions[v - size_t(kAround)];
            if (Dot(d, d) < 1e-8f) twin[v] = v - size_t(kAround);
        }
        for (int round = 0; round < kPantsEvenRounds; ++round) {
            std::vector<float> next = share;
            for (int h = 1; h + 1 < rings; ++h)
                for (int k = 0; k < 2 * kAround; ++k) {
                    const size_t v = size_t(((k / kAround) * rings + h) * kAround + k % kAround);
                    if (share[v] < 0.0f || !even(sheet.positions[v]) || twin[v] != SIZE_MAX) continue;
                    size_t up = v - size_t(kAround), down = v + size_t(kAround);
                    if (twin[up] != SIZE_MAX) up = twin[up];
                    if (twin[down] == v && h + 2 < rings) down += size_t(kAround);
                    const float above = share[up], below = share[down];
                    next[v] = (2.0f * share[v] + (above >= 0.0f ? above : share[v]) + (below >= 0.0f ? below : share[v])) / 4.0f;
                }
            share = std::move(next);
        }
        for (size_t v = 0; v < sheet.positions.size(); ++v)
            if (share[v] >= 0.0f && even(sheet.positions[v])) {
                sheet.joints[v] = pelvis;
                sheet.joints2[v] = thighOf[sideOf(sheet.positions[v])];
                sheet.blend[v] = share[v];
            }
        // The gusset over the crotch takes the thigh's shares of the seam above it and of the leg's ring below it, a
        // little more of the ring's (kPantsGussetOnThigh), as her skin beside the seam does.
        for (int h = 1; h + 1 < rings; ++h) {
            if (std::fabs(heights[size_t(h)] - kPantsGusset) > 0.01f) continue;
            for (int k = 0; k < 2 * kAround; ++k) {
                const size_t v = size_t(((k / kAround) * rings + h) * kAround + k % kAround);
                if (twin[v] != SIZE_MAX) continue;
                const size_t up = v - size_t(kAround), down = v + size_t(kAround);
                const int leg = thighOf[sideOf(sheet.positions[v])];
                sheet.joints[v] = pelvis;
                sheet.joints2[v] = leg;
                sheet.blend[v] =
                    (1.0f - kPantsGussetOnThigh) * Share(sheet, up, {leg}) + kPantsGussetOnThigh * Share(sheet, down, {leg});
            }
        }
        for (size_t v = 0; v < sheet.positions.size(); ++v)
            if (twin[v] != SIZE_MAX) {
                sheet.joints[v] = sheet.joints[twin[v]];
                sheet.joints2[v] = sheet.joints2[twin[v]];
                sheet.blend[v] = sheet.blend[twin[v]];
            }
        // The rings between `top` and `bottom`; the faces of the cut itself are left out, and a vertex of the
        // gusset's ring laid on the foot's ring is that ring's vertex (the faces between them have none).
        const size_t first = m.positions.size();
        m.joints2.resize(first, 0);
        m.blend.resize(first, 0.0f);
        for (int side = -1; side <= 1; side += 2) {
            const float sd = float(side);
            std::vector<std::uint32_t> at;  // the vertex of each ring point kept, row by row
            std::map<size_t, std::uint32_t> laidAt;
            for (int h = 0; h < rings; ++h) {
                if (heights[size_t(h)] > top + 0.01f || heights[size_t(h)] < bottom - 0.01f) continue;
                for (int k = 0; k < kAround; ++k) {
                    const size_t v = size_t(((side + 1) / 2 * rings + h) * kAround + k);
                    if (const auto on = laidAt.find(twin[v]); twin[v] != SIZE_MAX && on != laidAt.end()) {
                        at.push_back(on->second);
                        continue;
                    }
                    laidAt[v] = std::uint32_t(m.positions.size());
                    at.push_back(std::uint32_t(m.positions.size()));
                    m.positions.push_back(sheet.positions[v]);
                    m.normals.push_back(sheet.normals[v]);
                    m.uvs.insert(m.uvs.end(), {sheet.uvs[2 * v], sheet.uvs[2 * v + 1]});
                    m.joints.push_back(sheet.joints[v]);
                    m.joints2.push_back(sheet.joints2[v]);
                    m.blend.push_back(sheet.blend[v]);
                }
            }
            const auto off = [=](Vec3 c) { return c.x * sd > 1e-3f - kPantsOverlap; };
            const auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                if (a != b && b != c && a != c) m.Triangle(a, b, c, off);
            };
            const int rows = int(at.size()) / kAround;
            for (int r = 0; r + 1 < rows; ++r)
                for (int k = 0; k < kPantsSegments; ++k) {
                    const size_t i = size_t(r * kAround + k), j = i + size_t(kAround);
                    face(at[i], at[j], at[i + 1]);
                    face(at[i + 1], at[j], at[j + 1]);
                }
        }
    };
}

// A belt round the bottoms' waistband below the hem of the tops, lower in front than behind her, where it runs on
// up under the hem: its section follows the waistband's, clear of it by more at her sides than over her belly and
// her back (a round belt as wide as at her sides stood out behind her into the floor when she lay on her
// back, and took her wrists inside it when she put her hands on her hips; lying on her front, its front went into
// the floor), in short faces, so that the waistband's faces, drawn in the order of their centres' depth, stay
// behind it. It hangs as her skin under it does, as the waistband.
Shape Waist() {
    return [](MeshBuilder& m, const auto& joint) {
        constexpr float kTop = 98.0f, kBottom = 94.5f, kRise = 1.0f, kSide = 1.5f, kFront = 0.7f, kBack = 0.5f;
        constexpr int kRows = 6;
        std::vector<MeshBuilder::Ring> rings;
        for (int r = 0; r <= kRows; ++r) {
            const float y = kTop + kRise + (kBottom - kTop) * float(r) / float(kRows);
            const PantsRow band = PantsAt(y);
            const float front = band.forward + kFront, back = band.back + kBack;
            rings.push_back({{0, y, band.depth + 0.5f * (back - front)}, {band.centre + band.outward + kSide, 0, 0},
                             {0, kRise, 0.5f * (front + back)}});
        }
        const size_t first = m.positions.size();
        m.Loft(rings, joint("Bip01Pelvis"), 72, true, true);
        HangAsSkinUnder(m, first, SkinRoundTheHips(joint), {}, 3.0f);
    };
}

const std::vector<PartRow>& Wardrobe() {
    static const std::vector<PartRow> rows = {
        // Hair: the curled variant brings its own front hair (below).
        {"hair_curl", {150, 95, 50}, {60, 40, 30}, {{"hair_curl", "hair_curl", CurledHair()}}},
        {"hair_front_curl", {150, 95, 50}, {60, 40, 30}, {{"hair_front_curl", "hair_front_curl", CurledFringe()}}},
        // Outer wear: any jacket hides the back of the tops; the cat hoodie does not.
        {"out_jacket", {60, 70, 90}, {150, 120, 80}, {{"out_jacket", "out_jacket", OpenJacket()}}},
        {"out_neko", {240, 200, 220}, {90, 90, 90}, {{"out_neko", "out_neko", CatHoodie()}}},
        // Sleeveless tops with a back panel; the hem flares a little over the waistband of the bottoms. The
        // tank top (and the tops cut from it) and the long tank, its hem lower over the waistband, on broad
        // straps, the camisole on thin ones, the tube top on none.
        {"in_tank",
         {250, 250, 240},
         {30, 30, 40},
         {{"in_tank", "in_tank", Torso(0.9f, 100, 1.2f)}, {"in_tank", "in_tank_back", TankBack()}},
         {7.5f, 3.2f}},
        {"in_tops07",
         kWardrobeColours,
         kWardrobeColours,
         {{"in_tops07", "in_tops07", Torso(0.9f, 100, 1.2f)}, {"in_tops07", "in_tops07_back", TankBack()}},
         {7.0f, 0.9f}},
        {"in_tops13", kWardrobeColours, kWardrobeColours, {{"in_tops13", "in_tops13", Torso(0.9f, 100, 1.2f)}, {"in_tops13", "in_tops13_back", TankBack()}}},
        {"in_tops16",
         kWardrobeColours,
         kWardrobeColours,
         {{"in_tops16", "in_tops16", Torso(0.9f, 100, 1.2f, kLongTankHem, kLongTankRadius)},
          {"in_tops16", "in_tops16_back", TankBack(kLongTankHem)}},
         {7.5f, 3.2f}},
        // Bottoms: a skirt with a physically simulated and a still variant, long pants, hot pants. The pants hide
        // the leg sections under them and carry that skin themselves ("_body"), so that it meets the hip piece
        // and the legs below their hems ring to ring. Both pants
        // are cut the same from the waistband to the hem of the hot pants; below it the legs of long pants go
        // on in sections, each starting a little inside the one above it, so that no line of pixels opens
        // between them. The third section runs down to the ankle, so that long boots, which hide it, leave
        // nothing of the pant leg inside their shafts.
        {"bo_flare", {200, 60, 120}, {250, 210, 60}, {{"bo_flare", "bo_flare", Skirt(30, 9)}, {"bo_flare_physx", "bo_flare_physx", SwingingSkirt(kFlaredSkirtLength, kFlaredSkirtFlare, kFlareTuck)}}},
        {"bo_pantslong",
         {40, 50, 110},
         {120, 110, 90},
         {{"bo_pantslong", "bo_pantslong1", PantsSheet(86, 77)},
          {"bo_pantslong", "bo_pantslong1", Legs(77.5f, 67, 7.5f, 6.9f, true)},
          {"bo_pantslong", "bo_pantslong2", Legs(67.8f, 49, 6.8f, 5.75f, true)},
          {"bo_pantslong", "bo_pantslong3", Legs(49.8f, 28, 5.65f, 4.75f, true, true, true)},
          {"bo_pantslong", "bo_pantslong3", Legs(28.4f, 9, 4.65f, 3.8f, true, true, true)},
          {"bo_pantslong", "bo_pantslong_waist", PantsSheet(100.5f, 86)},
          {"bo_pantslong", "bo_pantslong_body",
           SkinOf({SkinPiece::kLeg1, SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4})},
          // Over the skin of her calves and ankles, which the third section's front lies close over, a copy of it
          // in the pants' colour, made after it and so drawn over it, as in the long boots: where a sliver of the
          // shin comes through the front, it shows the pants.
          {"bo_pantslong", "bo_pantslong3", SkinOf({SkinPiece::kLeg3, SkinPiece::kLeg4})}}},
        {"bo_pantshot",
         {90, 140, 200},
         {20, 20, 20},
         {{"bo_pantshot", "bo_pantshot", PantsSheet(86, 77)},
          {"bo_pantshot", "bo_pantshot_waist", PantsSheet(100.5f, 86)},
          {"bo_pantshot", "bo_pantshot_body", SkinOf({SkinPiece::kLeg1})}}},
        // Leggings: the plain cut and the one for high heels (the same shape: the dressing rules show one of them).
        {"leg_tights", {30, 25, 35}, {200, 190, 180}, {{"leg_tights", "leg_tights", Tights()}, {"leg_tights_highheel", "leg_tights_highheel", Tights()}}},
        // Bare legs, the first entry of the leg wear and the shoes: a skin over the calves that takes the body's
        // picture (its material is named for it) and lies on the limb as its own faces do.
        {"leg_skin", {250, 218, 196}, {250, 218, 196}, {{"leg_skin", "leg_skin", SkinOf({SkinPiece::kLeg3, SkinPiece::kLeg4})}}},
        // Shoes: pumps with high heels, long boots over the calves up to the knees, where the knee's section of
        // long pants ends over their tops (the dressing rules hide the calf's).
        {"foot_pumps", {180, 20, 40}, {240, 240, 240}, {{"foot_pumps_highheel", "foot_pumps", Feet(0)}}},
        {"foot_longboots", {70, 45, 30}, {15, 15, 15}, {{"foot_longboots", "foot_longboots", Feet(49.5f)}}},
        // An extra costume that replaces much of the outfit: own legs and gloved hands (the stockings open at the
        // ankles, where her bare feet come out; her hands' skin inside the gloves, which hide hers, closes her
        // skin at the wrists), and it limits the skin tan. The dress's body stands as close round her as the tank
        // top's: wider, its armholes folded as she moved her arms.
        {"ex_velo",
         {250, 250, 255},
         {255, 170, 200},
         {{"ex_velo", "ex_velo", Dress(0.9f, 70, 1.8f)},
          {"ex_velo_leg", "ex_velo_leg_body", SkinOf({SkinPiece::kLeg1, SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4})},
          {"ex_velo_leg", "ex_velo_leg", Stockings(0.5f)}, {"ex_velo_hand", "ex_velo_hand", Gloves(0.6f)},
          {"ex_velo_hand", "ex_velo_hand_body", GlovedHands()}}},
        // Accessories, one per kind; the gloves replace the hands, whose skin they carry inside.
        {"acs_head_ribbon", {230, 40, 60}, {40, 110, 230}, {{"acs_head_ribbon", "acs_head_ribbon", Head({0, 165, 2}, {6, 2.2f, 2.5f})}}},
        {"acs_face_glasses", {20, 20, 20}, {190, 150, 60}, {{"acs_face_glasses", "acs_face_glasses", Glasses()}}},
        {"acs_neck_choker", {10, 10, 10}, {200, 30, 30}, {{"acs_neck_choker", "acs_neck_choker", [](MeshBuilder& m, const auto& joint) {
              m.Tube({0, 140, 0}, {0, 142, 0}, 4.1f, 4.1f, joint("Bip01Neck"));
          }}}},
        {"acs_arm_glove", {250, 250, 250}, {120, 60, 160}, {{"acs_arm_glove", "acs_arm_glove", Gloves(0.7f)}, {"acs_arm_glove", "acs_arm_glove_body", GlovedHands()}}},
        // The belt's material is not named for the body: such materials take the body's picture.
        {"acs_body_belt", {100, 60, 30}, {210, 180, 80}, {{"acs_body_belt", "acs_belt", Waist()}}},
    };
    return rows;
}

// The part model of a row; `body` is her base model, on whose skin straps are laid (none: along the straps'
// own line, see ShoulderStraps).
ModelDesc PartModel(const PartRow& row, const std::vector<Bone>& skeleton, const std::function<int(const char*)>& joint,
                    const ModelDesc* body = nullptr) {
    ModelDesc desc;
    desc.bones = skeleton;
    const std::string texture = kLumira + "coordinate/" + row.key + "/" + row.key + "_00a.png";
    for (const Piece& piece : row.pieces) {
        int material = -1;
        for (size_t i = 0; i < desc.materials.size(); ++i)
            if (desc.materials[i].name == piece.material) material = int(i);
        if (material < 0) {
            MaterialDesc m;
            m.name = piece.material;
            m.texture = texture;
            desc.materials.push_back(m);
            material = int(desc.materials.size()) - 1;
        }
        ObjectDesc* object = nullptr;
        for (ObjectDesc& o : desc.objects)
            if (o.name == piece.object) object = &o;
        if (!object) {
            desc.objects.push_back({piece.object, {}});
            object = &desc.objects.back();
        }
        PrimitiveDesc primitive;
        piece.shape(primitive.mesh, joint);
        primitive.material = material;
        object->primitives.push_back(std::move(primitive));
    }
    if (row.straps.width > 0.0f) {
        std::vector<const MeshBuilder*> skin;
        if (body)
            for (const ObjectDesc& object : body->objects)
                for (const PrimitiveDesc& p : object.primitives) skin.push_back(&p.mesh);
        PrimitiveDesc straps;
        ShoulderStraps(straps.mesh, joint, skin, 0.9f, row.straps.apart, row.straps.width);
        desc.objects.front().primitives.push_back(std::move(straps));
    }
    return desc;
}

// The pieces of the body that garments hide: the hip (its picture is chosen at each rebuild), the hands, and
// the legs in four sections: "leg1" the thigh's top that hot pants cover, "leg2" the rest of the thigh, "leg3"
// the calf, "leg4" the ankle (the sections pants of each length hide). The hip and the thighs' tops stand well
// inside the pants over them (a unit and more), so that the depth test never lets them through.
ModelDesc Limbs(const std::vector<Bone>& skeleton, const std::function<int(const char*)>& joint) {
    ModelDesc desc;
    desc.bones = skeleton;
    for (const char* name : {"body_hip", "hand", "leg1", "leg2", "leg3", "leg4"}) {
        MaterialDesc m;
        m.name = name;
        m.texture = kLumira + (std::string(name) == "body_hip" ? "coordinate/body_hip/body_hip.png" : "body_base.png");
        desc.materials.push_back(m);
    }
    PrimitiveDesc hip, hands;
    Skin(hip.mesh, SkinPiece::kHip, joint);
    hip.material = 0;
    Skin(hands.mesh, SkinPiece::kHand, joint);
    hands.material = 1;
    desc.objects.push_back({"body_hip", {}});
    desc.objects.back().primitives.push_back(std::move(hip));
    desc.objects.push_back({"hand", {}});
    desc.objects.back().primitives.push_back(std::move(hands));
    desc.objects.push_back({"body_leg", {}});
    // The legs' sections, each cut from the base body's skin along a ring it shares with the next.
    const SkinPiece sections[4] = {SkinPiece::kLeg1, SkinPiece::kLeg2, SkinPiece::kLeg3, SkinPiece::kLeg4};
    for (int s = 0; s < 4; ++s) {
        PrimitiveDesc leg;
        Skin(leg.mesh, sections[s], joint);
        leg.material = 2 + s;
        desc.objects.back().primitives.push_back(std::move(leg));
    }
    return desc;
}

struct PictureRow {
    const char* path;  // below media/3d/st/lumira/
    Colour colour;
};

// Skin tans and the five hip pictures the rebuild picks from (the blush of the tanned face is drawn with the
// face's pictures).
const PictureRow kPictures[] = {
    {"coordinate/skin_hiyake/skin_hiyake_00a.png", {215, 165, 120}},
    {"coordinate/skin_hiyake02/skin_hiyake02_00a.png", {225, 180, 140}},
    {"coordinate/body_hip/body_hip_00a.png", {250, 200, 200}},
    {"coordinate/body_hip/body_hip_00b.png", {200, 250, 200}},
    {"coordinate/body_hip/body_hip_00c.png", {200, 200, 250}},
    {"coordinate/body_hip/body_hip_00d.png", {250, 250, 200}},
    {"coordinate/body_hip/body_hip_00e.png", {250, 200, 250}},
};

}  // namespace

// The hidden part the interaction mode picks for a touch on the bust: a box a little in front of the chest, so
// that a ray through the chest meets it first.
ModelDesc Collision(const std::vector<Bone>& skeleton, const std::function<int(const char*)>& joint) {
    ModelDesc desc;
    desc.bones = skeleton;
    MaterialDesc m;
    m.name = "collision";
    desc.materials.push_back(m);
    PrimitiveDesc bust;
    bust.mesh.Box({0, 123, -8}, {12, 7, 6}, joint("Bip01Spine1"));
    bust.material = 0;
    desc.objects.push_back({"collision_bust", {}});
    desc.objects.back().primitives.push_back(std::move(bust));
    return desc;
}

namespace {

JointOf JointsOf(const std::vector<Bone>& skeleton) {
    return [&skeleton](const char* name) {
        for (size_t i = 0; i < skeleton.size(); ++i)
            if (skeleton[i].name == name) return int(i);
        std::fprintf(stderr, "model_generator: no bone %s\n", name);
        return 0;
    };
}

}  // namespace

ModelDesc LimbsModel(const std::vector<Bone>& skeleton) { return Limbs(skeleton, JointsOf(skeleton)); }

bool SolidPicture(const fs::path& path, int r, int g, int b) { return SolidPicture(path, Colour{r, g, b}); }

ModelDesc WardrobeModel(const std::string& key, const std::vector<Bone>& skeleton) {
    for (const PartRow& row : Wardrobe())
        if (key == row.key) return PartModel(row, skeleton, JointsOf(skeleton));
    return {skeleton, {}, {}};
}

bool WriteCostumeParts(const fs::path& media, const ModelDesc& body) {
    const std::vector<Bone>& skeleton = body.bones;
    const fs::path lumira = media / "3d" / "st" / "lumira";
    const JointOf joint = JointsOf(skeleton);
    bool ok = true;
    for (const PartRow& row : Wardrobe()) {
        const fs::path folder = lumira / "coordinate" / row.key;
        std::error_code error;
        fs::create_directories(folder, error);
        ok &= WriteModel(PartModel(row, skeleton, joint, &body), (folder / (std::string(row.key) + ".mdl")).string());
        if (row.variantA.r < 0) continue;
        ok &= SolidPicture(folder / (std::string(row.key) + "_00a.png"), row.variantA);
        ok &= SolidPicture(folder / (std::string(row.key) + "_00b.png"), row.variantB);
    }
    ok &= WriteModel(Limbs(skeleton, joint), (lumira / "lumira_limbs.mdl").string());
    ok &= WriteModel(Collision(skeleton, joint), (lumira / "lumira_collision.mdl").string());
    for (const PictureRow& row : kPictures) ok &= SolidPicture(lumira / row.path, row.colour);
    return ok;
}

}  // namespace model_generator
