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

// A flat piece of stage made of tiles: `cellsAcross` x `cellsUp` quads from `origin` along `across` and `up`
// (one tile's edges), facing `normal`, each tile a little larger than its cell so that no seam shows between
// them. The scene drops a triangle that reaches behind the camera, so a floor the camera stands over is made
// of pieces small enough to lose only those out of sight. Plain colours: the scene draws stage pieces of one
// colour each.
ModelDesc Tiles(const std::string& object, const std::string& material, const float colour[4], Vec3 origin,
                Vec3 across, Vec3 up, int cellsAcross, int cellsUp, Vec3 normal) {
    ModelDesc desc;
    desc.bones.push_back({object + "_root", -1, {0, 0, 0}, {}, {1, 1, 1}});
    MaterialDesc m;
    m.name = material;
    for (int i = 0; i < 4; ++i) m.colour[i] = colour[i];
    desc.materials.push_back(m);
    PrimitiveDesc p;
    const Vec3 growAcross = across * 0.02f, growUp = up * 0.02f;
    for (int j = 0; j < cellsUp; ++j)
        for (int i = 0; i < cellsAcross; ++i) {
            const Vec3 corner = origin + across * float(i) + up * float(j) - growAcross - growUp;
            const Vec3 a = across * 1.04f, u = up * 1.04f;
            const std::uint32_t base = std::uint32_t(p.mesh.positions.size());
            for (const Vec3& v : {corner, corner + a, corner + u, corner + a + u}) {
                p.mesh.positions.push_back(v);
                p.mesh.normals.push_back(normal);
                p.mesh.uvs.push_back(0.0f);
                p.mesh.uvs.push_back(0.0f);
                p.mesh.joints.push_back(0);
            }
            p.mesh.indices.insert(p.mesh.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
        }
    desc.objects.push_back({object, {}});
    desc.objects.back().primitives.push_back(std::move(p));
    return desc;
}

// A floor at height y over x in [-halfX, halfX] and z in [z0, z1], in square tiles of `size` cm.
ModelDesc Floor(const std::string& object, const float colour[4], float halfX, float z0, float z1, float size,
                float y = 0.0f) {
    const int across = int(2.0f * halfX / size + 0.5f), deep = int((z1 - z0) / size + 0.5f);
    return Tiles(object, "floor", colour, {-halfX, y, z0}, {size, 0, 0}, {0, 0, size}, across, deep, {0, 1, 0});
}

// An upright wall facing the camera (-z) at depth z: `width` x `height` cm from `bottom` up, in tiles of `size`.
ModelDesc Wall(const std::string& object, const std::string& material, const float colour[4], float width,
               float height, float z, float size, float bottom = 0.0f) {
    const int across = int(width / size + 0.5f), up = int(height / size + 0.5f);
    return Tiles(object, material, colour, {-width / 2.0f, bottom, z}, {width / float(across), 0, 0},
                 {0, height / float(up), 0}, across, up, {0, 0, -1});
}

// A beach parasol: a pole and a wide, flat canopy, in centimetres.
ModelDesc Parasol(const float canopy[4]) {
    ModelDesc desc;
    desc.bones.push_back({"beach_parasol_root", -1, {0, 0, 0}, {}, {1, 1, 1}});
    MaterialDesc pole, top;
    pole.name = "pole";
    top.name = "canopy";
    const float white[4] = {0.95f, 0.95f, 0.92f, 1.0f};
    for (int i = 0; i < 4; ++i) pole.colour[i] = white[i], top.colour[i] = canopy[i];
    desc.materials = {pole, top};
    PrimitiveDesc stick, cover;
    stick.mesh.Tube({-150, 0, 150}, {-150, 200, 150}, 2.5f, 2.5f, 0);
    stick.material = 0;
    cover.mesh.Ellipsoid({-150, 195, 150}, {75, 16, 75}, 0);
    cover.material = 1;
    desc.objects.push_back({"beach_parasol", {}});
    desc.objects.back().primitives.push_back(std::move(stick));
    desc.objects.back().primitives.push_back(std::move(cover));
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
    const float backdrop[4] = {0.8f, 0.83f, 0.9f, 1.0f};
    const float prop[4] = {0.75f, 0.35f, 0.3f, 1.0f};
    const float hidden[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ok &= Backdrop(fps / "stage" / "studio_backdrop.png");
    ok &= WriteModel(Floor("studio_floor", floor, 600, -600, 300, 100), (fps / "stage" / "studio_floor.mdl").string());
    ok &= WriteModel(Wall("studio_backdrop", "backdrop", backdrop, 1600, 500, 248, 100),
                     (fps / "stage" / "studio_backdrop.mdl").string());
    ok &= WriteModel(Solid("studio_stool", "stool", prop, "", {-70, 25, 30}, {15, 25, 15}),
                     (fps / "stage" / "studio_stool.mdl").string());
    // A pillar the camera cannot walk through (the object's name marks it as a collision box), in decimetres:
    // the task draws collision models at 0.1.
    ok &= WriteModel(Solid("collision_pillar", "collision", hidden, "", {15, 15, -15}, {4, 15, 4}),
                     (fps / "stage" / "studio_collision.mdl").string());

    // The beach, in centimetres like the studio: sand under her, the sea from 4 m behind her to the horizon,
    // the sky beyond it, and a parasol beside her; the sea and the sky by day and in the evening.
    const float sand[4] = {0.93f, 0.86f, 0.68f, 1.0f};
    ok &= WriteModel(Floor("beach_sand", sand, 800, -600, 400, 100), (fps / "stage" / "beach_sand.mdl").string());
    const struct {
        const char* time;
        float sea[4], sky[4], glow[4];
    } times[] = {{"day", {0.22f, 0.55f, 0.8f, 1.0f}, {0.55f, 0.8f, 0.98f, 1.0f}, {0.85f, 0.93f, 1.0f, 1.0f}},
                 {"evening", {0.3f, 0.3f, 0.5f, 1.0f}, {0.45f, 0.4f, 0.65f, 1.0f}, {0.98f, 0.62f, 0.38f, 1.0f}}};
    for (const auto& t : times) {
        const std::string time = t.time;
        ok &= WriteModel(Floor("beach_sea_" + time, t.sea, 2000, 400, 3000, 400, -1.0f),
                         (fps / "stage" / ("beach_sea_" + time + ".mdl")).string());
        // The sky: a band of haze (or the sunset's glow) over the horizon, the sky's own colour above it.
        ModelDesc sky = Wall("beach_sky_" + time, "sky", t.sky, 6000, 2400, 3000, 300, 600);
        ModelDesc haze = Wall("beach_haze_" + time, "haze", t.glow, 6000, 600, 2990, 300);
        sky.materials.push_back(haze.materials[0]);
        haze.objects[0].primitives[0].material = 1;
        sky.objects.push_back(std::move(haze.objects[0]));
        ok &= WriteModel(sky, (fps / "stage" / ("beach_sky_" + time + ".mdl")).string());
    }
    const float parasol[4] = {0.9f, 0.35f, 0.4f, 1.0f};
    ok &= WriteModel(Parasol(parasol), (fps / "stage" / "beach_parasol.mdl").string());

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
