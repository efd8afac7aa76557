#include "fps_models.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <stb_image_write.h>

namespace model_generator {
namespace fs = std::filesystem;

namespace {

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

// The studio's ceiling, stretched once over it (16 m each way): dark grey, lighting rails every 4 m and a lamp
// panel between each pair of rails, with the glow round it.
bool CeilingPicture(const fs::path& file) {
    const Rgb dark{0.22f, 0.22f, 0.24f}, rail{0.42f, 0.42f, 0.44f}, lamp{1.0f, 0.98f, 0.92f};
    return Picture(file, 128, 128, [&](int x, int y) {
        // Eight texels to the metre; the lamps in the middle of each 4 m square.
        const int cx = x % 32, cy = y % 32;
        if (cx == 0 || cy == 0) return rail;
        const float dx = std::fabs(float(cx) - 16.0f), dy = std::fabs(float(cy) - 16.0f);
        if (dx < 6.0f && dy < 3.0f) return lamp;
        const float glow = std::exp(-(dx * dx + dy * dy * 2.0f) / 60.0f);
        return Mix(dark, lamp, glow * 0.35f);
    });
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

// What a wall of the beach's sky shows besides the sky's colour: soft clouds (by day), the sun low over the sea
// (the evening's wall over the sea), or nothing (the evening's other walls).
enum class SkyShows { kClouds, kSun, kPlain };

// The sky over the sea, stretched once over a wall of it (v 0 at the top, 1 below the horizon; the picture
// tiles along u, so the walls join round the sky): the sky's colour above, paling into the haze or the sunset's
// glow toward the horizon, with what the wall shows.
bool SkyPicture(const fs::path& file, Rgb sky, Rgb glow, SkyShows shows, float horizonV) {
    return Picture(file, 256, 256, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / 256.0f, v = (float(y) + 0.5f) / 256.0f;
        Rgb c = Mix(sky, glow, Smooth(horizonV - 0.45f, horizonV, v));
        if (shows == SkyShows::kSun) {
            const float du = (u - 0.62f) * 9.0f, dv = (v - (horizonV - 0.04f)) * 10.0f;
            const float d = std::sqrt(du * du + dv * dv);
            c = Mix(c, {1.0f, 0.93f, 0.7f}, Smooth(0.35f, 0.2f, d) + 0.35f * Smooth(1.2f, 0.0f, d));
        } else if (shows == SkyShows::kClouds) {
            const float cloud = Smooth(0.55f, 0.8f, Noise(float(x), float(y) * 3.0f, 32, 256, 41)) *
                                Smooth(0.1f, 0.35f, v) * Smooth(horizonV, horizonV - 0.2f, v);
            c = Mix(c, {0.98f, 0.99f, 1.0f}, cloud * 0.8f);
        }
        return c;
    });
}

// A parasol's canopy: eight red and white gores (u runs round it).
bool ParasolPicture(const fs::path& file, Rgb colour) {
    return Picture(file, 64, 16, [&](int x, int) { return (x / 8) % 2 ? colour : Rgb{0.97f, 0.96f, 0.93f}; });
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
    const auto add = [&](Vec3 p, float u, float v) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal(p));
        mesh.uvs.push_back(u);
        mesh.uvs.push_back(v);
        mesh.joints.push_back(0);
        return std::uint32_t(mesh.positions.size() - 1);
    };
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
    desc.bones.push_back({object + "_root", -1, {0, 0, 0}, {}, {1, 1, 1}});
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

ModelDesc Paper(const std::string& texture) {
    std::vector<Vec3> profile;  // (0, y, z) from the top of the wall to the front of the floor
    for (float y : Steps(kCeiling, kCove, 120.0f)) profile.push_back({0, y, kWallZ});
    for (int k = 1; k <= 6; ++k) {
        const float a = float(k) / 6.0f * 1.5707963f;
        profile.push_back({0, kCove - kCove * std::sin(a), kLightZ + kCove * std::cos(a)});
    }
    for (float z : {55.0f, -20.0f}) profile.push_back({0, 0, z});
    for (float z : Steps(-20.0f, kPaperFront, 100.0f)) {
        if (z != -20.0f) profile.push_back({0, 0, z});
    }
    std::vector<std::vector<Vec3>> rows;
    for (const Vec3& p : profile) {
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

// Moves the texture coordinates of the vertices from `first` on from [0, 1] into [from, to] (u, or v when
// `alongV`): a sheet cut in pieces keeps one picture stretched over the whole of it.
void MapPiece(MeshBuilder& mesh, size_t first, bool alongV, float from, float to) {
    for (size_t i = first; i < mesh.positions.size(); ++i) {
        float& c = mesh.uvs[2 * i + (alongV ? 1 : 0)];
        c = from + c * (to - from);
    }
}

// The piece of an upright wall of the room from corner `a` to corner `b` on the floor that lies between the
// shares `from` and `to` of the way, up to the ceiling, facing `normal`, with its part of the wall's picture
// (stretched once over the whole wall; cells of about 2 m: the walls stand well away from the camera). A side
// wall stops where the paper meets it: the scene draws a cell by its middle's depth, so no cell may reach past it.
void RoomWall(MeshBuilder& mesh, Vec3 a, Vec3 b, Vec3 normal, float from = 0.0f, float to = 1.0f) {
    const size_t first = mesh.positions.size();
    const Vec3 p = a + (b - a) * from, q = a + (b - a) * to;
    std::vector<std::vector<Vec3>> rows;
    for (float y : Steps(kCeiling, 0.0f, 200.0f)) {
        rows.emplace_back();
        for (float t : Steps(0.0f, 1.0f, 200.0f / Length(q - p))) rows.back().push_back(p + (q - p) * t + Vec3{0, y, 0});
    }
    Grid(mesh, rows, Facing(normal), false);
    MapPiece(mesh, first, false, from, to);
}

// The room in front of the paper: the planked floor, the wall behind the camera's place and the side walls up
// to the paper, the ceiling with its lights, and two soft boxes on stands at the foot of the curve, turned
// toward her.
ModelDesc StudioFloor(const std::string& planks, const std::string& wall, const std::string& ceiling) {
    PrimitiveDesc boards = Part(0);
    const NormalAt lit = Toward(kSetMiddle);
    Floor(boards.mesh, -kRoom, kRoom, -kRoom, kPaperFront, 100, 0, lit, true);
    PrimitiveDesc stands = Part(1), boxes = Part(2), fronts = Part(3);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 foot{side * 170.0f, 0, kLightZ}, head{side * 170.0f, 170.0f, kLightZ};
        stands.mesh.Tube(foot + Vec3{0, 40, 0}, head, 1.8f, 1.5f, 0, 8);
        for (float a : {0.0f, 2.094f, 4.189f}) {
            const Vec3 toe = foot + Vec3{45.0f * std::sin(a) * side, 0, 45.0f * std::fabs(std::cos(a))};
            stands.mesh.Tube(foot + Vec3{0, 45, 0}, toe, 1.2f, 1.2f, 0, 6);
        }
        // The box: a shallow black shell behind a white diffuser, 70 x 90 cm, turned 35 degrees toward her.
        const Vec3 centre{side * 170.0f, 200.0f, kLightZ};
        const size_t firstBox = boxes.mesh.positions.size();
        boxes.mesh.Box(centre + Vec3{0, 0, 8}, {37, 47, 8}, 0);
        TurnAboutY(boxes.mesh, firstBox, centre, side * 35.0f);
        const size_t firstFront = fronts.mesh.positions.size();
        std::vector<std::vector<Vec3>> diffuser = {{centre + Vec3{-35, -45, -1}, centre + Vec3{35, -45, -1}},
                                                   {centre + Vec3{-35, 45, -1}, centre + Vec3{35, 45, -1}}};
        Grid(fronts.mesh, diffuser, Facing({0, 0, -1}), false);
        TurnAboutY(fronts.mesh, firstFront, centre, side * 35.0f);
        for (size_t i = firstFront; i < fronts.mesh.normals.size(); ++i) fronts.mesh.normals[i] = {0, 0, -1};
    }
    // The walls, their pictures running round the room, each facing into it: the pictures keep the places they
    // have on a whole room's walls.
    PrimitiveDesc walls = Part(4);
    const float r = kRoom, paper = (r - kWallZ) / (2.0f * r);
    RoomWall(walls.mesh, {r, 0, r}, {r, 0, -r}, {-1, 0, 0}, paper, 1.0f);
    RoomWall(walls.mesh, {r, 0, -r}, {-r, 0, -r}, {0, 0, 1});
    RoomWall(walls.mesh, {-r, 0, -r}, {-r, 0, r}, {1, 0, 0}, 0.0f, 1.0f - paper);
    // The ceiling up to the paper, the lamps in it: the share of a ceiling over the whole room.
    PrimitiveDesc top = Part(5);
    std::vector<std::vector<Vec3>> rows;
    for (float z : Steps(-r, kWallZ, 200.0f)) {
        rows.emplace_back();
        for (float x : Steps(-r, r, 200.0f)) rows.back().push_back({x, kCeiling, z});
    }
    Grid(top.mesh, rows, lit, false);
    MapPiece(top.mesh, 0, true, 0.0f, (kWallZ + r) / (2.0f * r));
    return Piece("studio_floor",
                 {Material("floor", planks), Material("stand", "", {0.18f, 0.18f, 0.2f}),
                  Material("softbox", "", {0.1f, 0.1f, 0.11f}), Material("diffuser", "", {1.0f, 1.0f, 0.98f}),
                  Material("wall", wall), Material("ceiling", ceiling)},
                 {std::move(boards), std::move(stands), std::move(boxes), std::move(fronts), std::move(walls),
                  std::move(top)});
}

// A beach parasol: a pole and a wide, flat, striped canopy, in centimetres.
ModelDesc Parasol(const std::string& texture) {
    PrimitiveDesc stick = Part(0), cover = Part(1);
    stick.mesh.Tube({-150, 0, 150}, {-150, 200, 150}, 2.5f, 2.5f, 0);
    cover.mesh.Ellipsoid({-150, 195, 150}, {75, 16, 75}, 0);
    return Piece("beach_parasol", {Material("pole", "", {0.95f, 0.95f, 0.92f}), Material("canopy", texture)},
                 {std::move(stick), std::move(cover)});
}

// The beach, in centimetres like the studio: dry sand round her, 20 m across, with wet sand and the foam's
// edge on every side of it (the water line 4 m behind her), the sea from there to the horizon all round, and
// the sky over all of it: four walls 80 m apart and a lid, inside the camera's far plane from anywhere within
// its walking circle; the sea and the sky by day and in the evening, the evening's sun over the sea behind her.
constexpr float kSand = 1000.0f, kShore = 300.0f, kWet = 100.0f, kHorizon = 4000.0f;
constexpr float kSkyTop = 2500.0f, kSkyBottom = -100.0f;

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

// The sky's wall from `a` to `b` (corners at the horizon's distance), its picture stretched once over it.
void SkyWall(MeshBuilder& mesh, Vec3 a, Vec3 b, const NormalAt& normal) {
    std::vector<std::vector<Vec3>> rows;
    for (float y : Steps(kSkyTop, kSkyBottom, 1000.0f)) {
        rows.emplace_back();
        for (float t : Steps(0.0f, 1.0f, 0.125f)) rows.back().push_back(a + (b - a) * t + Vec3{0, y, 0});
    }
    Grid(mesh, rows, normal, false);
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
    const float h = kHorizon, wetFront = kShore + kWet, wetBack = -kSand - kWet;
    for (const auto& t : times) {
        const std::string time = t.time;
        // The sea round the sand, 1 cm under it, out to the sky's walls (no cell of it under the sand).
        PrimitiveDesc water = Part(0);
        Floor(water.mesh, -h, h, wetFront, h, 400, -1.0f, lit, true);
        Floor(water.mesh, -h, h, -h, wetBack, 400, -1.0f, lit, true);
        Floor(water.mesh, -h, -edge, wetBack, wetFront, 400, -1.0f, lit, true);
        Floor(water.mesh, edge, h, wetBack, wetFront, 400, -1.0f, lit, true);
        ok &= WriteModel(Piece("beach_sea_" + time, {Material("sea", pictures + "beach_sea.png", t.sea)},
                               {std::move(water)}),
                         (stage / ("beach_sea_" + time + ".mdl")).string());
        // The wall over the sea behind her has the evening's sun; the others, running on round the sky from
        // its right edge, the same sky without it.
        const std::string front = "beach_sky_" + time + ".png", round = "beach_sky_" + time + "_round.png";
        const bool evening = time == "evening";
        ok &= SkyPicture(stage / front, t.sky, t.glow, evening ? SkyShows::kSun : SkyShows::kClouds, horizonV);
        ok &= SkyPicture(stage / round, t.sky, t.glow, evening ? SkyShows::kPlain : SkyShows::kClouds, horizonV);
        PrimitiveDesc ahead = Part(0), rest = Part(1), lid = Part(2);
        SkyWall(ahead.mesh, {-h, 0, h}, {h, 0, h}, lit);
        SkyWall(rest.mesh, {h, 0, h}, {h, 0, -h}, lit);
        SkyWall(rest.mesh, {h, 0, -h}, {-h, 0, -h}, lit);
        SkyWall(rest.mesh, {-h, 0, -h}, {-h, 0, h}, lit);
        std::vector<std::vector<Vec3>> rows;
        for (float z : Steps(-h, h, 1000.0f)) {
            rows.emplace_back();
            for (float x : Steps(-h, h, 1000.0f)) rows.back().push_back({x, kSkyTop, z});
        }
        Grid(lid.mesh, rows, lit, false);
        ok &= WriteModel(Piece("beach_sky_" + time,
                               {Material("sky", pictures + front), Material("sky_round", pictures + round),
                                Material("zenith", "", t.sky)},
                               {std::move(ahead), std::move(rest), std::move(lid)}),
                         (stage / ("beach_sky_" + time + ".mdl")).string());
    }
    return ok;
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

    // The opening flies in from the left to the studio camera's place; the others circle slowly.
    ok &= Flight(fps / "camera" / "studio_open.mdl", {1.6f, 1.7f, -5.0f}, {0, 1.0f, -2.5f}, {0, 1.0f, 0}, 2.0f, false);
    ok &= Flight(fps / "camera" / "studio_levelup.mdl", {-1.0f, 1.2f, -2.0f}, {1.0f, 1.2f, -2.0f}, {0, 1.0f, 0}, 1.5f,
                 false);
    ok &= Flight(fps / "camera" / "studio_finish.mdl", {0, 1.3f, -3.0f}, {0.8f, 1.5f, -3.5f}, {0, 1.0f, 0}, 4.0f, true);
    // The summer shoot's opening (on the beach or in the studio): a short glide in from the left, low, to the camera's place.
    ok &= Flight(fps / "camera" / "summer_open.mdl", {-1.4f, 1.3f, -4.0f}, {0, 1.0f, -2.5f}, {0, 1.0f, 0}, 1.0f, false);

    // The stage, in centimetres (the task draws it at 0.01): the paper sweep, the planked floor round it with
    // the lights, and an apple box. Pictures are named by their game paths.
    const fs::path stage = fps / "stage";
    const std::string pictures = "media/3d/fps/stage/";
    ok &= PaperPicture(stage / "studio_backdrop.png", PaperPool());
    ok &= PlankPicture(stage / "studio_planks.png");
    ok &= AppleBoxPicture(stage / "studio_applebox.png");
    ok &= WriteModel(Paper(pictures + "studio_backdrop.png"), (stage / "studio_backdrop.mdl").string());
    ok &= WallPicture(stage / "studio_wall.png");
    ok &= CeilingPicture(stage / "studio_ceiling.png");
    ok &= WriteModel(StudioFloor(pictures + "studio_planks.png", pictures + "studio_wall.png",
                                 pictures + "studio_ceiling.png"),
                     (stage / "studio_floor.mdl").string());
    PrimitiveDesc appleBox = Part(0);
    // Behind the row of the paper's grid in front of it, so that the paper is drawn before it.
    // Turned a little, as a box put down by hand stands (and no face of it square to the camera).
    appleBox.mesh.Box({-70, 20, 80}, {25, 20, 17}, 0);
    TurnAboutY(appleBox.mesh, 0, {-70, 20, 80}, -15.0f);
    for (Vec3& n : appleBox.mesh.normals) n = Normalised(n + Vec3{0, 0, -1.5f});
    ok &= WriteModel(Piece("studio_stool", {Material("stool", pictures + "studio_applebox.png")}, {std::move(appleBox)}),
                     (stage / "studio_stool.mdl").string());
    // A pillar the camera cannot walk through (the object's name marks it as a collision box), in decimetres:
    // the task draws collision models at 0.1; and the boxes that keep the camera in front of the paper.
    const float hidden[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ModelDesc collision = Solid("collision_pillar", "collision", hidden, "", {15, 15, -15}, {4, 15, 4});
    AddPaperCollision(collision);
    ok &= WriteModel(collision, (stage / "studio_collision.mdl").string());

    ok &= WriteBeach(stage, pictures);
    ok &= ParasolPicture(stage / "beach_parasol.png", {0.88f, 0.25f, 0.3f});
    ok &= WriteModel(Parasol(pictures + "beach_parasol.png"), (stage / "beach_parasol.mdl").string());

    // The break set: a drink on a side table (drawn at 0.01), her sip on a stool, the camera gliding past.
    const float glass[4] = {0.35f, 0.75f, 0.95f, 1.0f};
    ModelDesc drink = Solid("break_drink", "drink", glass, "", {60, 40, -40}, {20, 40, 20});
    ok &= WriteModel(drink, (fps / "stage" / "break_drink.mdl").string());
    ok &= Flight(fps / "camera" / "break_flight.mdl", {-1.2f, 1.1f, -2.2f}, {1.2f, 1.1f, -2.2f}, {0, 0.8f, 0}, 3.0f,
                 false);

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
