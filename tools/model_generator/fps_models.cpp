#include "fps_models.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <stb_image_write.h>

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

// The target box: invisible, in the heroine's centimetres; its anchors stand in front of her body, on the
// line of sight of the studio camera (x 0, 100 cm high), so a shot through the screen centre meets them.
const char* const kAnchors[] = {"target_null_01", "target_null_02", "target_null_03"};

std::vector<Bone> BoxSkeleton() {
    std::vector<Bone> bones = {{"box_root", -1, {0, 0, 0}, {}, {1, 1, 1}}};
    for (int i = 0; i < 3; ++i) bones.push_back({kAnchors[i], 0, {0, 100, -25.0f - 10.0f * float(i)}, {}, {1, 1, 1}});
    return bones;
}

// The box's motion matches the heroine's pose: it holds the anchors still while she sways in place.
MotionDesc BoxHold() {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"box_root", "translation", {At(0, Vec3{0, 0, 0}), At(2, Vec3{0, 0, 0})}}};
    return m;
}

// The heroine's studio motions key the bones every whole-body motion keys, so each replaces the one before.
MotionDesc Stand(float sway) {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"Bip01", "translation", {At(0, Vec3{0, 90, 0}), At(1, Vec3{0, 89.5f, 0}), At(2, Vec3{0, 90, 0})}},
                {"Bip01Spine", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(1, Turn({0, 0, 1}, sway)), At(2, Turn({0, 0, 1}, 0))}},
                {"Bip01RUpperArm", "rotation", {At(0, Turn({0, 0, 1}, -10)), At(2, Turn({0, 0, 1}, -10))}},
                {"Bip01RForearm", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(2, Turn({0, 0, 1}, 0))}}};
    return m;
}

// Sitting and lying keep to the bones standing keys: the hips lower, the back bends.
MotionDesc Low(float hips, float bend) {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"Bip01", "translation", {At(0, Vec3{0, hips, 0}), At(1, Vec3{0, hips - 0.5f, 0}), At(2, Vec3{0, hips, 0})}},
                {"Bip01Spine", "rotation", {At(0, Turn({1, 0, 0}, bend)), At(2, Turn({1, 0, 0}, bend))}},
                {"Bip01RUpperArm", "rotation", {At(0, Turn({0, 0, 1}, -10)), At(2, Turn({0, 0, 1}, -10))}},
                {"Bip01RForearm", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(2, Turn({0, 0, 1}, 0))}}};
    return m;
}

MotionDesc Wave(float seconds) {
    MotionDesc m;
    m.tracks = {{"Bip01", "translation", {At(0, Vec3{0, 90, 0}), At(seconds, Vec3{0, 90, 0})}},
                {"Bip01Spine", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(seconds, Turn({0, 0, 1}, -3))}},
                {"Bip01RUpperArm", "rotation",
                 {At(0, Turn({0, 0, 1}, 0)), At(seconds * 0.3f, Turn({0, 0, 1}, -130)), At(seconds, Turn({0, 0, 1}, -130))}},
                {"Bip01RForearm", "rotation",
                 {At(0, Turn({0, 0, 1}, 0)), At(seconds * 0.5f, Turn({0, 0, 1}, -25)), At(seconds, Turn({0, 0, 1}, 10))}}};
    return m;
}

MotionDesc Down() {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"Bip01", "translation", {At(0, Vec3{0, 90, 0}), At(1, Vec3{0, 80, 0})}},
                {"Bip01Spine", "rotation", {At(0, Turn({1, 0, 0}, 0)), At(1, Turn({1, 0, 0}, 25))}},
                {"Bip01RUpperArm", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(1, Turn({0, 0, 1}, 0))}},
                {"Bip01RForearm", "rotation", {At(0, Turn({0, 0, 1}, 0)), At(1, Turn({0, 0, 1}, 0))}}};
    return m;
}

// A camera flight: a model whose own animation moves "Camera_box" (the eye) and "Camera_target_box" (the
// point looked at), in metres as the scene draws them.
bool Flight(const fs::path& file, Vec3 eyeFrom, Vec3 eyeTo, Vec3 target, float seconds, bool loop) {
    const std::vector<Bone> bones = {{"camera_root", -1, {0, 0, 0}, {}, {1, 1, 1}},
                                     {"Camera_box", 0, eyeFrom, {}, {1, 1, 1}},
                                     {"Camera_target_box", 0, target, {}, {1, 1, 1}}};
    MotionDesc m;
    m.loop = loop;
    m.tracks = {{"Camera_box", "translation", {At(0, eyeFrom), At(seconds, eyeTo)}},
                {"Camera_target_box", "translation", {At(0, target), At(seconds, target)}}};
    return WriteMotion({bones, {}, {}}, m, file.string());
}

ModelDesc Solid(const std::string& object, const std::string& material, const float colour[4],
                const std::string& texture, Vec3 centre, Vec3 half) {
    ModelDesc desc;
    desc.bones.push_back({object + "_root", -1, {0, 0, 0}, {}, {1, 1, 1}});
    MaterialDesc m;
    m.name = material;
    m.texture = texture;
    for (int i = 0; i < 4; ++i) m.colour[i] = colour[i];
    desc.materials.push_back(m);
    PrimitiveDesc p;
    p.mesh.Box(centre, half, 0);
    desc.objects.push_back({object, {}});
    desc.objects.back().primitives.push_back(std::move(p));
    return desc;
}

// Soft vertical stripes for the backdrop, whose colour texture scrolls.
bool Backdrop(const fs::path& file) {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &pixels[size_t((y * kSize + x) * 4)];
            const bool band = (x / 8) % 2 == 0;
            p[0] = band ? 190 : 150;
            p[1] = band ? 200 : 165;
            p[2] = band ? 225 : 200;
            p[3] = 255;
        }
    return stbi_write_png(file.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

}  // namespace

bool WriteFpsModels(const fs::path& media, const std::vector<Bone>& heroineSkeleton) {
    const fs::path fps = media / "3d" / "fps";
    std::error_code error;
    for (const char* folder : {"motion", "camera", "stage"}) fs::create_directories(fps / folder, error);
    bool ok = true;

    ModelDesc box;
    box.bones = BoxSkeleton();
    ok &= WriteModel(box, (fps / "target_box.mdl").string());
    ok &= WriteMotion(box, BoxHold(), (fps / "motion" / "studio_box_a.anm").string());

    const ModelDesc heroine{heroineSkeleton, {}, {}};
    ok &= WriteMotion(heroine, Stand(2.0f), (fps / "motion" / "studio_stand_a.anm").string());
    ok &= WriteMotion(heroine, Stand(-2.5f), (fps / "motion" / "studio_stand_b.anm").string());
    ok &= WriteMotion(heroine, Low(55.0f, 10.0f), (fps / "motion" / "studio_sit.anm").string());
    ok &= WriteMotion(heroine, Low(25.0f, 60.0f), (fps / "motion" / "studio_lie.anm").string());
    ok &= WriteMotion(heroine, Wave(1.0f), (fps / "motion" / "studio_ready.anm").string());
    ok &= WriteMotion(heroine, Wave(1.5f), (fps / "motion" / "studio_levelup.anm").string());
    ok &= WriteMotion(heroine, Wave(2.0f), (fps / "motion" / "studio_finish.anm").string());
    ok &= WriteMotion(heroine, Down(), (fps / "motion" / "studio_down.anm").string());

    // The opening flies in from the left to the studio camera's place; the others circle slowly.
    ok &= Flight(fps / "camera" / "studio_open.mdl", {1.6f, 1.7f, -5.0f}, {0, 1.0f, -2.5f}, {0, 1.0f, 0}, 2.0f, false);
    ok &= Flight(fps / "camera" / "studio_levelup.mdl", {-1.0f, 1.2f, -2.0f}, {1.0f, 1.2f, -2.0f}, {0, 1.0f, 0}, 1.5f,
                 false);
    ok &= Flight(fps / "camera" / "studio_finish.mdl", {0, 1.3f, -3.0f}, {0.8f, 1.5f, -3.5f}, {0, 1.0f, 0}, 4.0f, true);

    // The stage, in centimetres (the task draws it at 0.01).
    const float floor[4] = {0.55f, 0.5f, 0.48f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float prop[4] = {0.75f, 0.35f, 0.3f, 1.0f};
    const float hidden[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ok &= Backdrop(fps / "stage" / "studio_backdrop.png");
    ok &= WriteModel(Solid("studio_floor", "floor", floor, "", {0, -1, 0}, {400, 1, 400}),
                     (fps / "stage" / "studio_floor.mdl").string());
    ok &= WriteModel(Solid("studio_backdrop", "backdrop", white, "media/3d/fps/stage/studio_backdrop.png",
                           {0, 200, 250}, {400, 200, 2}),
                     (fps / "stage" / "studio_backdrop.mdl").string());
    ok &= WriteModel(Solid("studio_stool", "stool", prop, "", {-70, 25, 30}, {15, 25, 15}),
                     (fps / "stage" / "studio_stool.mdl").string());
    // A pillar the camera cannot walk through (the object's name marks it as a collision box), in decimetres:
    // the task draws collision models at 0.1.
    ok &= WriteModel(Solid("collision_pillar", "collision", hidden, "", {15, 15, -15}, {4, 15, 4}),
                     (fps / "stage" / "studio_collision.mdl").string());

    // The break set: a drink on a side table (drawn at 0.01), her sip on a stool, the camera gliding past.
    const float glass[4] = {0.35f, 0.75f, 0.95f, 1.0f};
    ModelDesc drink = Solid("break_drink", "drink", glass, "", {60, 40, -40}, {20, 40, 20});
    ok &= WriteModel(drink, (fps / "stage" / "break_drink.mdl").string());
    ok &= WriteMotion(heroine, Low(55.0f, -5.0f), (fps / "motion" / "break_sip.anm").string());
    ok &= Flight(fps / "camera" / "break_flight.mdl", {-1.2f, 1.1f, -2.2f}, {1.2f, 1.1f, -2.2f}, {0, 0.8f, 0}, 3.0f,
                 false);

    // The live stage of level 4: a pick on the floor (the part hidden when her performance ends), two finite
    // motions, and the guitar she wears only there (bound to her spine).
    const float pick[4] = {0.95f, 0.8f, 0.2f, 1.0f};
    ok &= WriteModel(Solid("mo_stage_pick", "pick", pick, "", {40, 2, -60}, {12, 2, 12}),
                     (fps / "stage" / "mo_stage_pick.mdl").string());
    ok &= WriteMotion(heroine, Wave(1.5f), (fps / "motion" / "stage_live_a.anm").string());
    ok &= WriteMotion(heroine, Wave(1.0f), (fps / "motion" / "stage_live_b.anm").string());
    int spine = 0;
    for (size_t i = 0; i < heroineSkeleton.size(); ++i)
        if (heroineSkeleton[i].name == "Bip01Spine") spine = int(i);
    ModelDesc guitar;
    guitar.bones = heroineSkeleton;
    MaterialDesc wood;
    wood.name = "guitar";
    const float brown[4] = {0.55f, 0.3f, 0.12f, 1.0f};
    for (int i = 0; i < 4; ++i) wood.colour[i] = brown[i];
    guitar.materials.push_back(wood);
    PrimitiveDesc body;
    body.mesh.Box({0, 100, -16}, {18, 12, 4}, spine);
    guitar.objects.push_back({"acs_body_guitar", {}});
    guitar.objects.back().primitives.push_back(std::move(body));
    ok &= WriteModel(guitar, (fps / "stage" / "acs_body_guitar.mdl").string());
    return ok;
}

}  // namespace model_generator
