#include "subtarget_models.h"

#include <cmath>
#include <string>

#include "glb_writer.h"

namespace model_generator {
namespace fs = std::filesystem;

namespace {

Quat Turn(Vec3 axis, float degrees) {
    const float h = degrees * 3.14159265f / 360.0f;
    const Vec3 a = Normalised(axis);
    return {a.x * std::sin(h), a.y * std::sin(h), a.z * std::sin(h), std::cos(h)};
}

KeyDesc At(float t, Quat q) { return {t, {q.x, q.y, q.z, q.w}}; }
KeyDesc At(float t, Vec3 v) { return {t, {v.x, v.y, v.z, 0}}; }

// In centimetres (the shooting mode draws it at 0.01): a round body, two wings, a beak, and the ring's node
// above the head.
enum { kRoot, kBody, kWingL, kWingR, kRing };

ModelDesc Bird() {
    ModelDesc desc;
    const struct {
        const char* name;
        int parent;
        Vec3 at;
    } bones[] = {{"bird_root", -1, {0, 0, 0}},
                 {"bird_body", kRoot, {0, 0, 0}},
                 {"bird_wing_l", kBody, {-10, 2, 0}},
                 {"bird_wing_r", kBody, {10, 2, 0}},
                 {"bird_ring", kBody, {0, 20, 0}}};
    for (const auto& b : bones) {
        Bone bone;
        bone.name = b.name;
        bone.parent = b.parent;
        bone.translation = b.at;
        desc.bones.push_back(bone);
    }
    MaterialDesc body;
    body.name = "bird_body";
    const float green[4] = {0.2f, 0.85f, 0.3f, 1.0f};
    for (int i = 0; i < 4; ++i) body.colour[i] = green[i];
    MaterialDesc wing;
    wing.name = "bird_wing";
    const float light[4] = {0.7f, 1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) wing.colour[i] = light[i];
    MaterialDesc beak;
    beak.name = "bird_beak";
    const float orange[4] = {1.0f, 0.55f, 0.1f, 1.0f};
    for (int i = 0; i < 4; ++i) beak.colour[i] = orange[i];
    desc.materials = {body, wing, beak};

    ObjectDesc object{"studio_bird", {}};
    PrimitiveDesc b;
    b.mesh.Ellipsoid({0, 0, 0}, {12, 11, 13}, kBody);
    b.material = 0;
    object.primitives.push_back(std::move(b));
    PrimitiveDesc w;
    w.mesh.Ellipsoid({-20, 2, 0}, {11, 1.5f, 7}, kWingL);
    w.mesh.Ellipsoid({20, 2, 0}, {11, 1.5f, 7}, kWingR);
    w.material = 1;
    object.primitives.push_back(std::move(w));
    PrimitiveDesc k;
    k.mesh.Ellipsoid({0, 2, -14}, {3, 3, 5}, kBody);
    k.material = 2;
    object.primitives.push_back(std::move(k));
    desc.objects.push_back(std::move(object));
    return desc;
}

// A whole turn of the body on the spot, once.
MotionDesc TurnOnce() {
    MotionDesc m;
    m.tracks = {{"bird_body", "rotation",
                 {At(0, Turn({0, 1, 0}, 0)), At(0.5f, Turn({0, 1, 0}, 180)), At(1.0f, Turn({0, 1, 0}, 360))}}};
    return m;
}

// Wing beats with the body bobbing and the ring's node swaying with it.
MotionDesc Flap() {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"bird_wing_l", "rotation",
                 {At(0, Turn({0, 0, 1}, -35)), At(0.2f, Turn({0, 0, 1}, 35)), At(0.4f, Turn({0, 0, 1}, -35))}},
                {"bird_wing_r", "rotation",
                 {At(0, Turn({0, 0, 1}, 35)), At(0.2f, Turn({0, 0, 1}, -35)), At(0.4f, Turn({0, 0, 1}, 35))}},
                {"bird_body", "translation", {At(0, Vec3{0, 0, 0}), At(0.2f, Vec3{0, 3, 0}), At(0.4f, Vec3{0, 0, 0})}},
                {"bird_ring", "translation",
                 {At(0, Vec3{0, 20, 0}), At(0.2f, Vec3{0, 22, 0}), At(0.4f, Vec3{0, 20, 0})}}};
    return m;
}

}  // namespace

bool WriteSubTargetModels(const fs::path& media) {
    const fs::path folder = media / "3d" / "fps" / "subtarget";
    std::error_code error;
    fs::create_directories(folder, error);
    const ModelDesc bird = Bird();
    bool ok = WriteModel(bird, (folder / "studio_bird.mdl").string());
    ok &= WriteMotion(bird, TurnOnce(), (folder / "studio_bird_turn.anm").string());
    ok &= WriteMotion(bird, Flap(), (folder / "studio_bird_flap.anm").string());
    return ok;
}

}  // namespace model_generator
