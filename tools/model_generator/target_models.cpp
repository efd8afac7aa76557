#include "target_models.h"

#include <cmath>
#include <string>

#include "glb_writer.h"

namespace model_generator {
namespace {

// The shapes of the targets, facing the camera (-z), in centimetres as the shooting mode draws them at 0.01:
// a flattened ellipsoid (a disc or a burst), or a flat band round the centre (a ring; the band's radii).
enum class Shape { kDisc, kRing };

struct TargetRow {
    const char* file;
    const char* object;  // the hit node the shooting mode tests ("if_target02", "if_sub_target")
    float colour[4];
    Shape shape;
    Vec3 radii;  // a disc's radii, or a ring's inner radius, outer radius and thickness
};

// The core is a small disc; the glow (drawn after the core) a band round it, so the core stays seen; the
// timing ring a thin band a little wider, which the game shows twenty times its size when a target appears
// and shrinks onto the core. The effects are thin bursts of their own colours.
const TargetRow kTargets[] = {
    {"if_target_1.mdl", "if_target02", {1.0f, 0.35f, 0.35f, 1.0f}, Shape::kDisc, {3.5f, 3.5f, 0.6f}},
    {"if_target_2.mdl", "if_target02", {0.35f, 0.65f, 1.0f, 1.0f}, Shape::kRing, {3.5f, 5.0f, 0.5f}},
    {"if_target_3.mdl", "if_target02", {0.45f, 1.0f, 0.45f, 1.0f}, Shape::kRing, {5.6f, 6.2f, 0.3f}},
    {"if_sub_target.mdl", "if_sub_target", {1.0f, 0.85f, 0.25f, 1.0f}, Shape::kDisc, {4, 4, 0.6f}},
    {"effect_01.mdl", "target", {1.0f, 1.0f, 1.0f, 0.8f}, Shape::kDisc, {9, 9, 0.3f}},
    {"effect_02.mdl", "target", {1.0f, 0.9f, 0.5f, 0.8f}, Shape::kDisc, {11, 3, 0.3f}},
    {"effect_03.mdl", "target", {0.7f, 0.9f, 1.0f, 0.8f}, Shape::kDisc, {3, 11, 0.3f}},
    {"effect_04.mdl", "target", {1.0f, 0.6f, 0.9f, 0.8f}, Shape::kDisc, {7, 7, 0.3f}},
};

// A flat band between two radii in the z = 0 plane, `thickness` deep: front, back, and its two rims.
void Band(MeshBuilder& mesh, float inner, float outer, float thickness, int joint, int segments = 48) {
    const float kPi = 3.14159265f, half = thickness / 2.0f;
    // Each face: a strip of quads from one (radius, z, normal) to another.
    struct Edge {
        float radius, z;
    };
    auto strip = [&](Edge a, Edge b, auto normalAt) {
        const std::uint32_t base = std::uint32_t(mesh.positions.size());
        for (int s = 0; s <= segments; ++s) {
            const float t = float(s) / float(segments) * 2.0f * kPi, c = std::cos(t), sn = std::sin(t);
            for (int k = 0; k < 2; ++k) {
                const Edge& e = k ? b : a;
                mesh.positions.push_back({c * e.radius, sn * e.radius, e.z});
                mesh.normals.push_back(normalAt(c, sn));
                mesh.uvs.push_back(float(s) / float(segments));
                mesh.uvs.push_back(float(k));
                mesh.joints.push_back(joint);
            }
        }
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t i = base + std::uint32_t(2 * s);
            mesh.Triangle(i, i + 1, i + 2);
            mesh.Triangle(i + 2, i + 1, i + 3);
        }
    };
    strip({outer, -half}, {inner, -half}, [](float, float) { return Vec3{0, 0, -1}; });
    strip({inner, half}, {outer, half}, [](float, float) { return Vec3{0, 0, 1}; });
    strip({outer, half}, {outer, -half}, [](float c, float s) { return Vec3{c, s, 0}; });
    strip({inner, -half}, {inner, half}, [](float c, float s) { return Vec3{-c, -s, 0}; });
}

ModelDesc Target(const TargetRow& row) {
    ModelDesc desc;
    desc.bones.push_back(PlainBone("target_root", -1, {0, 0, 0}));
    MaterialDesc material;
    material.name = "target";
    for (int i = 0; i < 4; ++i) material.colour[i] = row.colour[i];
    desc.materials.push_back(material);
    PrimitiveDesc disc;
    if (row.shape == Shape::kRing) {
        Band(disc.mesh, row.radii.x, row.radii.y, row.radii.z, 0);
    } else {
        disc.mesh.Ellipsoid({0, 0, 0}, row.radii, 0);
    }
    desc.objects.push_back({row.object, {}});
    desc.objects.back().primitives.push_back(std::move(disc));
    return desc;
}

}  // namespace

bool WriteTargetModels(const std::filesystem::path& media) {
    const std::filesystem::path folder = media / "3d" / "fps" / "target";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const TargetRow& row : kTargets) ok &= WriteModel(Target(row), (folder / row.file).string());
    return ok;
}

}  // namespace model_generator
