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

// In centimetres (the shooting mode draws it at 0.01): a plump little bird facing the camera (-z): a round blue
// body with a cream breast, a round head with black eyes and a glint in each, an orange beak, a fan of tail
// feathers, wings of three feathers each on their bones, little orange feet, and the ring's node above the head.
enum { kRoot, kBody, kWingL, kWingR, kRing };

MaterialDesc Colour(const char* name, float r, float g, float b) {
    MaterialDesc m;
    m.name = name;
    m.colour[0] = r, m.colour[1] = g, m.colour[2] = b, m.colour[3] = 1.0f;
    return m;
}

// A feather from `root` to `tip`, `width` wide across `flat`'s side and thin, rounded at its end.
void Feather(MeshBuilder& m, Vec3 root, Vec3 tip, Vec3 flat, float width, int joint) {
    const Vec3 along = tip - root;
    const Vec3 across = Normalised(Cross(along, flat)) * 1.0f, thin = Normalised(flat);
    const auto ring = [&](float t, float w) {
        return MeshBuilder::Ring{root + along * t, across * (width * w), thin * (w > 0 ? 0.6f : 0.0f)};
    };
    m.Loft({ring(0.0f, 0.55f), ring(0.45f, 1.0f), ring(0.85f, 0.8f), ring(1.0f, 0.0f)}, joint, 8);
}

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
    desc.materials = {Colour("bird_body", 0.3f, 0.62f, 0.95f), Colour("bird_wing", 0.16f, 0.38f, 0.78f),
                      Colour("bird_beak", 1.0f, 0.6f, 0.12f),  Colour("bird_breast", 1.0f, 0.95f, 0.82f),
                      Colour("bird_eye", 0.08f, 0.08f, 0.1f),  Colour("bird_glint", 1.0f, 1.0f, 1.0f)};
    PrimitiveDesc body, wings, beak, breast, eyes, glints;
    body.material = 0, wings.material = 1, beak.material = 2, breast.material = 3, eyes.material = 4, glints.material = 5;
    body.mesh.Ellipsoid({0, -1, 1.5f}, {10, 9, 10.5f}, kBody, Mapping::kWrap, 16, 12);
    body.mesh.Ellipsoid({0, 9, -2.5f}, {7, 6.8f, 7}, kBody, Mapping::kWrap, 16, 12);
    breast.mesh.Ellipsoid({0, -2.5f, -7.4f}, {6, 6.2f, 3.4f}, kBody, Mapping::kWrap, 12, 8);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        eyes.mesh.Ellipsoid({3.1f * s, 10.5f, -8.2f}, {1.3f, 1.5f, 0.9f}, kBody, Mapping::kWrap, 8, 6);
        glints.mesh.Ellipsoid({2.7f * s, 11.2f, -9.0f}, {0.4f, 0.4f, 0.3f}, kBody, Mapping::kWrap, 6, 4);
        // The wing's three feathers, fanned from the wing bone.
        const int wing = side > 0 ? kWingR : kWingL;
        for (int f = 0; f < 3; ++f) {
            const float spread = float(f) * 3.5f;
            Feather(wings.mesh, {9.0f * s, 3.0f - spread * 0.6f, 1.5f}, {(23.0f - float(f) * 3.0f) * s, 7.0f - spread * 1.4f, 2.5f},
                    {0, 0, 1}, 3.0f, wing);
        }
        // A foot of three toes.
        for (int toe = -1; toe <= 1; ++toe)
            beak.mesh.Tube({2.6f * s, -9.0f, -0.5f}, {2.6f * s + 1.2f * float(toe), -10.8f, -3.0f}, 0.35f, 0.3f, kBody, 5);
    }
    beak.mesh.Loft({{{0, 8.6f, -8.8f}, {1.6f, 0, 0}, {0, 1.2f, 0}}, {{0, 8.2f, -11.2f}, {0.8f, 0, 0}, {0, 0.6f, 0}},
                    {{0, 7.9f, -12.8f}, {0, 0, 0}, {0, 0, 0}}},
                   kBody, 8);
    for (int f = -1; f <= 1; ++f)
        Feather(wings.mesh, {0, -1.0f, 9.0f}, {3.5f * float(f), 4.0f, 19.0f}, {0, 0.5f, -1.0f}, 2.6f, kBody);
    ObjectDesc object{"studio_bird", {}};
    for (PrimitiveDesc* p : {&body, &wings, &beak, &breast, &eyes, &glints}) object.primitives.push_back(std::move(*p));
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
