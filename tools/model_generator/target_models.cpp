#include "target_models.h"

#include <string>

#include "glb_writer.h"

namespace model_generator {
namespace {

struct TargetRow {
    const char* file;
    const char* object;  // the hit node the shooting mode tests ("if_target02", "if_sub_target")
    float colour[4];
    Vec3 radii;  // a flattened ellipsoid: a disc facing the camera, or a burst
};

// Ring colours per target kind; the effects are thin bursts of their own colours.
const TargetRow kTargets[] = {
    {"if_target_1.mdl", "if_target02", {1.0f, 0.35f, 0.35f, 1.0f}, {6, 6, 0.6f}},
    {"if_target_2.mdl", "if_target02", {0.35f, 0.65f, 1.0f, 1.0f}, {6, 6, 0.6f}},
    {"if_target_3.mdl", "if_target02", {0.45f, 1.0f, 0.45f, 1.0f}, {6, 6, 0.6f}},
    {"if_sub_target.mdl", "if_sub_target", {1.0f, 0.85f, 0.25f, 1.0f}, {4, 4, 0.6f}},
    {"effect_01.mdl", "target", {1.0f, 1.0f, 1.0f, 0.8f}, {9, 9, 0.3f}},
    {"effect_02.mdl", "target", {1.0f, 0.9f, 0.5f, 0.8f}, {11, 3, 0.3f}},
    {"effect_03.mdl", "target", {0.7f, 0.9f, 1.0f, 0.8f}, {3, 11, 0.3f}},
    {"effect_04.mdl", "target", {1.0f, 0.6f, 0.9f, 0.8f}, {7, 7, 0.3f}},
};

ModelDesc Target(const TargetRow& row) {
    ModelDesc desc;
    desc.bones.push_back(Bone{"target_root", -1, {0, 0, 0}, {}, {1, 1, 1}});
    MaterialDesc material;
    material.name = "target";
    for (int i = 0; i < 4; ++i) material.colour[i] = row.colour[i];
    desc.materials.push_back(material);
    PrimitiveDesc disc;
    disc.mesh.Ellipsoid({0, 0, 0}, row.radii, 0);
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
