// Generates the demo heroine "LUMIRA": her base body with face and eyes, a few costume parts with colour
// variants, their pictures, and her motions, below <media>/3d/.
//
//   model_generator <media folder>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "costume_parts.h"
#include "dressup_parts.h"
#include "fps_models.h"
#include "subtarget_models.h"
#include "target_models.h"
#include "top_details.h"
#include "tops.h"
#include "bust_chains.h"
#include "glb_writer.h"
#include "heroine/demo/demo_units.h"
#include "heroine/demo/demo_wardrobe.h"
#include "heroine_motions.h"
#include "skin.h"
#include "skin_cloth.h"
#include "skirt_chains.h"

namespace model_generator {
namespace {

namespace fs = std::filesystem;

struct Rgba {
    int r, g, b, a = 255;
};

bool Picture(const fs::path& path, int size, const std::function<Rgba(float u, float v)>& texel) {
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgba c = texel((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            pixels.insert(pixels.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)});
        }
    if (!stbi_write_png(path.string().c_str(), size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "model_generator: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

Rgba Solid(Rgba c, float u, float v, float stripes = 0.0f) {
    // A faint pattern so that texture coordinates show.
    const float shade = stripes > 0 ? 0.9f + 0.1f * std::sin((u + v) * stripes * 6.2831853f) : 1.0f;
    return {int(float(c.r) * shade), int(float(c.g) * shade), int(float(c.b) * shade), c.a};
}

// --- skeleton --------------------------------------------------------------------------------------

struct BoneRow {
    const char* name;
    const char* parent;
    Vec3 world;  // bind position
};

// The biped skeleton, bind positions in centimetres, the figure facing -z, her arms hanging a little away from
// her sides (clear of flared skirts).
const BoneRow kBones[] = {
    {"Bip01", nullptr, {0, 90, 0}},
    {"Bip01Pelvis", "Bip01", {0, 90, 0}},
    {"Bip01Spine", "Bip01Pelvis", {0, 98, 0}},
    {"Bip01Spine1", "Bip01Spine", {0, 115, 0}},
    {"Bip01Neck", "Bip01Spine1", {0, 136, 0}},
    {"Bip01Neck1", "Bip01Neck", {0, 140, 0}},
    {"Bip01Head", "Bip01Neck1", {0, 145, 0}},
    {"eye_L1", "Bip01Head", {3.3f, 152.5f, -8.6f}},
    {"eye_R1", "Bip01Head", {-3.3f, 152.5f, -8.6f}},
    {"Bip01LClavicle", "Bip01Neck", {3, 134, 0}},
    {"Bip01LUpperArm", "Bip01LClavicle", {16, 133, 0}},
    {"Bip01LForearm", "Bip01LUpperArm", {22.02f, 108.55f, 0}},
    {"Bip01LHand", "Bip01LForearm", {25.82f, 85.85f, 0}},
    {"Bip01RClavicle", "Bip01Neck", {-3, 134, 0}},
    {"Bip01RUpperArm", "Bip01RClavicle", {-16, 133, 0}},
    {"Bip01RForearm", "Bip01RUpperArm", {-22.02f, 108.55f, 0}},
    {"Bip01RHand", "Bip01RForearm", {-25.82f, 85.85f, 0}},
    {"Bip01LThigh", "Bip01Pelvis", {8.5f, 86, 0}},
    {"Bip01LCalf", "Bip01LThigh", {8.5f, 48, 0}},
    {"Bip01LFoot", "Bip01LCalf", {8.5f, 8, 0}},
    {"Bip01RThigh", "Bip01Pelvis", {-8.5f, 86, 0}},
    {"Bip01RCalf", "Bip01RThigh", {-8.5f, 48, 0}},
    {"Bip01RFoot", "Bip01RCalf", {-8.5f, 8, 0}},
    {"skirt_null", "Bip01Pelvis", {0, 92, 0}},
    // The bust: the bones the interaction mode touches stay on the chest; the chains hang below them.
    {"bust_bone_L00", "Bip01Spine1", {5.5f, 124, -5}},
    {"bust_bone_L01", "bust_bone_L00", {5.5f, 124, -6}},
    {"bust_bone_L02", "bust_bone_L01", {5.5f, 122, -11}},
    {"bust_bone_R00", "Bip01Spine1", {-5.5f, 124, -5}},
    {"bust_bone_R01", "bust_bone_R00", {-5.5f, 124, -6}},
    {"bust_bone_R02", "bust_bone_R01", {-5.5f, 122, -11}},
    // The hair's tail, along the back of the head.
    {"hair_tail00", "Bip01Head", {0, 147, 8}},
    {"hair_tail01", "hair_tail00", {0, 132.5f, 8.5f}},
    {"hair_tail02", "hair_tail01", {0, 118, 9}},
};

const std::vector<BoneRow>& Rows() {
    static const std::vector<BoneRow> rows = [] {
        std::vector<BoneRow> all(std::begin(kBones), std::end(kBones));
        static std::vector<std::string> names;  // the rows point into these
        names.reserve(kSkirtChains * 3);
        for (int c = 0; c < kSkirtChains; ++c)
            for (int r = 0; r < 3; ++r) names.push_back(SkirtBone(c, r));
        for (int c = 0; c < kSkirtChains; ++c) {
            const Vec3 d = SkirtDirection(c);
            for (int r = 0; r < 3; ++r)
                all.push_back({names[size_t(c * 3 + r)].c_str(), r == 0 ? "skirt_null" : names[size_t(c * 3 + r - 1)].c_str(),
                               {d.x * kSkirtRowRadius[r], kSkirtRowY[r], d.z * kSkirtRowRadius[r]}});
        }
        return all;
    }();
    return rows;
}

// The head bone's axes, as a biped's: x up the neck, y toward the face, z across; mirrored (determinant -1),
// as bones converted into a left-handed space are. Face and eye focus rely on these axes.
const Quat kHeadRotation{-0.5f, -0.5f, 0.5f, 0.5f};
const Vec3 kHeadScale{1, 1, -1};
// Eye bones carry a small scale, so that the eye focus's shifts (up to 80 units of the eye) are millimetres: a
// hundredth of a centimetre, in the units the files are written in.
const float kEyeScale = 0.01f * Tavimora::Demo::kModelUnitsPerCentimetre;

int Joint(const std::string& name) {
    const std::vector<BoneRow>& rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return int(i);
    std::fprintf(stderr, "model_generator: no bone %s\n", name.c_str());
    std::exit(1);
}

bool UnderHead(const BoneRow& row) {
    for (const char* p = row.parent; p; p = Rows()[size_t(Joint(p))].parent)
        if (std::string(p) == "Bip01Head") return true;
    return false;
}

// What swings and what the swinging bones collide with. The bust has no gravity, so that at rest it is where
// the animation puts it.
void AddPhysics(std::vector<Bone>& bones) {
    auto bone = [&](const std::string& name) -> Bone& { return bones[size_t(Joint(name))]; };
    for (const char* name : {"hair_tail00", "hair_tail01"}) {
        bone(name).spring = true;
        bone(name).springSpec = {120, 0.15f, 400, 1.0f};
    }
    for (const char* name : {"bust_bone_L01", "bust_bone_R01"}) {
        bone(name).spring = true;
        bone(name).springSpec = {600, 0.15f, 0, 0.5f};
    }
    for (int c = 0; c < kSkirtChains; ++c)
        for (int r = 0; r < 2; ++r) {
            bone(SkirtBone(c, r)).spring = true;
            // Gravity pulls the chains half a centimetre below where the motion lays them (over her thighs, on the
            // seat or the floor), no further.
            bone(SkirtBone(c, r)).springSpec = {300, 0.2f, 150, 1.0f};
        }
    // Colliders in each bone's frame: the head (in its own axes: x up) and the chest. The hips and the thighs
    // have none: the motions lay the skirt's chains over them (skirt_drape.h), and a chain a thigh held under it
    // when she sat down stayed caught there.
    bone("Bip01Head").colliders = {{{7, 0, 0}, {7, 0, 0}, 9}};
    // The chest is a capsule up her spine to the base of her neck, its axis a little in front of the spine. Bent
    // forward with her head held up (her chin on her hands, or lying on her front propped on her elbows), the
    // hair chain's middle joint comes down from the back of her head into her neck and upper back; pushed out of
    // a sphere round her chest it went out in front of her neck, and the long locks on it ran through her neck
    // and shoulders. From an axis in front of where it comes, it is pushed out over her back.
    bone("Bip01Spine1").colliders = {{{0, 0, -2.5f}, {0, 17, -2.5f}, 9.0f}};
}

std::vector<Bone> Skeleton() {
    const std::vector<BoneRow>& rows = Rows();
    std::vector<Bone> bones;
    for (const BoneRow& row : rows) {
        Bone bone;
        bone.name = row.name;
        bone.parent = row.parent ? Joint(row.parent) : -1;
        const Vec3 offset = row.parent ? row.world - rows[size_t(bone.parent)].world : row.world;
        if (bone.name == "Bip01Head") {
            bone.rotation = kHeadRotation;
            bone.scale = kHeadScale;
            bone.translation = offset;
        } else if (UnderHead(row)) {
            // Into the head's axes: local x = world y, local y = -world z, local z = world x.
            bone.translation = {offset.y, -offset.z, offset.x};
            if (bone.name.rfind("eye_", 0) == 0) bone.scale = {kEyeScale, kEyeScale, kEyeScale};
        } else {
            bone.translation = offset;
        }
        bones.push_back(bone);
    }
    AddPhysics(bones);
    return bones;
}

const std::string kLumira = "media/3d/st/lumira/";

MaterialDesc Material(const std::string& name, const std::string& texture, Rgba colour = {255, 255, 255},
                      std::map<std::string, std::string> layers = {}) {
    MaterialDesc m;
    m.name = name;
    m.texture = texture.empty() ? "" : kLumira + texture;
    m.colour[0] = float(colour.r) / 255.0f;
    m.colour[1] = float(colour.g) / 255.0f;
    m.colour[2] = float(colour.b) / 255.0f;
    m.colour[3] = float(colour.a) / 255.0f;
    for (auto& [layer, picture] : layers) m.layers[layer] = kLumira + picture;
    return m;
}

// --- the base body -----------------------------------------------------------------------------------

// The face's pictures (eyes, mouth, blush) share one layout: the face seen from the front, a square of
// kFaceSpan cm whose top left corner is (kFaceLeft, kFaceTop) in the bind pose.
constexpr float kFaceLeft = -10.5f, kFaceTop = 162.5f, kFaceSpan = 21.0f;
constexpr float kEyeX = 3.3f, kEyeY = 152.5f;
constexpr Vec3 kEyeRadii{1.7f, 2.1f, 0.9f};
constexpr Vec3 kMouth{0, 145.3f, -7.9f};
constexpr Vec3 kCheek{4.8f, 149.3f, -7.25f};

ModelDesc BaseBody() {
    ModelDesc desc;
    desc.bones = Skeleton();
    desc.materials = {Material("body_skin", "body_base.png"),
                      Material("head_normal", "head_normal.png", {255, 255, 255}, {{"tere", "head_tere.png"}}),
                      Material("line", "brow.png"),
                      Material("head_shadow_off", "head_normal.png"),
                      Material("head_mauth", "mouth_00.png", {255, 255, 255}, {{"tere", "head_tere.png"}}),
                      Material("eye_ncl1_2", "eye_00.png", {255, 255, 255}, {{"tere", "eye_tere.png"}})};

    // Her skin from the waist up, one welded surface: the trunk, the round of the shoulders, the arms down to the
    // wrists (the hands are the limbs' pieces, which the dressing rules hide under gloves) and the neck, which
    // ends inside the head. Below the waist the hip piece of the limbs goes on from its lowest ring, and the
    // legs' sections from there, down to the ankles, where the feet go on from their rings.
    PrimitiveDesc body;
    MeshBuilder& b = body.mesh;
    const JointOf joint = [](const char* name) { return Joint(name); };
    Skin(b, SkinPiece::kBody, joint);
    Skin(b, SkinPiece::kFoot, joint);
    body.material = 0;
    desc.objects.push_back({"body", {}});
    desc.objects.back().primitives.push_back(std::move(body));

    const int head = Joint("Bip01Head");
    PrimitiveDesc face, brows, ears;
    face.mesh.Ellipsoid(kHeadMiddle, kHeadRadii, head, Mapping::kWrap, 24, 16);
    face.mesh.Ellipsoid({0, 149.2f, -8.95f}, {0.45f, 0.9f, 0.5f}, head, Mapping::kWrap, 8, 6);
    face.material = 1;
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        // Thin arched brows just off the forehead.
        brows.mesh.Tube({1.5f * s, 155.9f, -8.75f}, {3.4f * s, 156.5f, -8.15f}, 0.3f, 0.3f, head, 6);
        brows.mesh.Tube({3.4f * s, 156.5f, -8.15f}, {5.3f * s, 155.8f, -6.8f}, 0.3f, 0.2f, head, 6);
        ears.mesh.Ellipsoid({8.6f * s, 152, 0.5f}, {1.2f, 2.5f, 1.8f}, head, Mapping::kWrap, 8, 6);
    }
    brows.material = 2;
    ears.material = 3;
    desc.objects.push_back({"head", {}});
    desc.objects.back().primitives.push_back(std::move(face));
    desc.objects.back().primitives.push_back(std::move(brows));
    desc.objects.back().primitives.push_back(std::move(ears));

    // The mouth and its morph targets (displacements from the closed, neutral mouth), and two patches on the
    // cheeks that show nothing of their own: the blush layer, weighted on this object, colours them.
    PrimitiveDesc mouth;
    const Vec3 mc = kMouth;
    mouth.mesh.Ellipsoid(mc, {2.3f, 0.9f, 0.8f}, head, Mapping::kFront, 12, 8);
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 cheek = kCheek;
        mouth.mesh.Ellipsoid({cheek.x * float(side), cheek.y, cheek.z}, {1.9f, 1.2f, 0.5f}, head, Mapping::kFront, 10, 6);
    }
    mouth.mesh.ProjectFront(0, kFaceLeft, kFaceTop, kFaceSpan, kFaceSpan);
    mouth.material = 4;
    const MeshBuilder& m = mouth.mesh;
    // Only the mouth's own vertices move.
    const auto lips = [&](Vec3 p) { return std::fabs(p.y - mc.y) < 1.5f && std::fabs(p.x) < 3.0f; };
    mouth.morphs = {
        {"mouth_normal", m.Deltas([](Vec3) { return Vec3{}; })},
        {"mouth_open", m.Deltas([&](Vec3 p) { return lips(p) ? Vec3{0, p.y < mc.y ? (p.y - mc.y) * 2.5f : 0.0f, 0} : Vec3{}; })},
        {"mouth_smile", m.Deltas([&](Vec3 p) {
             return lips(p) ? Vec3{(p.x - mc.x) * 0.2f, std::fabs(p.x - mc.x) * 0.35f, 0} : Vec3{};
         })},
        {"mouth_a", m.Deltas([&](Vec3 p) { return lips(p) ? Vec3{0, (p.y - mc.y) * 1.8f, 0} : Vec3{}; })},
    };
    desc.objects.push_back({"head_mouth", {}});
    desc.objects.back().primitives.push_back(std::move(mouth));

    // The eyes, each on its eye bone, and their morph targets. Their picture is laid out like the mouth's
    // (the face seen from the front), so that the blush layer, which every material of the face shares,
    // lies on the cheeks and leaves the eyes clear.
    PrimitiveDesc eyes;
    const float eyeY = kEyeY;
    eyes.mesh.Ellipsoid({kEyeX, eyeY, -8.6f}, {kEyeRadii.x, kEyeRadii.y, 0.9f}, Joint("eye_L1"), Mapping::kFront, 12, 10);
    eyes.mesh.Ellipsoid({-kEyeX, eyeY, -8.6f}, {kEyeRadii.x, kEyeRadii.y, 0.9f}, Joint("eye_R1"), Mapping::kFront, 12, 10);
    eyes.mesh.ProjectFront(0, kFaceLeft, kFaceTop, kFaceSpan, kFaceSpan);
    eyes.material = 5;
    desc.objects.push_back({"head_eye", {}});
    desc.objects.back().primitives.push_back(std::move(eyes));
    return desc;
}

// --- costume parts --------------------------------------------------------------------------------

// A lock of hair along `path`, `widths` wide (0 at the tip) and `thickness` thick, its flat side turned toward
// `facing` (from the head's middle outward), hanging on `joint`.
void Lock(MeshBuilder& m, const std::vector<Vec3>& path, const std::vector<float>& widths, float thickness,
          Vec3 middle, int joint) {
    std::vector<MeshBuilder::Ring> rings;
    for (size_t k = 0; k < path.size(); ++k) {
        const Vec3 along = Normalised(path[std::min(k + 1, path.size() - 1)] - path[k > 0 ? k - 1 : 0]);
        Vec3 out = path[k] - middle;
        out = Normalised(out - along * Dot(out, along));
        const Vec3 across = Normalised(Cross(along, out));
        const float w = widths[k], t = w > 0.0f ? thickness : 0.0f;
        rings.push_back({path[k], across * w, out * t});
    }
    m.Loft(rings, joint, 6);
}

// `p` brought `share` of its way in toward the skin of her head under it (along the way out from the head's
// middle).
Vec3 TowardTheHead(Vec3 p, float share) {
    const Vec3 d = p - kHeadMiddle;
    const Vec3 unit{d.x / kHeadRadii.x, d.y / kHeadRadii.y, d.z / kHeadRadii.z};
    const Vec3 skin = kHeadMiddle + d * (1.0f / Length(unit));
    return skin + (p - skin) * (1.0f - share);
}

ModelDesc Hair() {
    ModelDesc desc;
    desc.bones = Skeleton();
    desc.materials = {Material("hair_front", "coordinate/hair_front/hair_front_00a.png")};
    PrimitiveDesc hair;
    const int head = Joint("Bip01Head");
    MeshBuilder& m = hair.mesh;
    // A cap over the crown, open over the face below the hairline; bangs hang from under its front edge to just
    // above the brows, locks frame the face in front of the ears, and long locks fall from the back of the head
    // over her back, their ends swinging with the hair chain. Every lock stands off what lies under it.
    constexpr Vec3 kMiddle{0, 152, 0.8f};
    m.Ellipsoid({0, 153.5f, 0.8f}, {10.4f, 11.8f, 10.6f}, head, Mapping::kWrap, 20, 12,
                [](Vec3 c) { return c.y > 146.0f && !(c.z < -2.5f && c.y < 160.0f); });
    // Between her nape and the back of the crown the cap and the long locks lie closer to her head, and the locks
    // framing her face a little closer to her cheeks: there her wrists rest and her forearms pass when she clasps
    // her hands behind her head, and her forearm comes up to her cheek lying on her side. Standing off her head
    // as far as elsewhere, the hair held her wrists and forearms inside it, and they came out through it. Each
    // vertex comes a share of its way in toward the skin under it, the same across a lock's width (a share that
    // changed across it folded the lock's edge over); below the nape the locks hang out over her back as before,
    // and the bangs, the crown and the cap over her ears keep their places.
    const auto band = [](Vec3 p) {
        return Smoothstep((p.y - 142.0f) / 6.0f) * (1.0f - Smoothstep((p.y - 158.0f) / 5.0f));
    };
    const auto hug = [&](size_t first, const auto& share) {
        for (size_t v = first; v < m.positions.size(); ++v) m.positions[v] = TowardTheHead(m.positions[v], share(m.positions[v]));
    };
    hug(0, [&](Vec3 p) { return 0.6f * Smoothstep(p.z / 4.0f) * band(p); });
    m.NormalsFromFaces(0, 0);
    // The forehead's front at (x, y), and the bangs a little before it.
    const auto forehead = [](float x, float y) {
        const float q = 1.0f - (x / 8.6f) * (x / 8.6f) - ((y - 152.0f) / 10.5f) * ((y - 152.0f) / 10.5f);
        return -9.3f * std::sqrt(std::max(0.0f, q));
    };
    for (int k = -3; k <= 3; ++k) {
        const float x = 2.45f * float(k), drift = 0.3f * float(k);
        const float tip = 156.9f + 0.12f * float(k * k);
        Lock(m,
             {{x, 161.0f, forehead(x, 161.0f) - 1.0f}, {x + drift * 0.5f, 158.6f, forehead(x, 158.6f) - 0.9f},
              {x + drift, tip, forehead(x + drift, tip) - 0.8f}},
             {1.55f, 1.35f, 0.0f}, 0.35f, kMiddle, head);
    }
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        for (const float z : {-5.4f, -3.5f}) {
            const float end = z < -4 ? 140.5f : 142.5f;
            const size_t first = m.positions.size();
            Lock(m, {{8.6f * s, 158.5f, z}, {9.7f * s, 151.0f, z - 0.3f}, {9.6f * s, 145.5f, z}, {9.0f * s, end, z + 0.6f}},
                 {1.1f, 1.2f, 0.9f, 0.0f}, 0.6f, {0, 152, z}, head);
            hug(first, [&](Vec3 p) { return 0.3f * band(p); });
        }
    }
    const struct {
        float angle, end;
    } kBack[] = {{-68, 139}, {-45, 128}, {-22, 123}, {0, 121}, {22, 123}, {45, 128}, {68, 139}};
    for (const auto& b : kBack) {
        const float a = b.angle * 3.14159265f / 180.0f;
        const Vec3 dir{std::sin(a), 0, std::cos(a)};
        const auto at = [&](float y, float r) { return Vec3{dir.x * r, y, 0.8f + dir.z * r}; };
        const float ears = 0.9f * std::fabs(std::sin(a));  // out over the ears at the sides
        std::vector<Vec3> path = {at(160, 8.5f), at(152, 11.0f + ears), at(145, 10.9f + ears)};
        std::vector<float> widths = {3.4f, 3.9f, 3.7f};
        for (float y = 138.0f; y > b.end + 0.5f; y -= 8.0f) {
            path.push_back(at(y, 10.8f + (145.0f - y) * 0.04f));
            widths.push_back(3.4f - (145.0f - y) * 0.05f);
        }
        path.push_back(at(b.end, 11.2f));
        widths.push_back(0.0f);
        const size_t first = m.positions.size();
        Lock(m, path, widths, 1.1f, {0, 0, 0.8f}, head);
        hug(first, [&](Vec3 p) { return 0.6f * band(p); });
        // Below her nape the lock hangs more and more on the hair chain. Above it it stays on the head: the chain
        // hangs from the back of the head straight down, and locks on it that high went into her neck and
        // shoulders when she tipped her head back onto her hands. The locks beside the middle ones, over her
        // shoulders, keep some of their weight on the head all the way down: leaning forward with her chin on
        // her hands, or lying on her front, she raises her shoulders while the chain hangs behind her neck, and
        // the locks wholly on it came out inside her shoulders. The share is the lock's own, the same across its
        // width (one that changed across it folded the lock's edge over).
        const float onChain = 1.0f - 0.6f * Smoothstep((std::fabs(dir.x) * 10.8f - 4.0f) / 3.0f);
        m.Reweight(first, [&](Vec3 p, int&, int& second, float& weight) {
            second = Joint("hair_tail01");
            weight = std::clamp((140.0f - p.y) / 10.0f, 0.0f, 1.0f) * onChain;
        });
    }
    desc.objects.push_back({"hair_front", {}});
    desc.objects.back().primitives.push_back(std::move(hair));
    return desc;
}

// A short-sleeved shirt with a round neck, the shape of most tops. Its body and sleeves are her skin under them
// pushed out along its normals, vertex for vertex with that skin's bones and weights: wherever her arms, her
// bust and her waist take the skin, the cloth over it goes the same way and stays over it (cloth of a shape of
// its own, hanging as the skin nearest to each of its vertices, was left behind by the shoulder's round when
// she raised her arms). It stands clear of her most at the hem, which hangs loose over the bottoms' waistband,
// and least at the neck hole, where a ribbed collar rises from its edge; the sleeves end at the middle of the
// upper arms. The base body's own skin shows in the neck hole and below the hem, so the shirt carries no skin
// of its own: its skin materials ("_body" takes the body's picture, "_hip" the hip's) are kept, as the tops of
// one picture name them, on primitives without faces. Its cloth under her arms is a material of its own with
// "back" in its name, which the game hides under the jacket (see TakeOutUnderTheArms), though not at the name's end
// as an inner side's "_back": worn alone, it is cloth like the rest. With `whole`, it is left in the cloth, to lay
// details on the whole of it first. Cut as `cut` says (the shirt's own cut, its hem fitted).
ModelDesc Shirt(const TopCut& cut = {}, bool whole = false) {
    ModelDesc desc;
    desc.bones = Skeleton();
    const std::string texture = "coordinate/in_shirt/in_shirt_00a.png";
    desc.materials = {Material("in_shirt", texture), Material("in_shirt_body", texture),
                      Material("in_shirt_hip", texture), Material("in_shirt_back_arms", texture)};
    PrimitiveDesc cloth, neck, waist, underArms;
    TopCloth(cloth.mesh, [](const char* name) { return Joint(name); }, cut);
    if (!whole) TakeOutUnderTheArms(cloth.mesh, underArms.mesh);
    cloth.material = 0;
    neck.material = 1;
    waist.material = 2;
    underArms.material = 3;
    desc.objects.push_back({"in_shirt", {}});
    for (PrimitiveDesc* p : {&cloth, &neck, &waist, &underArms}) desc.objects.back().primitives.push_back(std::move(*p));
    return desc;
}

// Evens out how a plate laid over cloth (see HangAcrossAlike) hangs: each point of it takes, round after round,
// half its own shares of its bones and half the mean of its neighbours' along the plate, and hangs on the two
// that carry it most. Hung on the skin nearest each point, the shares jumped from one point to the next, and as
// an arm rose the points beside each other went apart and the plate folded over between them.
void EvenOutShares(MeshBuilder& m, int rounds) {
    m.joints2.resize(m.positions.size(), 0);
    m.blend.resize(m.positions.size(), 0.0f);
    // The points across from each other share their texture coordinates: one place of the plate.
    std::map<std::pair<float, float>, std::size_t> placeOf;
    std::vector<std::size_t> place(m.positions.size());
    for (std::size_t v = 0; v < m.positions.size(); ++v)
        place[v] = placeOf.try_emplace({m.uvs[2 * v], m.uvs[2 * v + 1]}, placeOf.size()).first->second;
    using Shares = std::map<int, float>;
    std::vector<Shares> shares(placeOf.size());
    std::vector<std::vector<std::size_t>> around(placeOf.size());
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        Shares& s = shares[place[v]];
        if (!s.empty()) continue;
        s[m.joints[v]] += 1.0f - m.blend[v];
        if (m.blend[v] > 0.0f) s[m.joints2[v]] += m.blend[v];
    }
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t a = place[m.indices[i + k]], b = place[m.indices[i + (k + 1) % 3]];
            if (a == b) continue;
            if (std::find(around[a].begin(), around[a].end(), b) == around[a].end()) around[a].push_back(b);
            if (std::find(around[b].begin(), around[b].end(), a) == around[b].end()) around[b].push_back(a);
        }
    for (int round = 0; round < rounds; ++round) {
        std::vector<Shares> next = shares;
        for (std::size_t p = 0; p < shares.size(); ++p) {
            if (around[p].empty()) continue;
            Shares mean;
            for (const auto& [bone, share] : shares[p]) mean[bone] += 0.5f * share;
            for (std::size_t q : around[p])
                for (const auto& [bone, share] : shares[q]) mean[bone] += 0.5f * share / float(around[p].size());
            next[p] = std::move(mean);
        }
        shares = std::move(next);
    }
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        std::vector<std::pair<int, float>> s(shares[place[v]].begin(), shares[place[v]].end());
        std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        m.joints[v] = s[0].first;
        m.joints2[v] = s.size() > 1 ? s[1].first : 0;
        m.blend[v] = s.size() > 1 ? s[1].second / (s[0].second + s[1].second) : 0.0f;
    }
}

// The sailor top: the shirt's cut with a sailor collar over it and a scarf under the collar's V, each in a
// picture of its own, so that every colour of the top names the collar's and the scarf's pictures too. Its skin
// materials, as the shirt's, name the body's and the hip's pictures. The collar is laid on the whole cloth; then,
// as the shirt's, the cloth under her arms goes into a material of its own named for its back.
ModelDesc SailorTop() {
    ModelDesc desc = Shirt({}, true);
    const std::string folder = "coordinate/in_tops12/";
    desc.materials = {Material("in_tops12", folder + "in_tops12_00a.png"), Material("in_tops12_body", "body_base.png"),
                      Material("in_tops12_hip", "coordinate/body_hip/body_hip.png"),
                      Material("in_tops12_back", folder + "in_tops12_00a.png"),
                      Material("in_tops12_collar", folder + "in_tops12_collar_00a.png"),
                      Material("in_tops12_scarf", folder + "in_tops12_scarf_00a.png")};
    ObjectDesc& top = desc.objects.front();
    top.name = "in_tops12";
    PrimitiveDesc collar, scarf;
    const JointOf joint = [](const char* name) { return Joint(name); };
    SailorCollar(collar.mesh, scarf.mesh, top.primitives.front().mesh, joint);
    TakeOutUnderTheArms(top.primitives.front().mesh, top.primitives[3].mesh);
    // The collar and the scarf lie on the shirt, which hangs as her skin under it does: so do they.
    HangAsSkinUnder(collar.mesh, 0, BodySkin(joint));
    HangAcrossAlike(collar.mesh, 0);
    EvenOutShares(collar.mesh, 8);
    HangAsSkinUnder(scarf.mesh, 0, BodySkin(joint));
    collar.material = 4;
    scarf.material = 5;
    top.primitives.push_back(std::move(collar));
    top.primitives.push_back(std::move(scarf));
    return desc;
}

// The lower edge of the skirt's belt.
constexpr float kSkirtBeltBottom = 95.5f;

ModelDesc Skirt() {
    ModelDesc desc;
    desc.bones = Skeleton();
    desc.materials = {Material("bo_skirt", "coordinate/bo_skirt/bo_skirt_00a.png"),
                      Material("bo_skirt_belt", "coordinate/bo_skirt/bo_skirt_belt_00a.png")};
    PrimitiveDesc skirt, belt;
    // The skirt starts at the belt's lower edge, inside it: faces of the cloth that reached up behind the belt
    // were nearer by their centres than the belt's and were drawn over its lower edge.
    skirt.mesh.Loft(SkirtRings(kSkirtBeltBottom, 12.0f, 64, 21.0f), Joint("skirt_null"), 20, true, true);
    HangOnSkirtChains(skirt.mesh, 0, [](const char* name) { return Joint(name); });
    skirt.material = 0;
    // The belt in narrow faces: the tops' hems hang over its upper edge, and a wide face of it, nearer by its
    // centre than the hem's face in front of it, was drawn over the hem in a shard.
    belt.mesh.Tube({0, 100.5f, 0}, {0, kSkirtBeltBottom, 0}, 11.5f, 12.2f, Joint("Bip01Pelvis"), 40, 2, true);
    belt.material = 1;
    desc.objects.push_back({"bo_skirt", {}});
    desc.objects.back().primitives.push_back(std::move(skirt));
    desc.objects.back().primitives.push_back(std::move(belt));
    return desc;
}

// --- pictures ------------------------------------------------------------------------------------------

// A point of the face's picture layout in centimetres of the bind pose.
struct FacePoint {
    float x, y;
};
FacePoint FaceAt(float u, float v) { return {kFaceLeft + u * kFaceSpan, kFaceTop - v * kFaceSpan}; }

Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {int(float(a.r) + (float(b.r) - float(a.r)) * t), int(float(a.g) + (float(b.g) - float(a.g)) * t),
            int(float(a.b) + (float(b.b) - float(a.b)) * t), int(float(a.a) + (float(b.a) - float(a.a)) * t)};
}

// An anime eye on each eye's place: a dark upper lash line with a flick at the outer corner, a tall iris
// darker at the top with its pupil and two highlights, the white below the lid's shadow; clear around it, so
// that the face shows there.
Rgba EyeTexel(float u, float v) {
    const FacePoint p = FaceAt(u, v);
    const float side = p.x >= 0 ? 1.0f : -1.0f;
    const float ex = (p.x - side * kEyeX) / kEyeRadii.x;  // across the eye, right of the picture positive
    const float ey = (kEyeY - p.y) / kEyeRadii.y;         // down the eye
    const float out = ex * side;                          // toward the outer corner
    const float upper = -0.58f + 0.30f * out * out + 0.05f * out, lower = 0.80f - 0.32f * out * out;
    const Rgba lash{45, 30, 38}, clear{45, 30, 38, 0};
    const bool lashLine = out > -0.92f && out < 0.98f && ey > upper - 0.2f && ey < upper + 0.07f;
    const bool flick = out > 0.72f && out < 1.02f && ey > upper - 0.32f + (out - 0.72f) * 0.3f && ey < upper + 0.12f;
    if (lashLine || flick) return lash;
    if (!(std::fabs(out) < 0.93f && ey > upper && ey < lower)) {
        if (out > 0.15f && out < 0.8f && ey >= lower && ey < lower + 0.07f) return {150, 95, 95, 200};
        return clear;
    }
    const float shade = ey < upper + 0.2f ? 0.82f : 1.0f;  // the lid's shadow
    const auto shaded = [&](Rgba c) { return Rgba{int(float(c.r) * shade), int(float(c.g) * shade), int(float(c.b) * shade)}; };
    if (std::hypot(ex + 0.2f, ey + 0.12f) < 0.17f || std::hypot(ex - 0.22f, ey - 0.42f) < 0.08f) return {255, 255, 255};
    const float ix = ex / 0.54f, iy = (ey - 0.1f) / 0.68f;
    const float iris = std::hypot(ix, iy);
    if (iris < 1.0f) {
        if (std::hypot(ex / 0.22f, (ey - 0.14f) / 0.3f) < 1.0f) return shaded({32, 24, 50});
        const Rgba top{48, 38, 100}, bottom{118, 140, 215};
        Rgba c = Mix(top, bottom, (iy + 1.0f) * 0.5f);
        if (iris > 0.84f) c = Mix(c, {35, 28, 70}, (iris - 0.84f) / 0.16f);
        return shaded(c);
    }
    return shaded({252, 250, 250});
}

// A small closed smile: a thin line curving up at its ends and a hint of the lower lip; clear elsewhere, the
// cheeks too. An opened mouth stretches the line into an opening.
Rgba MouthTexel(float u, float v) {
    const FacePoint p = FaceAt(u, v);
    const float mx = (p.x - kMouth.x) / 2.3f, my = (kMouth.y - p.y) / 0.9f;
    const float line = 0.05f - 0.5f * mx * mx;
    if (std::fabs(mx) < 0.6f && my > line - 0.16f && my < line + 0.16f) return {150, 55, 65};
    if (std::fabs(mx) < 0.3f && my > line + 0.3f && my < line + 0.55f) return {225, 125, 125, 110};
    return {150, 55, 65, 0};
}

// The blush: a soft patch on each cheek in the face's layout, clear elsewhere (the eyes and the mouth too).
Rgba Blush(Rgba colour, float u, float v) {
    const FacePoint p = FaceAt(u, v);
    const float d = std::hypot((std::fabs(p.x) - kCheek.x) / 1.9f, (p.y - kCheek.y) / 1.15f);
    colour.a = d < 1.0f ? int(200.0f * (1.0f - d * d)) : 0;
    return colour;
}

bool Pictures(const fs::path& lumira) {
    const Rgba skin{250, 218, 196}, face{252, 222, 202};
    bool ok = true;
    ok &= Picture(lumira / "body_base.png", 32, [&](float u, float v) { return Solid(skin, u, v); });
    ok &= Picture(lumira / "head_normal.png", 32, [&](float u, float v) { return Solid(face, u, v); });
    ok &= Picture(lumira / "head_hiyake.png", 32, [&](float u, float v) { return Solid({205, 160, 120}, u, v); });
    ok &= Picture(lumira / "head_tere.png", 128, [](float u, float v) { return Blush({255, 110, 130}, u, v); });
    ok &= Picture(lumira / "head_hiyake_tere.png", 128, [](float u, float v) { return Blush({235, 85, 95}, u, v); });
    // The eyes' own blush layer: they stay clear.
    ok &= Picture(lumira / "eye_tere.png", 8, [](float, float) { return Rgba{255, 150, 170, 0}; });
    ok &= Picture(lumira / "mouth_00.png", 256, MouthTexel);
    ok &= Picture(lumira / "eye_00.png", 256, EyeTexel);
    ok &= Picture(lumira / "brow.png", 8, [](float, float) { return Rgba{72, 46, 40}; });
    ok &= Picture(lumira / "coordinate/body_hip/body_hip.png", 32, [&](float u, float v) { return Solid(skin, u, v, 2); });
    ok &= Picture(lumira / "coordinate/hair_front/hair_front_00a.png", 64,
                  [](float u, float v) { return Solid({95, 55, 40}, u, v, 12); });
    // The default hair's two colours: dark brown and blue-black, with the strands' faint stripes.
    ok &= Picture(lumira / "coordinate/hair_normal/hair_normal_00a.png", 64,
                  [](float u, float v) { return Solid({82, 52, 44}, u, v, 12); });
    ok &= Picture(lumira / "coordinate/hair_normal/hair_normal_00b.png", 64,
                  [](float u, float v) { return Solid({44, 42, 60}, u, v, 12); });
    // The shirt in one even colour, as its card shows it: a faint pattern on a picture this coarse was drawn
    // over her in blocks of grey and white.
    ok &= Picture(lumira / "coordinate/in_shirt/in_shirt_00a.png", 32,
                  [](float u, float v) { return Solid({235, 240, 250}, u, v); });
    // The sailor top's colours: the body, the collar with its line along the outer edge, the scarf.
    for (const Tavimora::Demo::DemoSailor& sailor : Tavimora::Demo::kDemoSailor) {
        const auto rgb = [](const unsigned char* c) { return Rgba{c[0], c[1], c[2]}; };
        const std::string texture = sailor.texture, variant = texture.substr(texture.size() - 3);
        const fs::path folder = lumira / "coordinate" / "in_tops12";
        ok &= Picture(folder / (texture + ".png"), 8, [&](float, float) { return rgb(sailor.body); });
        ok &= Picture(folder / ("in_tops12_collar_" + variant + ".png"), 16,
                      [&](float, float v) { return v > 0.7f && v < 0.85f ? rgb(sailor.line) : rgb(sailor.collar); });
        ok &= Picture(folder / ("in_tops12_scarf_" + variant + ".png"), 8, [&](float, float) { return rgb(sailor.scarf); });
    }
    // Colour variants a, b, c of the skirt and its belt.
    const Rgba skirts[3] = {{45, 60, 130}, {170, 40, 50}, {40, 130, 70}};
    const Rgba belts[3] = {{110, 70, 40}, {30, 30, 30}, {230, 230, 220}};
    for (int k = 0; k < 3; ++k) {
        const std::string letter(1, char('a' + k));
        ok &= Picture(lumira / ("coordinate/bo_skirt/bo_skirt_00" + letter + ".png"), 32,
                      [&](float u, float v) { return Solid(skirts[k], u, v, 8); });
        ok &= Picture(lumira / ("coordinate/bo_skirt/bo_skirt_belt_00" + letter + ".png"), 16,
                      [&](float u, float v) { return Solid(belts[k], u, v); });
    }
    return ok;
}

}  // namespace
}  // namespace model_generator

int main(int argc, char** argv) {
    using namespace model_generator;
    if (argc != 2) {
        std::fprintf(stderr, "usage: model_generator <media folder>\n");
        return 2;
    }
    const fs::path media = argv[1];
    const fs::path lumira = media / "3d" / "st" / "lumira";
    const fs::path coordinate = lumira / "coordinate";
    const fs::path motion = media / "3d" / "motion";
    std::error_code error;
    for (const fs::path& folder : {lumira, coordinate / "hair_front", coordinate / "in_shirt", coordinate / "in_tops12", coordinate / "bo_skirt", motion})
        fs::create_directories(folder, error);
    const ModelDesc base = BaseBody();
    bool ok = Pictures(lumira);
    ok &= WriteModel(base, (lumira / "lumira_base.mdl").string());
    ok &= WriteModel(Hair(), (coordinate / "hair_front" / "hair_front.mdl").string());
    ok &= WriteModel(Shirt(), (coordinate / "in_shirt" / "in_shirt.mdl").string());
    ok &= WriteModel(Skirt(), (coordinate / "bo_skirt" / "bo_skirt.mdl").string());
    ok &= WriteModel(SailorTop(), (coordinate / "in_tops12" / "in_tops12.mdl").string());
    ok &= WriteCostumeParts(media, base);
    ok &= WriteTops(media, base.bones, [](const char* name) { return Joint(name); });
    ok &= WriteDressupParts(media);
    ok &= WriteTargetModels(media);
    // Her figure, which the poses put on the floor: the base body and the limbs' pieces in the shirt and the hot
    // pants she wears most, whose cloth stands off her body (on her front, her shirt is what touches the floor).
    // The shirt's hem is left unfitted there: as far off her front as the tops that stand furthest off it over the
    // waistband (the tunic, the long tank, the outer wear), so that lying on her front none of them goes into the
    // floor.
    ModelDesc figure = base;
    for (ModelDesc part : {LimbsModel(base.bones), Shirt(TopCut{.hemFit = 0.0f}), WardrobeModel("bo_pantshot", base.bones)})
        for (ObjectDesc& object : part.objects) figure.objects.push_back(std::move(object));
    ok &= WriteHeroineMotions(media, figure);
    ok &= WriteFpsModels(media, base.bones);
    ok &= WriteSubTargetModels(media);
    return ok ? 0 : 1;
}
