#include "fps_models.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <stb_image_write.h>

#include "heroine/demo/demo_units.h"
#include "heroine_motions.h"

namespace model_generator {
namespace fs = std::filesystem;

namespace {

KeyDesc At(float t, Vec3 v) { return {t, {v.x, v.y, v.z, 0}}; }

// The ready phase starts the camera this many metres nearer her than its place (6 units of the stage's world) and
// draws it back there.
constexpr float kReadyApproach = 6.0f / Tavimora::Demo::kStageUnitsPerMetre;

// The target box: invisible, in the heroine's centimetres; its anchors stand in front of her body, on the
// line of sight of the studio camera (x 0, 100 cm high), so a shot through the screen centre meets them.
const char* const kAnchors[] = {"target_null_01", "target_null_02", "target_null_03"};

std::vector<Bone> BoxSkeleton() {
    std::vector<Bone> bones = {PlainBone("box_root", -1, {0, 0, 0})};
    for (int i = 0; i < 3; ++i) bones.push_back(PlainBone(kAnchors[i], 0, {0, 100, -25.0f - 10.0f * float(i)}));
    return bones;
}

// The box's motion matches the heroine's pose: it holds the anchors still while she sways in place.
MotionDesc BoxHold() {
    MotionDesc m;
    m.loop = true;
    m.tracks = {{"box_root", "translation", {At(0, Vec3{0, 0, 0}), At(2, Vec3{0, 0, 0})}}};
    return m;
}

// A camera flight: a model whose own animation moves "Camera_box" (the eye) and "Camera_target_box" (the
// point looked at), in metres of the set (the task draws it as it is: written at the stage's units to the metre).
bool Flight(const fs::path& file, Vec3 eyeFrom, Vec3 eyeTo, Vec3 target, float seconds, bool loop) {
    const std::vector<Bone> bones = {PlainBone("camera_root", -1, {0, 0, 0}),
                                     PlainBone("Camera_box", 0, eyeFrom),
                                     PlainBone("Camera_target_box", 0, target)};
    MotionDesc m;
    m.loop = loop;
    m.tracks = {{"Camera_box", "translation", {At(0, eyeFrom), At(seconds, eyeTo)}},
                {"Camera_target_box", "translation", {At(0, target), At(seconds, target)}}};
    return WriteMotion({bones, {}, {}}, m, file.string());
}

ModelDesc Solid(const std::string& object, const std::string& material, const float colour[4],
                const std::string& texture, Vec3 centre, Vec3 half) {
    ModelDesc desc;
    desc.bones.push_back(PlainBone(object + "_root", -1, {0, 0, 0}));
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

// --- Stage pictures ----------------------------------------------------------------------------------------

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Smooth(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A repeatable pseudo-random value in [0, 1) for a lattice point.
float Hash(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f;
}

// Smooth noise in [0, 1) on a lattice of `cell` texels that wraps every `period` texels, so that a picture of
// `period` texels made from it tiles without a seam.
float Noise(float x, float y, int cell, int period, int seed) {
    const int lattice = period / cell;
    const float fx = x / float(cell), fy = y / float(cell);
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    const auto at = [&](int i, int j) { return Hash(((i % lattice) + lattice) % lattice, ((j % lattice) + lattice) % lattice, seed); };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Writes a picture of w x h texels, each the colour `texel` gives for its column and row.
bool Picture(const fs::path& file, int w, int h, const std::function<Rgb(int x, int y)>& texel) {
    std::vector<std::uint8_t> pixels(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = texel(x, y);
            std::uint8_t* p = &pixels[size_t((y * w + x) * 4)];
            p[0] = std::uint8_t(Clamp01(c.r) * 255.0f + 0.5f);
            p[1] = std::uint8_t(Clamp01(c.g) * 255.0f + 0.5f);
            p[2] = std::uint8_t(Clamp01(c.b) * 255.0f + 0.5f);
            p[3] = 255;
        }
    return stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4) != 0;
}

// The studio's seamless paper, stretched once over the whole sweep (u across the room, v from the top of the
// wall to the front of the floor): a pale grey-blue, lit brightest in a soft pool behind her (the background light)
// and falling off toward the top, the sides and the front, with a faint grain.
bool PaperPicture(const fs::path& file, float poolV) {
    const Rgb paper{0.66f, 0.70f, 0.77f}, lit{0.95f, 0.95f, 0.96f};
    return Picture(file, 128, 128, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / 128.0f, v = (float(y) + 0.5f) / 128.0f;
        const float du = (u - 0.5f) * 5.6f, dv = (v - poolV) * 4.0f;
        const float pool = std::exp(-(du * du + dv * dv));
        const float falloff = 1.0f - 0.18f * Smooth(0.25f, 0.5f, std::fabs(u - 0.5f)) - 0.12f * Smooth(0.2f, 0.0f, v) -
                              0.1f * Smooth(poolV + 0.2f, 1.0f, v);
        const float grain = 1.0f + (Noise(float(x), float(y), 2, 128, 7) - 0.5f) * 0.03f;
        return Scale(Mix(paper, lit, pool), falloff * grain);
    });
}

// A wall of the studio, stretched once over it (16 m along u, 6 m from the ceiling down along v): pale
// warm-grey paint with a faint grain, shallow panel joints every 2 m, a dark skirting board along the floor
// and a little shade under the ceiling.
bool WallPicture(const fs::path& file) {
    const Rgb paint{0.80f, 0.78f, 0.74f}, skirting{0.28f, 0.27f, 0.27f};
    return Picture(file, 256, 96, [&](int x, int y) {
        if (y >= 94) return skirting;
        const float v = (float(y) + 0.5f) / 96.0f;
        const float grain = 1.0f + (Noise(float(x), float(y), 4, 256, 17) - 0.5f) * 0.05f;
        const float joint = x % 32 == 0 ? 0.9f : 1.0f;
        return Scale(paint, grain * joint * (1.0f - 0.12f * Smooth(0.15f, 0.0f, v)));
    });
}

// A panel lamp of the ceiling, stretched once over it: a bright diffuser, a little warmer toward its middle, in a
// thin silver frame.
bool LampPicture(const fs::path& file) {
    const Rgb frame{0.72f, 0.73f, 0.76f}, edge{0.93f, 0.93f, 0.9f}, middle{1.0f, 0.99f, 0.95f};
    return Picture(file, 64, 32, [&](int x, int y) {
        if (x < 2 || x > 61 || y < 2 || y > 29) return frame;
        const float du = (float(x) - 31.5f) / 30.0f, dv = (float(y) - 15.5f) / 14.0f;
        return Mix(middle, edge, Clamp01(du * du * 0.6f + dv * dv * 0.6f));
    });
}

// A soft box, stretched over it: its left half the diffuser's front, white within a thin black rim, its right half
// the black of the shell. A face stretched over texels 0 to 31 shows the last one only along its far edge: the rim
// takes one texel at the near edges and the last two at the far ones.
bool SoftboxPicture(const fs::path& file) {
    const Rgb shell{0.1f, 0.1f, 0.11f}, diffuser{1.0f, 1.0f, 0.98f};
    return Picture(file, 64, 32, [&](int x, int y) { return x > 0 && x < 30 && y > 0 && y < 30 ? diffuser : shell; });
}

// Wooden planks along u, four to the picture, each its own shade, with grain and dark joints (tiles every way).
bool PlankPicture(const fs::path& file) {
    const Rgb wood{0.50f, 0.36f, 0.24f};
    return Picture(file, 64, 64, [&](int x, int y) {
        const int plank = y / 16;
        const float shade = 0.85f + 0.3f * Hash(plank, 0, 3);
        const float grain = 0.9f + 0.2f * Noise(float(x), float(y) * 6.0f, 8, 64, 11 + plank);
        const bool joint = y % 16 == 15 || (x + plank * 23) % 64 == 0;
        return Scale(wood, joint ? 0.55f : shade * grain);
    });
}

// An apple box: light pine with grain, darker edges and a hand hole in the middle of each face.
bool AppleBoxPicture(const fs::path& file) {
    const Rgb pine{0.86f, 0.68f, 0.44f};
    return Picture(file, 64, 64, [&](int x, int y) {
        const float fx = (float(x) + 0.5f) / 64.0f, fy = (float(y) + 0.5f) / 64.0f;
        const float edge = std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy));
        const bool hole = std::fabs(fx - 0.5f) < 0.18f && std::fabs(fy - 0.3f) < 0.06f;
        const float grain = 0.9f + 0.15f * Noise(float(x) * 5.0f, float(y), 8, 64, 5);
        if (hole) return Rgb{0.16f, 0.11f, 0.08f};
        return Scale(pine, grain * (edge < 0.05f ? 0.7f : 1.0f));
    });
}

// Sand: warm grains at two scales (tiles every way). Wet sand is darker, a line of foam along its far edge
// (v near 1) where the sea runs up.
bool SandPicture(const fs::path& file, bool wet) {
    const Rgb dry{0.95f, 0.87f, 0.70f}, damp{0.74f, 0.64f, 0.48f}, foam{0.97f, 0.98f, 0.98f};
    return Picture(file, 64, 64, [&](int x, int y) {
        const float grain = 0.92f + 0.1f * Noise(float(x), float(y), 8, 64, 21) + 0.06f * (Hash(x, y, 4) - 0.5f);
        const Rgb sand = Scale(wet ? damp : dry, grain);
        if (!wet) return sand;
        const float v = (float(y) + 0.5f) / 64.0f;
        const float edge = 0.86f + 0.06f * std::sin(float(x) / 64.0f * 6.2831853f * 2.0f);
        return Mix(sand, foam, Smooth(edge - 0.06f, edge, v));
    });
}

// The sea's surface, tinted by its material: long bright wave crests across a slightly darker swell.
bool SeaPicture(const fs::path& file) {
    return Picture(file, 64, 64, [&](int x, int y) {
        const float swell = 0.86f + 0.1f * Noise(float(x), float(y) * 2.0f, 16, 64, 31);
        const float crest = Smooth(0.72f, 0.9f, Noise(float(x) * 0.5f, float(y) * 4.0f, 8, 64, 37));
        return Mix({swell, swell, swell}, {1.0f, 1.0f, 1.0f}, crest * 0.6f);
    });
}

// What the beach's sky shows besides its colour: soft clouds (by day) or nothing (in the evening; its sun has cells
// of its own).
enum class SkyShows { kClouds, kPlain };

// The sky over the sea, stretched once over a quarter of its round wall (v 0 at the top, 1 below the horizon; the
// picture tiles along u, so the quarters join round the sky): the sky's colour above, paling into the haze or the
// sunset's glow toward the horizon, with what it shows.
bool SkyPicture(const fs::path& file, Rgb sky, Rgb glow, SkyShows shows, float horizonV) {
    return Picture(file, 256, 256, [&](int x, int y) {
        const float v = (float(y) + 0.5f) / 256.0f;
        Rgb c = Mix(sky, glow, Smooth(horizonV - 0.45f, horizonV, v));
        if (shows == SkyShows::kClouds) {
            const float cloud = Smooth(0.55f, 0.8f, Noise(float(x), float(y) * 3.0f, 32, 256, 41)) *
                                Smooth(0.1f, 0.35f, v) * Smooth(horizonV, horizonV - 0.2f, v);
            c = Mix(c, {0.98f, 0.99f, 1.0f}, cloud * 0.8f);
        }
        return c;
    });
}

// --- Stage geometry --------------------------------------------------------------------------------------

// The normal a sheet's vertex gets from its position. The scene lights a vertex by how squarely its normal
// faces the camera's direction.
using NormalAt = std::function<Vec3(Vec3)>;

// Every vertex facing one way.
NormalAt Facing(Vec3 normal) {
    return [n = Normalised(normal)](Vec3) { return n; };
}

// Every vertex facing a point inside the set, near where the camera stays: whichever way the camera turns, what
// lies ahead of it is lit as brightly, so a surround has no darker side.
NormalAt Toward(Vec3 centre) {
    return [centre](Vec3 p) { return Normalised(centre - p); };
}

// A sheet over a grid of points (`rows` of equal length: rows run along v, points in a row along u), each
// vertex facing as `normal` gives. Tiled: every cell shows the whole picture (a picture that tiles); otherwise
// the picture is stretched once over the sheet by the distances along its first row and first column. Cells
// stay small, so that the scene's flat texture mapping stays close to the true one.
void Grid(MeshBuilder& mesh, const std::vector<std::vector<Vec3>>& rows, const NormalAt& normal, bool tiled) {
    const size_t across = rows[0].size(), up = rows.size();
    std::vector<float> us(across, 0.0f), vs(up, 0.0f);
    for (size_t i = 1; i < across; ++i) us[i] = us[i - 1] + Length(rows[0][i] - rows[0][i - 1]);
    for (size_t j = 1; j < up; ++j) vs[j] = vs[j - 1] + Length(rows[j][0] - rows[j - 1][0]);
    const auto add = [&](Vec3 p, float u, float v) { return mesh.Vertex(p, normal(p), u, v); };
    if (tiled) {
        for (size_t j = 0; j + 1 < up; ++j)
            for (size_t i = 0; i + 1 < across; ++i) {
                const std::uint32_t a = add(rows[j][i], 0, 0), b = add(rows[j][i + 1], 1, 0),
                                    c = add(rows[j + 1][i], 0, 1), d = add(rows[j + 1][i + 1], 1, 1);
                mesh.Triangle(a, c, b);
                mesh.Triangle(b, c, d);
            }
        return;
    }
    // Each cell a fan of four round its centre: an upright sheet seen square-on would otherwise be pairs of
    // triangles forming rectangles on screen, which the renderer draws its own slower way.
    const std::uint32_t base = std::uint32_t(mesh.positions.size());
    for (size_t j = 0; j < up; ++j)
        for (size_t i = 0; i < across; ++i) add(rows[j][i], us[i] / us.back(), vs[j] / vs.back());
    for (size_t j = 0; j + 1 < up; ++j)
        for (size_t i = 0; i + 1 < across; ++i) {
            const std::uint32_t a = base + std::uint32_t(j * across + i), b = a + 1,
                                c = a + std::uint32_t(across), d = c + 1;
            const Vec3 centre = (rows[j][i] + rows[j][i + 1] + rows[j + 1][i] + rows[j + 1][i + 1]) * 0.25f;
            const std::uint32_t m = add(centre, (us[i] + us[i + 1]) * 0.5f / us.back(), (vs[j] + vs[j + 1]) * 0.5f / vs.back());
            mesh.Triangle(a, b, m);
            mesh.Triangle(b, d, m);
            mesh.Triangle(d, c, m);
            mesh.Triangle(c, a, m);
        }
}

// Evenly spaced values from `from` to `to` in steps of about `step`, both ends included.
std::vector<float> Steps(float from, float to, float step) {
    const int n = std::max(1, int(std::fabs(to - from) / step + 0.5f));
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * float(i) / float(n));
    return out;
}

// A level rectangle at height y: x from x0 to x1, z from z0 to z1, in cells of about `size`.
void Floor(MeshBuilder& mesh, float x0, float x1, float z0, float z1, float size, float y, const NormalAt& normal,
           bool tiled) {
    std::vector<std::vector<Vec3>> rows;
    for (float z : Steps(z0, z1, size)) {
        rows.emplace_back();
        for (float x : Steps(x0, x1, size)) rows.back().push_back({x, y, z});
    }
    Grid(mesh, rows, normal, tiled);
}

ModelDesc Piece(const std::string& object, std::vector<MaterialDesc> materials, std::vector<PrimitiveDesc> parts) {
    ModelDesc desc;
    desc.bones.push_back(PlainBone(object + "_root", -1, {0, 0, 0}));
    desc.materials = std::move(materials);
    desc.objects.push_back({object, std::move(parts)});
    return desc;
}

MaterialDesc Material(const std::string& name, const std::string& texture, Rgb colour = {1, 1, 1}) {
    MaterialDesc m;
    m.name = name;
    m.texture = texture;
    m.colour[0] = colour.r, m.colour[1] = colour.g, m.colour[2] = colour.b, m.colour[3] = 1.0f;
    return m;
}

PrimitiveDesc Part(int material) {
    PrimitiveDesc p;
    p.material = material;
    return p;
}

// Turns the vertices from `first` on about a vertical axis through `centre`.
void TurnAboutY(MeshBuilder& mesh, size_t first, Vec3 centre, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    for (size_t i = first; i < mesh.positions.size(); ++i) {
        const auto turn = [&](Vec3 v) { return Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; };
        mesh.positions[i] = centre + turn(mesh.positions[i] - centre);
        mesh.normals[i] = turn(mesh.normals[i]);
    }
}

// A soft box: a shell `half` round `centre`, its front (toward -z) the diffuser, turned `degrees` about a vertical
// axis through `pivot`. It is one closed mesh of one material, every face wound to face out, so that only the faces
// toward the eye are drawn and none of them covers another: a diffuser drawn as a sheet of its own just in front of
// the shell's front was ordered against that face by the depth of each triangle's middle, and half of it came out
// under the black. The front's normals face the camera's usual way (-z), so that the diffuser shows bright.
void Softbox(MeshBuilder& mesh, Vec3 centre, Vec3 half, Vec3 pivot, float degrees) {
    const size_t first = mesh.positions.size();
    // Each face, the front first: its outward normal and two axes along it with u x v = n, so that the corners
    // taken (-u, -v), (+u, -v), (-u, +v) turn about n as a front face does.
    const struct {
        Vec3 n, u, v;
    } faces[] = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                 {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                 {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const auto along = [&](Vec3 axis) { return axis * (std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y +
                                                        std::fabs(axis.z) * half.z); };
    for (const auto& f : faces) {
        const bool front = f.n.z < 0;
        std::uint32_t v[4];
        for (int k = 0; k < 4; ++k) {
            const float s = (k & 1) ? 1.0f : -1.0f, t = (k & 2) ? 1.0f : -1.0f;
            const Vec3 p = centre + along(f.n) + along(f.u) * s + along(f.v) * t;
            // The front's u runs along x and its v down y over the picture's left half; the shell's faces all show
            // a black texel of its right half.
            v[k] = front ? mesh.Vertex(p, f.n, 0.25f * (t + 1.0f), 0.5f * (1.0f - s)) : mesh.Vertex(p, f.n, 0.75f, 0.5f);
        }
        mesh.Triangle(v[0], v[1], v[2]);
        mesh.Triangle(v[1], v[3], v[2]);
    }
    TurnAboutY(mesh, first, pivot, degrees);
    for (size_t i = first; i < first + 4; ++i) mesh.normals[i] = {0, 0, -1};
}

// The studio is a room 16 m square and 6 m high round her, so that the camera's walking circle (6 m round the
// middle of the set) stays inside it with room to spare. Its paper: a sheet across the room hanging from the
// ceiling 2.5 m behind her, curving into the floor with no corner (a cove of 1.2 m) at the foot of the wall
// and running forward past the camera's place. The sheet closes the room: the camera cannot walk behind it (see
// PaperCollision), so nothing is built there. Its grid has a row just in front of her toes and one at the
// foot of the curve, where the light stands are, so that the floor drawn after them lies in front of them. The
// sheet faces the camera everywhere, evenly lit like a real one.
constexpr float kRoom = 800.0f, kCeiling = 600.0f;
constexpr float kWallZ = 250.0f, kCove = 120.0f, kLightZ = kWallZ - kCove, kPaperFront = -350.0f;
// The middle of the set at the height of an eye: the studio's floor and ceiling, the beach's sand, sea and sky
// face it.
constexpr Vec3 kSetMiddle{0, 150, 0};

// The paper's profile, (0, y, z) from the top of the wall down the cove to the front of the floor: its rows, and
// the edges the side walls, the ceiling and the floor meet it along.
std::vector<Vec3> PaperProfile() {
    std::vector<Vec3> profile;
    for (float y : Steps(kCeiling, kCove, 120.0f)) profile.push_back({0, y, kWallZ});
    for (int k = 1; k <= 6; ++k) {
        const float a = float(k) / 6.0f * 1.5707963f;
        profile.push_back({0, kCove - kCove * std::sin(a), kLightZ + kCove * std::cos(a)});
    }
    for (float z : {55.0f, -20.0f}) profile.push_back({0, 0, z});
    for (float z : Steps(-20.0f, kPaperFront, 100.0f)) {
        if (z != -20.0f) profile.push_back({0, 0, z});
    }
    return profile;
}

ModelDesc Paper(const std::string& texture) {
    std::vector<std::vector<Vec3>> rows;
    for (const Vec3& p : PaperProfile()) {
        rows.emplace_back();
        for (float x : Steps(-kRoom, kRoom, 100.0f)) rows.back().push_back({x, p.y, p.z});
    }
    PrimitiveDesc sheet = Part(0);
    Grid(sheet.mesh, rows, Facing({0, 0, -1}), false);
    return Piece("studio_backdrop", {Material("backdrop", texture)}, {std::move(sheet)});
}

// Where the background light's pool lies on the paper's picture: 1.5 m up the wall, as a share of the sheet.
float PaperPool() {
    const float wall = kCeiling - kCove, cove = kCove * 1.5707963f, floor = kLightZ - kPaperFront;
    return (kCeiling - 150.0f) / (wall + cove + floor);
}

// How near the camera may come to the paper: well beyond its near plane, so that the sheet is never cut open in
// front of the eye (which would show the void behind it).
constexpr float kPaperClearance = 40.0f;

// Adds to a collision model (in decimetres: the task draws collision models at 0.1) the boxes that keep the
// camera in front of the paper, kPaperClearance from it: a stair of bands 20 cm high up the cove, each box
// reaching back past the room from where an eye at the band's lowest height would come that near the curve,
// and one from the top of the cove up past the ceiling. Neighbouring bands overlap, so that an eye at a band's
// edge is inside one of them.
void AddPaperCollision(ModelDesc& desc) {
    const auto box = [&](const std::string& name, float y0, float y1, float front) {
        const Vec3 lo{-kRoom - 100.0f, y0, front}, hi{kRoom + 100.0f, y1, kRoom + 100.0f};
        PrimitiveDesc p;
        p.mesh.Box((lo + hi) * 0.05f, (hi - lo) * 0.05f, 0);
        desc.objects.push_back({name, {}});
        desc.objects.back().primitives.push_back(std::move(p));
    };
    const float reach = kCove - kPaperClearance;  // from the centre of the curve
    int band = 0;
    for (float y = 0.0f; y < kCove; y += 20.0f) {
        const float below = kCove - y;  // the band's lowest point under the centre of the curve
        const float front = below < reach ? kLightZ + std::sqrt(reach * reach - below * below) : kLightZ - kPaperClearance;
        box("collision_paper_" + std::to_string(++band), y == 0.0f ? -100.0f : y - 1.0f, y + 21.0f, front);
    }
    box("collision_paper_wall", kCove - 1.0f, kCeiling + 100.0f, kWallZ - kPaperClearance);
}

// Where the room's surfaces meet: every edge two of them share has the same vertices in both, so that no line of
// pixels opens between them (a vertex of one lying on an edge of the other, between two of its vertices, is not
// drawn exactly on that edge). Across the room (x) every 100 cm; along it (z) the floor's rows, then the paper's
// floor rows up to the foot of the cove; up the walls the paper's rows.
std::vector<float> RoomAlong() {
    std::vector<float> z = Steps(-kRoom, kPaperFront, 100.0f);
    for (const Vec3& p : PaperProfile())
        if (p.y == 0.0f && p.z > kPaperFront) z.push_back(p.z);
    std::sort(z.begin(), z.end());
    return z;
}
std::vector<float> RoomHeights() {
    std::vector<float> y;
    for (const Vec3& p : PaperProfile())
        if (p.y > 0.0f) y.push_back(p.y);
    y.push_back(0.0f);
    return y;
}

// Triangles between two rows of a sheet that run the same way (`at` gives a vertex's place along them), the rows
// of different lengths and breaks: each row's vertices are corners of the triangles, so an edge the sheet
// shares with another along either row has the same vertices in both.
void Zip(MeshBuilder& mesh, const std::vector<std::uint32_t>& upper, const std::vector<std::uint32_t>& lower,
         const std::function<float(std::uint32_t)>& at) {
    size_t i = 0, j = 0;
    while (i + 1 < upper.size() || j + 1 < lower.size()) {
        const bool advanceUpper = j + 1 >= lower.size() || (i + 1 < upper.size() && at(upper[i + 1]) <= at(lower[j + 1]));
        if (advanceUpper) {
            mesh.Triangle(upper[i], lower[j], upper[i + 1]);
            ++i;
        } else {
            mesh.Triangle(upper[i], lower[j], lower[j + 1]);
            ++j;
        }
    }
}

// A side wall of the room (`side` +1 at +x, -1 at -x) from the wall behind the camera's place to where the paper
// meets it: each row, at one of the paper's heights, ends on the paper's edge, up the wall and round the cove, so
// that no face of the wall reaches behind the paper (the scene draws a face by its middle's depth). Its picture is
// its part of the whole wall's, stretched once over 16 m along the room and from the ceiling down.
void SideWall(MeshBuilder& mesh, float side) {
    const std::vector<Vec3> profile = PaperProfile();
    const auto end = [&](float y) {
        for (const Vec3& p : profile)
            if (p.y == y) return p.z;
        return kWallZ;
    };
    const Vec3 normal{-side, 0, 0};
    const auto add = [&](float y, float z) {
        return mesh.Vertex({side * kRoom, y, z}, normal,
                           side > 0 ? (kRoom - z) / (2.0f * kRoom) : (z + kRoom) / (2.0f * kRoom),
                           (kCeiling - y) / kCeiling);
    };
    std::vector<std::uint32_t> previous;
    for (const float y : RoomHeights()) {
        std::vector<std::uint32_t> row;
        const float last = y >= kCove ? kWallZ : end(y);
        for (const float z : RoomAlong())
            if (z < last - 0.5f) row.push_back(add(y, z));
        row.push_back(add(y, last));
        if (!previous.empty()) Zip(mesh, previous, row, [&](std::uint32_t v) { return mesh.positions[v].z; });
        previous = std::move(row);
    }
}

// The wall behind the camera's place, facing into the room, its picture stretched once over it: its rows at the
// side walls' heights, its columns at the floor's and the ceiling's.
void BackWall(MeshBuilder& mesh) {
    const auto add = [&](float x, float y) {
        return mesh.Vertex({x, y, -kRoom}, {0, 0, 1}, (kRoom - x) / (2.0f * kRoom), (kCeiling - y) / kCeiling);
    };
    std::vector<std::uint32_t> previous;
    for (const float y : RoomHeights()) {
        std::vector<std::uint32_t> row;
        for (const float x : Steps(kRoom, -kRoom, 100.0f)) row.push_back(add(x, y));
        if (!previous.empty()) Zip(mesh, previous, row, [&](std::uint32_t v) { return -mesh.positions[v].x; });
        previous = std::move(row);
    }
}

// The ceiling up to the paper's top: dark paint, and four rows of three panel lamps set into it, each lamp one
// panel picture over the cells of the ceiling's grid it covers, so that its outline runs along the grid's edges.
constexpr float kLampsAcross[][2] = {{-700, -500}, {-300, -100}, {100, 300}, {500, 700}};
constexpr float kLampsAlong[][2] = {{-620, -530}, {-240, -130}, {55, 130}};

// The cells are seen from below at a slant, never square on: two triangles each.
void Ceiling(MeshBuilder& paint, MeshBuilder& lamps, const NormalAt& normal) {
    std::vector<float> along = RoomAlong();
    along.push_back(kWallZ);
    const std::vector<float> across = Steps(-kRoom, kRoom, 100.0f);
    const auto lampOf = [](float x, float z, float& u, float& v) {
        for (const auto& a : kLampsAcross)
            for (const auto& b : kLampsAlong)
                if (x >= a[0] && x <= a[1] && z >= b[0] && z <= b[1]) {
                    u = (x - a[0]) / (a[1] - a[0]);
                    v = (z - b[0]) / (b[1] - b[0]);
                    return true;
                }
        return false;
    };
    for (size_t j = 0; j + 1 < along.size(); ++j)
        for (size_t i = 0; i + 1 < across.size(); ++i) {
            const float x0 = across[i], x1 = across[i + 1], z0 = along[j], z1 = along[j + 1];
            float u = 0, v = 0;
            const bool lamp = lampOf((x0 + x1) * 0.5f, (z0 + z1) * 0.5f, u, v);
            MeshBuilder& m = lamp ? lamps : paint;
            const Vec3 corners[4] = {{x0, kCeiling, z0}, {x1, kCeiling, z0}, {x0, kCeiling, z1}, {x1, kCeiling, z1}};
            std::vector<std::uint32_t> v4;
            for (const Vec3& c : corners) {
                float cu = 0, cv = 0;
                if (lamp) lampOf(c.x, c.z, cu, cv);
                m.positions.push_back(c);
                m.normals.push_back(normal(c));
                m.uvs.push_back(cu);
                m.uvs.push_back(cv);
                m.joints.push_back(0);
                v4.push_back(std::uint32_t(m.positions.size() - 1));
            }
            m.Triangle(v4[0], v4[2], v4[1]);
            m.Triangle(v4[1], v4[2], v4[3]);
        }
}

// The room in front of the paper: the planked floor, the wall behind the camera's place and the side walls up
// to the paper, the ceiling with its lights, and two soft boxes on stands at the foot of the curve, turned
// toward her.
ModelDesc StudioFloor(const std::string& planks, const std::string& wall, const std::string& lamp,
                      const std::string& softbox) {
    PrimitiveDesc boards = Part(0);
    const NormalAt lit = Toward(kSetMiddle);
    Floor(boards.mesh, -kRoom, kRoom, -kRoom, kPaperFront, 100, 0, lit, true);
    PrimitiveDesc stands = Part(1), boxes = Part(2);
    for (float side : {-1.0f, 1.0f}) {
        // The box: a shallow black shell, 74 x 94 x 16 cm, its white diffuser in front, turned 35 degrees toward
        // her about the middle of its front.
        const Vec3 front{side * 170.0f, 200.0f, kLightZ}, half{37, 47, 8};
        const float turn = side * 35.0f * 3.14159265f / 180.0f;
        Softbox(boxes.mesh, front + Vec3{0, 0, half.z}, half, front, side * 35.0f);
        // The stand under the middle of the box, its pole ending at the box's floor.
        const Vec3 under = front + Vec3{half.z * std::sin(turn), 0, half.z * std::cos(turn)};
        const Vec3 foot{under.x, 0, under.z}, head{under.x, front.y - half.y, under.z};
        stands.mesh.Tube(foot + Vec3{0, 40, 0}, head, 1.8f, 1.5f, 0, 8);
        for (float a : {0.0f, 2.094f, 4.189f}) {
            const Vec3 toe = foot + Vec3{45.0f * std::sin(a) * side, 0, 45.0f * std::fabs(std::cos(a))};
            stands.mesh.Tube(foot + Vec3{0, 45, 0}, toe, 1.2f, 1.2f, 0, 6);
        }
    }
    // The walls, their pictures running round the room, each facing into it: the pictures keep the places they
    // have on a whole room's walls.
    PrimitiveDesc walls = Part(3);
    SideWall(walls.mesh, 1.0f);
    BackWall(walls.mesh);
    SideWall(walls.mesh, -1.0f);
    PrimitiveDesc top = Part(4), lamps = Part(5);
    Ceiling(top.mesh, lamps.mesh, lit);
    return Piece("studio_floor",
                 {Material("floor", planks), Material("stand", "", {0.18f, 0.18f, 0.2f}), Material("softbox", softbox),
                  Material("wall", wall), Material("ceiling", "", {0.25f, 0.25f, 0.27f}), Material("lamp", lamp)},
                 {std::move(boards), std::move(stands), std::move(boxes), std::move(walls), std::move(top),
                  std::move(lamps)});
}

// A beach parasol, open, in centimetres: a white pole driven into the sand and leaning 8 degrees toward where
// she stands; on its top a shallow roof of eight panels, red and white in turn, stretched between eight ribs
// from a knob at the top down to the rim, where a short scalloped hem hangs from each panel; under the roof the
// ribs and the stretchers that hold them to the pole. Seen from any side it is a wide low gable over a slim
// pole; from below, its ribs fan out from the pole.
ModelDesc Parasol() {
    constexpr Vec3 kFoot{-150, -15, 150};
    constexpr float kLean = 8.0f * 3.14159265f / 180.0f, kPole = 232.0f;
    constexpr float kRadius = 112.0f, kDepth = 36.0f, kHem = 12.0f, kScallop = 7.0f;
    constexpr int kPanels = 8, kRings = 4, kHemSteps = 6;
    const Vec3 up{std::sin(kLean), std::cos(kLean), 0};  // along the pole, toward its top
    const Vec3 across = Normalised(Cross(up, {0, 0, 1})), along = Cross(across, up);
    const Vec3 top = kFoot + up * kPole;  // the roof's peak, where the knob sits
    PrimitiveDesc pole = Part(0), red = Part(1), white = Part(2), ribs = Part(3);
    pole.mesh.Tube(kFoot, top, 2.4f, 2.0f, 0, 10);
    pole.mesh.Ellipsoid(top + up * 2.0f, {3.5f, 4.0f, 3.5f}, 0, Mapping::kWrap, 10, 6);
    // A point of the roof: the rib at angle a (radians round the pole), r from the pole; the roof sags a little
    // toward the rim, as cloth pulled over ribs does.
    const auto roof = [&](float a, float r) {
        const float t = r / kRadius;
        return top - up * (kDepth * std::pow(t, 1.25f)) + (across * std::cos(a) + along * std::sin(a)) * r;
    };
    // A panel's normal leans well outward: the scene lights a face by how squarely it faces the camera, which
    // sees the roof from beside and below it.
    const auto panelNormal = [&](float a) {
        const Vec3 out = across * std::cos(a) + along * std::sin(a);
        return Normalised(up * 1.2f + out);
    };
    for (int k = 0; k < kPanels; ++k) {
        MeshBuilder& m = (k % 2 ? white : red).mesh;
        const float a0 = float(k) * 6.2831853f / kPanels, a1 = float(k + 1) * 6.2831853f / kPanels;
        const float am = (a0 + a1) * 0.5f;
        const Vec3 n = panelNormal(am);
        // The panel from the peak to the rim, in rings: flat between its two ribs.
        for (int r = 0; r < kRings; ++r) {
            const float r0 = kRadius * float(r) / kRings, r1 = kRadius * float(r + 1) / kRings;
            const std::uint32_t p0 = m.Vertex(roof(a0, r0), n, 0, 0), p1 = m.Vertex(roof(a1, r0), n, 1, 0);
            const std::uint32_t q0 = m.Vertex(roof(a0, r1), n, 0, 1), q1 = m.Vertex(roof(a1, r1), n, 1, 1);
            m.Triangle(p0, q0, q1);
            if (r > 0) m.Triangle(p0, q1, p1);
        }
        // The hem under the panel's rim: straight across between the ribs' ends, scalloped below.
        const Vec3 outward = across * std::cos(am) + along * std::sin(am);
        for (int h = 0; h < kHemSteps; ++h) {
            const float t0 = float(h) / kHemSteps, t1 = float(h + 1) / kHemSteps;
            const Vec3 e0 = roof(a0, kRadius) + (roof(a1, kRadius) - roof(a0, kRadius)) * t0;
            const Vec3 e1 = roof(a0, kRadius) + (roof(a1, kRadius) - roof(a0, kRadius)) * t1;
            const float d0 = kHem - kScallop + kScallop * std::sin(3.14159265f * t0);
            const float d1 = kHem - kScallop + kScallop * std::sin(3.14159265f * t1);
            const std::uint32_t u0 = m.Vertex(e0, outward, t0, 0), u1 = m.Vertex(e1, outward, t1, 0);
            const std::uint32_t b0 = m.Vertex(e0 - up * d0, outward, t0, 1), b1 = m.Vertex(e1 - up * d1, outward, t1, 1);
            m.Triangle(u0, b0, b1);
            m.Triangle(u0, b1, u1);
        }
    }
    // Under the roof: each rib just below the cloth from the peak to the rim, and a stretcher from a runner on
    // the pole to the rib's middle.
    const Vec3 runner = top - up * 58.0f;
    ribs.mesh.Tube(runner - up * 5.0f, runner + up * 5.0f, 3.2f, 3.2f, 0, 10);
    for (int k = 0; k < kPanels; ++k) {
        const float a = float(k) * 6.2831853f / kPanels;
        const Vec3 below = up * -1.2f;
        for (int r = 0; r < kRings; ++r)
            ribs.mesh.Tube(roof(a, kRadius * float(r) / kRings) + below, roof(a, kRadius * float(r + 1) / kRings) + below,
                           0.7f, 0.7f, 0, 5);
        ribs.mesh.Tube(runner, roof(a, kRadius * 0.5f) + below, 0.6f, 0.6f, 0, 5);
    }
    MaterialDesc redCloth = Material("canopy_red", "", {0.88f, 0.22f, 0.27f});
    MaterialDesc whiteCloth = Material("canopy_white", "", {0.97f, 0.96f, 0.93f});
    redCloth.doubleSided = whiteCloth.doubleSided = true;
    return Piece("beach_parasol",
                 {Material("pole", "", {0.95f, 0.95f, 0.92f}), redCloth, whiteCloth,
                  Material("ribs", "", {0.55f, 0.55f, 0.58f})},
                 {std::move(pole), std::move(red), std::move(white), std::move(ribs)});
}

// The beach, in centimetres like the studio: dry sand round her, 20 m across, with wet sand and the foam's
// edge on every side of it (the water line 4 m behind her), the sea from there to the horizon all round, and
// the sky over all of it: a round wall 40 m from the middle and a lid, inside the camera's far plane from anywhere
// within its walking circle, so that the horizon, where the sea meets it, lies as far off whichever way she looks;
// the sea and the sky by day and in the evening, the evening's sun low over the sea behind her.
constexpr float kSand = 1000.0f, kShore = 300.0f, kWet = 100.0f, kHorizon = 4000.0f;
constexpr float kSkyTop = 2500.0f, kSkyBottom = -100.0f;
// The round wall's columns, a quarter of them to one copy of the sky's picture; its rows.
constexpr int kSkyColumns = 48, kSkyRepeats = 4;
constexpr float kSkyRows[] = {kSkyTop, 1700, 1000, 500, 200, 0, kSkyBottom};
// The evening sun's cells: two columns round its bearing, the rows from below the horizon up to 10 m; the sun in
// them, its glow gone before their edges.
constexpr int kSunColumn = 1, kSunColumns = 2;
constexpr float kSunTop = 1000.0f, kSunHeight = 170.0f, kSunRadius = 200.0f, kSunGlow = 460.0f;

// A strip of tiled cells along the edge from `a` to `b`, `width` wide toward `out`, the picture's v growing
// outward (the wet sand's foam on its outer edge).
void Strip(MeshBuilder& mesh, Vec3 a, Vec3 b, Vec3 out, float width, float size, const NormalAt& normal) {
    std::vector<std::vector<Vec3>> rows;
    for (float w : Steps(0.0f, width, size)) {
        rows.emplace_back();
        for (float t : Steps(0.0f, 1.0f, size / Length(b - a))) rows.back().push_back(a + (b - a) * t + out * w);
    }
    Grid(mesh, rows, normal, true);
}

// A cell of a sheet as a fan of four triangles round its middle (no two of them make a rectangle on the screen),
// corners a b / c d with their texture coordinates.
void FanCell(MeshBuilder& mesh, const Vec3 (&p)[4], const float (&uv)[4][2], const NormalAt& normal) {
    std::uint32_t v[5];
    for (int k = 0; k < 5; ++k) {
        const Vec3 at = k < 4 ? p[k] : (p[0] + p[1] + p[2] + p[3]) * 0.25f;
        v[k] = mesh.Vertex(at, normal(at), k < 4 ? uv[k][0] : (uv[0][0] + uv[1][0] + uv[2][0] + uv[3][0]) * 0.25f,
                           k < 4 ? uv[k][1] : (uv[0][1] + uv[1][1] + uv[2][1] + uv[3][1]) * 0.25f);
    }
    mesh.Triangle(v[0], v[1], v[4]);
    mesh.Triangle(v[1], v[3], v[4]);
    mesh.Triangle(v[3], v[2], v[4]);
    mesh.Triangle(v[2], v[0], v[4]);
}

// The sky: the round wall in columns and rows, each column showing its share of one copy of the picture (the
// picture tiles along u, so the copies join), the sun's cells their share of the sun's own picture (none by
// day), and the lid, a fan from the zenith over the wall's top.
void Sky(MeshBuilder& wall, MeshBuilder& sun, MeshBuilder& lid, bool withSun, const NormalAt& normal) {
    const auto at = [](int column, float y) {
        const float a = float(column) / float(kSkyColumns) * 6.2831853f;
        return Vec3{kHorizon * std::sin(a), y, kHorizon * std::cos(a)};
    };
    constexpr int kPerCopy = kSkyColumns / kSkyRepeats;
    for (int c = 0; c < kSkyColumns; ++c)
        for (size_t r = 0; r + 1 < std::size(kSkyRows); ++r) {
            const float top = kSkyRows[r], bottom = kSkyRows[r + 1];
            const bool sunCell = withSun && c >= kSunColumn && c < kSunColumn + kSunColumns && top <= kSunTop;
            const Vec3 p[4] = {at(c, top), at(c + 1, top), at(c, bottom), at(c + 1, bottom)};
            float u0, u1, v0, v1;
            if (sunCell) {
                u0 = float(c - kSunColumn) / float(kSunColumns), u1 = float(c + 1 - kSunColumn) / float(kSunColumns);
                v0 = (kSunTop - top) / (kSunTop - kSkyBottom), v1 = (kSunTop - bottom) / (kSunTop - kSkyBottom);
            } else {
                u0 = float(c % kPerCopy) / float(kPerCopy), u1 = float(c % kPerCopy + 1) / float(kPerCopy);
                v0 = (kSkyTop - top) / (kSkyTop - kSkyBottom), v1 = (kSkyTop - bottom) / (kSkyTop - kSkyBottom);
            }
            const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
            FanCell(sunCell ? sun : wall, p, uv, normal);
        }
    const std::uint32_t zenith = std::uint32_t(lid.positions.size());
    for (int c = -1; c <= kSkyColumns; ++c) {
        const Vec3 p = c < 0 ? Vec3{0, kSkyTop, 0} : at(c, kSkyTop);
        lid.positions.push_back(p);
        lid.normals.push_back(normal(p));
        lid.uvs.insert(lid.uvs.end(), {0.5f, 0.5f});
        lid.joints.push_back(0);
    }
    for (int c = 0; c < kSkyColumns; ++c)
        lid.Triangle(zenith, zenith + std::uint32_t(c) + 1, zenith + std::uint32_t(c) + 2);
}

// The outer edge of the wet sand, round the sand from its front left corner, a vertex every 100 cm: the sea's
// inner edge, on the very same vertices.
std::vector<Vec3> ShoreLine() {
    const float edge = kSand + kWet, front = kShore + kWet, back = -kSand - kWet;
    std::vector<Vec3> line;
    for (float x : Steps(-edge, edge, 100.0f)) line.push_back({x, 0, front});
    for (float z : Steps(front, back, 100.0f))
        if (z != front) line.push_back({edge, 0, z});
    for (float x : Steps(edge, -edge, 100.0f))
        if (x != edge) line.push_back({x, 0, back});
    for (float z : Steps(back, front, 100.0f))
        if (z != back && z != front) line.push_back({-edge, 0, z});
    return line;
}

// The sea from the shore out to the round wall, in rings: each vertex of the shore line runs out along its bearing
// to the horizon, the rings wider apart farther out; the first ring is the shore line itself, the others lie
// 1 cm below the sand, and the last just inside the wall's faces. Each cell shows the sea's picture once.
void Sea(MeshBuilder& mesh, const NormalAt& normal) {
    const std::vector<Vec3> shore = ShoreLine();
    const float rim = kHorizon * std::cos(3.14159265f / float(kSkyColumns));
    constexpr float kRings[] = {0.0f, 0.05f, 0.12f, 0.22f, 0.36f, 0.55f, 0.77f, 1.0f};
    const auto at = [&](size_t i, size_t k) {
        const Vec3 p = shore[i % shore.size()];
        const float a = std::atan2(p.x, p.z);
        const Vec3 out{rim * std::sin(a), -1.0f, rim * std::cos(a)};
        Vec3 q = p + (out - p) * kRings[k];
        q.y = k == 0 ? 0.0f : -1.0f;
        return q;
    };
    for (size_t i = 0; i < shore.size(); ++i)
        for (size_t k = 0; k + 1 < std::size(kRings); ++k) {
            const Vec3 corners[4] = {at(i, k), at(i + 1, k), at(i, k + 1), at(i + 1, k + 1)};
            std::uint32_t v[4];
            for (int c = 0; c < 4; ++c) {
                v[c] = mesh.Vertex(corners[c], normal(corners[c]), float(c & 1), float(c >> 1));
            }
            mesh.Triangle(v[0], v[2], v[1]);
            mesh.Triangle(v[1], v[2], v[3]);
        }
}

// The evening sun's cells: the sky's colours at their heights (as the round wall's picture has them), the sun's
// disc and its glow, round.
bool SunPicture(const fs::path& file, Rgb sky, Rgb glow, float horizonV) {
    constexpr int kSize = 256;
    const float width = 2.0f * 3.14159265f * kHorizon * float(kSunColumns) / float(kSkyColumns);
    return Picture(file, kSize, kSize, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / float(kSize), v = (float(y) + 0.5f) / float(kSize);
        const float height = kSunTop - v * (kSunTop - kSkyBottom);
        const float skyV = (kSkyTop - height) / (kSkyTop - kSkyBottom);
        const Rgb c = Mix(sky, glow, Smooth(horizonV - 0.45f, horizonV, skyV));
        const float d = std::hypot((u - 0.5f) * width, height - kSunHeight);
        return Mix(c, {1.0f, 0.93f, 0.7f}, Smooth(kSunRadius + 6.0f, kSunRadius - 6.0f, d) +
                                               0.35f * Smooth(kSunGlow, kSunRadius, d) * Smooth(kSunGlow, kSunRadius, d));
    });
}

bool WriteBeach(const fs::path& stage, const std::string& pictures) {
    bool ok = SandPicture(stage / "beach_sand.png", false);
    ok &= SandPicture(stage / "beach_wet_sand.png", true);
    ok &= SeaPicture(stage / "beach_sea.png");
    const NormalAt lit = Toward(kSetMiddle);
    PrimitiveDesc dry = Part(0), wet = Part(1);
    Floor(dry.mesh, -kSand, kSand, -kSand, kShore, 100, 0, lit, true);
    // The strips along the shore and behind her run over the corners.
    const float edge = kSand + kWet;
    Strip(wet.mesh, {-edge, 0, kShore}, {edge, 0, kShore}, {0, 0, 1}, kWet, 100, lit);
    Strip(wet.mesh, {-edge, 0, -kSand}, {edge, 0, -kSand}, {0, 0, -1}, kWet, 100, lit);
    Strip(wet.mesh, {-kSand, 0, -kSand}, {-kSand, 0, kShore}, {-1, 0, 0}, kWet, 100, lit);
    Strip(wet.mesh, {kSand, 0, -kSand}, {kSand, 0, kShore}, {1, 0, 0}, kWet, 100, lit);
    ok &= WriteModel(Piece("beach_sand", {Material("sand", pictures + "beach_sand.png"),
                                          Material("wet_sand", pictures + "beach_wet_sand.png")},
                           {std::move(dry), std::move(wet)}),
                     (stage / "beach_sand.mdl").string());
    // The sea faces the middle of the set, so it is lit fully wherever the camera looks: its colours allow for it.
    const struct {
        const char* time;
        Rgb sea, sky, glow;
    } times[] = {{"day", {0.30f, 0.58f, 0.75f}, {0.38f, 0.64f, 0.93f}, {0.86f, 0.93f, 0.98f}},
                 {"evening", {0.47f, 0.36f, 0.47f}, {0.33f, 0.3f, 0.55f}, {0.99f, 0.62f, 0.36f}}};
    const float horizonV = (kSkyTop - 0.0f) / (kSkyTop - kSkyBottom);
    for (const auto& t : times) {
        const std::string time = t.time;
        PrimitiveDesc water = Part(0);
        Sea(water.mesh, lit);
        ok &= WriteModel(Piece("beach_sea_" + time, {Material("sea", pictures + "beach_sea.png", t.sea)},
                               {std::move(water)}),
                         (stage / ("beach_sea_" + time + ".mdl")).string());
        const bool evening = time == "evening";
        const std::string round = "beach_sky_" + time + ".png", sunPicture = "beach_sun_" + time + ".png";
        ok &= SkyPicture(stage / round, t.sky, t.glow, evening ? SkyShows::kPlain : SkyShows::kClouds, horizonV);
        std::vector<MaterialDesc> materials = {Material("sky", pictures + round), Material("zenith", "", t.sky)};
        PrimitiveDesc wall = Part(0), lid = Part(1), sun = Part(2);
        Sky(wall.mesh, sun.mesh, lid.mesh, evening, lit);
        std::vector<PrimitiveDesc> parts;
        parts.push_back(std::move(wall));
        parts.push_back(std::move(lid));
        if (evening) {
            ok &= SunPicture(stage / sunPicture, t.sky, t.glow, horizonV);
            materials.push_back(Material("sun", pictures + sunPicture));
            parts.push_back(std::move(sun));
        }
        ok &= WriteModel(Piece("beach_sky_" + time, std::move(materials), std::move(parts)),
                         (stage / ("beach_sky_" + time + ".mdl")).string());
    }
    return ok;
}

// The break's camera flight, in metres of the set: the eye from her right front to her left front, and the point
// it looks at, between her and the drink's table.
constexpr Vec3 kBreakEyeFrom{-1.4f, 0.75f, -4.4f}, kBreakEyeTo{1.4f, 0.75f, -4.4f}, kBreakLookAt{0.2f, 0.4f, 0};

// The break's drink, in centimetres (the task draws it at 0.01): a glass of orange juice with a striped straw and
// a slice of lemon on its rim, on a little low round table. The task turns the break set 20 degrees and moves it
// 50 cm back; the table stands where that puts it at her left, in front of her, as she sits on the floor.
ModelDesc BreakDrink() {
    constexpr Vec3 kTable{60, 0, -45};
    constexpr float kTop = 36.0f;
    PrimitiveDesc stand = Part(0), top = Part(1), glass = Part(2), juice = Part(3), straw = Part(4), lemon = Part(5),
                  stripe = Part(6);
    // The table: a heavy round foot, a slim column, a round top with a rim.
    stand.mesh.Tube(kTable, kTable + Vec3{0, 1.5f, 0}, 12.0f, 11.0f, 0, 24);
    stand.mesh.Tube(kTable + Vec3{0, 1.5f, 0}, kTable + Vec3{0, kTop - 2.0f, 0}, 2.2f, 1.8f, 0, 10);
    top.mesh.Tube(kTable + Vec3{0, kTop - 2.0f, 0}, kTable + Vec3{0, kTop, 0}, 17.0f, 18.0f, 0, 24);
    // The glass, open at its top, with the juice inside it a little below the rim.
    const Vec3 base = kTable + Vec3{-4, kTop, 2};
    glass.mesh.Tube(base, base + Vec3{0, 13.5f, 0}, 3.6f, 4.3f, 0, 16, 2, true);
    glass.mesh.Tube(base, base + Vec3{0, 0.6f, 0}, 3.6f, 3.6f, 0, 16);
    juice.mesh.Tube(base + Vec3{0, 0.6f, 0}, base + Vec3{0, 10.5f, 0}, 3.3f, 3.8f, 0, 16);
    // The straw leaning out over the rim in red and white bands.
    const Vec3 foot = base + Vec3{0.8f, 2.0f, 0.5f}, bend = base + Vec3{2.6f, 15.5f, 1.0f}, end = bend + Vec3{3.0f, 2.2f, 0};
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) / 6.0f, b = float(k + 1) / 6.0f;
        (k % 2 ? stripe : straw).mesh.Tube(foot + (bend - foot) * a, foot + (bend - foot) * b, 0.35f, 0.35f, 0, 6);
    }
    straw.mesh.Tube(bend, end, 0.35f, 0.35f, 0, 6);
    // A slice of lemon standing on the rim.
    lemon.mesh.Tube(base + Vec3{-4.0f, 13.0f, -1.0f}, base + Vec3{-4.0f, 13.0f, 0.0f}, 2.4f, 2.4f, 0, 14);
    MaterialDesc clear = Material("glass", "", {0.9f, 0.95f, 1.0f});
    clear.colour[3] = 0.3f;
    return Piece("break_drink",
                 {Material("table_stand", "", {0.3f, 0.3f, 0.33f}), Material("table_top", "", {0.96f, 0.95f, 0.92f}),
                  clear, Material("juice", "", {1.0f, 0.6f, 0.12f}), Material("straw", "", {0.9f, 0.15f, 0.2f}),
                  Material("lemon", "", {1.0f, 0.92f, 0.3f}), Material("straw_stripe", "", {0.97f, 0.97f, 0.97f})},
                 {std::move(stand), std::move(top), std::move(glass), std::move(juice), std::move(straw),
                  std::move(lemon), std::move(stripe)});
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

    // The studio shoot's own camera (45 degrees, 2.5 m in front of her at 1 m): the opening flies in from the
    // left to its place; the others circle slowly.
    ok &= Flight(fps / "camera" / "studio_open.mdl", {1.6f, 1.7f, -5.0f}, {0, 1.0f, -2.5f}, {0, 1.0f, 0}, 2.0f, false);
    ok &= Flight(fps / "camera" / "studio_levelup.mdl", {-1.0f, 1.2f, -2.0f}, {1.0f, 1.2f, -2.0f}, {0, 1.0f, 0}, 1.5f,
                 false);
    // The end of a take (time up, the result panel, the game over) looks at her from her right, so that she
    // stands in the screen's right third, between the result's table (to x 686) and its rank letter (from x 810),
    // not behind the table; the eye drifts back a little while she waits.
    ok &= Flight(fps / "camera" / "studio_finish.mdl", {-1.17f, 1.25f, -3.5f}, {-1.05f, 1.35f, -3.8f},
                 {-1.17f, 1.05f, 0}, 4.0f, true);

    // The camera of a take (a 17-degree lens 7 m in front of her at 1 m, the script's TakeCamera): each
    // opening ends where the ready phase starts the camera, 6 units (kReadyApproach) nearer her than its place and
    // looking straight at her, so that the dissolve into the ready phase joins two views of her whole, never a
    // close-up the long lens would make of the studio camera's place.
    const Vec3 ready{0, 1.0f, -7.0f + kReadyApproach};
    // The studio take's: from the right, high, down to that place.
    ok &= Flight(fps / "camera" / "take_open.mdl", {2.2f, 1.7f, -7.4f}, ready, {0, 1.0f, 0}, 2.0f, false);
    // The level-up's glide across her, at the take's distance (the studio camera's, 2 m from her, was a close-up
    // of her hips through this lens).
    ok &= Flight(fps / "camera" / "take_levelup.mdl", {-1.2f, 1.15f, -6.4f}, {1.2f, 1.15f, -6.4f}, {0, 0.95f, 0}, 1.5f,
                 false);
    // The summer shoot's (on the beach or in the studio): a short glide in from the left, low.
    ok &= Flight(fps / "camera" / "summer_open.mdl", {-1.6f, 1.3f, -7.2f}, ready, {0, 1.0f, 0}, 1.0f, false);
    // The end of a take through that lens, as studio_finish does for the studio camera: the eye 85 cm to her
    // right of her line, looking parallel to it, puts her whole in the gap between the result's table and its
    // rank letter (her middle at about x 746, her head below the panel's heading); the eye drifts back a little.
    ok &= Flight(fps / "camera" / "take_finish.mdl", {-0.83f, 1.0f, -6.8f}, {-0.87f, 1.0f, -7.1f},
                 {-0.85f, 1.0f, 0}, 4.0f, true);

    // The stage, in centimetres (the task draws it at 0.01): the paper sweep, the planked floor round it with
    // the lights, and an apple box. Pictures are named by their game paths.
    const fs::path stage = fps / "stage";
    const std::string pictures = "media/3d/fps/stage/";
    ok &= PaperPicture(stage / "studio_backdrop.png", PaperPool());
    ok &= PlankPicture(stage / "studio_planks.png");
    ok &= AppleBoxPicture(stage / "studio_applebox.png");
    ok &= WriteModel(Paper(pictures + "studio_backdrop.png"), (stage / "studio_backdrop.mdl").string());
    ok &= WallPicture(stage / "studio_wall.png");
    ok &= LampPicture(stage / "studio_lamp.png");
    ok &= SoftboxPicture(stage / "studio_softbox.png");
    ok &= WriteModel(StudioFloor(pictures + "studio_planks.png", pictures + "studio_wall.png",
                                 pictures + "studio_lamp.png", pictures + "studio_softbox.png"),
                     (stage / "studio_floor.mdl").string());
    PrimitiveDesc appleBox = Part(0);
    // Behind the row of the paper's grid in front of it, so that the paper is drawn before it.
    // Turned a little, as a box put down by hand stands (and no face of it square to the camera).
    appleBox.mesh.Box({-70, 20, 80}, {25, 20, 17}, 0);
    TurnAboutY(appleBox.mesh, 0, {-70, 20, 80}, -15.0f);
    for (Vec3& n : appleBox.mesh.normals) n = Normalised(n + Vec3{0, 0, -1.5f});
    ok &= WriteModel(Piece("studio_stool", {Material("stool", pictures + "studio_applebox.png")}, {std::move(appleBox)}),
                     (stage / "studio_stool.mdl").string());
    // The apple box she sits on, under her hips (the sitting motions put them at x 0, z 0 on its top): on its
    // long side, its top at kSeatTop, set back so that her thighs rest on its front half.
    PrimitiveDesc seat = Part(0);
    seat.mesh.Box({0, kSeatTop * 0.5f, 3}, {25, kSeatTop * 0.5f, 17}, 0);
    for (Vec3& n : seat.mesh.normals) n = Normalised(n + Vec3{0, 0, -1.5f});
    ok &= WriteModel(Piece("studio_seat", {Material("seat", pictures + "studio_applebox.png")}, {std::move(seat)}),
                     (stage / "studio_seat.mdl").string());
    // A pillar the camera cannot walk through (the object's name marks it as a collision box), in decimetres:
    // the task draws collision models at 0.1; and the boxes that keep the camera in front of the paper.
    const float hidden[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ModelDesc collision = Solid("collision_pillar", "collision", hidden, "", {15, 15, -15}, {4, 15, 4});
    AddPaperCollision(collision);
    ok &= WriteModel(collision, (stage / "studio_collision.mdl").string());
    // The room she takes: a figure hit volume, which stands for her figure as it is posed by the motions she
    // plays, so that the camera walks round her instead of through her in every pose. Its margin (in
    // decimetres, as the task draws collision models at 1/10) keeps the eye 20 cm off her: the corners of the
    // near plane (10 cm ahead, 45 degrees high at 16:9) are 13 cm from the eye, and the rest is for her
    // skirt's swing and the frames between the samples of her motions.
    Bone figure = PlainBone("heroine_figure", -1, {0, 0, 0});
    figure.figureMargin = 2.0f;
    ok &= WriteModel({{figure}, {}, {}}, (stage / "heroine_figure.mdl").string());

    ok &= WriteBeach(stage, pictures);
    ok &= WriteModel(Parasol(), (stage / "beach_parasol.mdl").string());
    // The beach's seat: a driftwood log lying across under her hips, its top at kSeatTop.
    PrimitiveDesc log = Part(0);
    log.mesh.Tube({-48, kSeatTop * 0.5f, 4}, {48, kSeatTop * 0.5f, 4}, kSeatTop * 0.5f, kSeatTop * 0.5f, 0, 16, 4);
    ok &= WriteModel(Piece("beach_log", {Material("driftwood", "", {0.62f, 0.52f, 0.42f})}, {std::move(log)}),
                     (stage / "beach_log.mdl").string());

    // The break set: a drink on a low side table (drawn at 0.01), her sip sitting on the floor, the camera gliding
    // past. Every break is taken through the take's 17-degree lens: the flight keeps 4.4 m from her, low, looking
    // between her and the table, so that the picture holds her from her head to the floor and the table with
    // its glass beside her (from 2.2 m the lens showed her head and shoulders, the drink far below the picture).
    ok &= WriteModel(BreakDrink(), (fps / "stage" / "break_drink.mdl").string());
    ok &= Flight(fps / "camera" / "break_flight.mdl", kBreakEyeFrom, kBreakEyeTo, kBreakLookAt, 3.0f, false);

    // The live stage of level 4: a pick on the floor (the part hidden when her performance ends), two finite
    // motions, and the guitar she wears only there (bound to her spine).
    const float pick[4] = {0.95f, 0.8f, 0.2f, 1.0f};
    ok &= WriteModel(Solid("mo_stage_pick", "pick", pick, "", {40, 2, -60}, {12, 2, 12}),
                     (fps / "stage" / "mo_stage_pick.mdl").string());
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
