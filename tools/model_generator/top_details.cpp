#include "top_details.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bust_chains.h"
#include "skin.h"

namespace model_generator {

namespace {

// Shares of a vertex's weight summed bone by bone, from the corners it is made from; the two bones that carry most
// become its bones, the second's blend their ratio of the two.
class BoneShares {
public:
    void Add(int bone, float share) {
        if (share <= 0.0f) return;
        for (auto& [b, s] : bones_)
            if (b == bone) {
                s += share;
                return;
            }
        bones_.emplace_back(bone, share);
    }
    struct Hanging {
        int first = 0, second = 0;
        float blend = 0.0f;
    };
    Hanging Strongest() {
        std::stable_sort(bones_.begin(), bones_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (bones_.size() < 2) return {bones_.front().first, 0, 0.0f};
        return {bones_[0].first, bones_[1].first, bones_[1].second / (bones_[0].second + bones_[1].second)};
    }

private:
    std::vector<std::pair<int, float>> bones_;
};

// Points through which a smooth curve passes: each span between two of them cut into `steps`, along the
// Catmull-Rom curve through its neighbours.
template <typename Point>
std::vector<Point> Smooth(const std::vector<Point>& points, int steps, Point (*mix)(const Point*, const float*)) {
    std::vector<Point> curve;
    const int n = int(points.size());
    for (int k = 0; k + 1 < n; ++k) {
        const Point p[4] = {points[size_t(std::max(k - 1, 0))], points[size_t(k)], points[size_t(k + 1)],
                            points[size_t(std::min(k + 2, n - 1))]};
        for (int i = 0; i < steps; ++i) {
            const float t = float(i) / float(steps), t2 = t * t, t3 = t2 * t;
            const float w[4] = {0.5f * (-t3 + 2 * t2 - t), 0.5f * (3 * t3 - 5 * t2 + 2), 0.5f * (-3 * t3 + 4 * t2 + t),
                                0.5f * (t3 - t2)};
            curve.push_back(mix(p, w));
        }
    }
    curve.push_back(points.back());
    return curve;
}

// A point of a strap's middle line seen from her side: its height and depth.
struct SidePoint {
    float y, z;
};
Vec3 MixPoint(const Vec3* p, const float* w) {
    Vec3 r{};
    for (int k = 0; k < 4; ++k) r = r + p[k] * w[k];
    return r;
}

// The line of a strap from the neckline's front over the shoulder to the neckline behind, seen from her side:
// three quarters of a unit over the round of her shoulder seven and a half units out from her middle (the
// front of her shoulder, its top and its back), its ends at the neckline's height. The straps are laid on her
// skin along the rays from the middle of her shoulder's round through these points.
constexpr SidePoint kStrapLine[] = {
    {130.2f, -7.0f}, {131.0f, -6.4f}, {131.9f, -5.95f}, {132.6f, -5.65f}, {133.4f, -5.2f}, {134.5f, -5.05f},
    {135.2f, -4.8f}, {136.0f, -4.3f}, {136.8f, -2.85f}, {137.5f, -1.5f},  {137.8f, -0.25f}, {137.5f, 1.0f},
    {136.8f, 2.35f}, {136.0f, 3.7f},  {135.2f, 4.2f},   {134.5f, 4.45f},  {133.4f, 4.5f},   {132.6f, 4.9f},
    {131.9f, 5.15f}, {131.0f, 5.6f},  {130.2f, 6.0f}};
// The middle of her shoulder's round seen from the side, from which the straps' faces turn out.
constexpr SidePoint kShoulderMiddle{131.0f, -0.3f};

// The cloth of a sleeveless body `grow` larger than hers at the height of its neckline: its half width and,
// `x` out from her middle, the depth of its front (negative) or back.
float NecklineDepth(float grow, float x, float front) {
    const Vec3 r = ChestRadii(grow);
    const float up = std::cos(5.0f * 3.14159265f / 14.0f) + 0.3f / r.y;
    const float f = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const float across = r.x * f, depth = r.z * f;
    return kChestMiddle.z + front * depth * std::sqrt(std::max(0.0f, 1.0f - (x / across) * (x / across)));
}

// Where the ray from `from` along the unit `dir` leaves the round of a sleeveless body's chest `grow` larger than
// hers, taken on above its neckline as if the cloth went on: its distance, or a negative one from outside it.
float OutOfChest(float grow, Vec3 from, Vec3 dir) {
    const Vec3 r = ChestRadii(grow);
    const Vec3 p{(from.x - kChestMiddle.x) / r.x, (from.y - kChestMiddle.y) / r.y, (from.z - kChestMiddle.z) / r.z};
    const Vec3 d{dir.x / r.x, dir.y / r.y, dir.z / r.z};
    const float a = Dot(d, d), b = Dot(p, d), c = Dot(p, p) - 1.0f;
    if (c >= 0.0f) return -1.0f;
    return (-b + std::sqrt(b * b - a * c)) / a;
}

// Where the ray from `from` along the unit `dir` leaves the surface `shirt` for the last time within `reach`:
// its distance, or a negative one when it meets no face.
float LastHit(const MeshBuilder& shirt, Vec3 from, Vec3 dir, float reach = 1e9f) {
    float last = -1.0f;
    for (size_t i = 0; i + 2 < shirt.indices.size(); i += 3) {
        const Vec3 a = shirt.positions[shirt.indices[i]], b = shirt.positions[shirt.indices[i + 1]],
                   c = shirt.positions[shirt.indices[i + 2]];
        const Vec3 e1 = b - a, e2 = c - a, p = Cross(dir, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) < 1e-8f) continue;
        const Vec3 s = from - a;
        const float u = Dot(s, p) / det;
        if (u < 0.0f || u > 1.0f) continue;
        const Vec3 q = Cross(s, e1);
        const float v = Dot(dir, q) / det;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = Dot(e2, q) / det;
        if (t <= reach) last = std::max(last, t);
    }
    return last;
}

// A closed plate `thickness` thick over the grid of points `grid` (rows of equal length): each point is laid
// on the cloth `shirt`, `clearance` out from where the ray from `centre` through it leaves the cloth, and the
// plate's outer face lies `thickness` farther out along the same ray. Texture coordinates: u along a row,
// v down the rows. Returns the points of its inner face, row by row.
std::vector<Vec3> Plate(MeshBuilder& m, const std::vector<std::vector<Vec3>>& grid, const MeshBuilder& shirt,
                        Vec3 centre, float clearance, float thickness, int joint) {
    const size_t rows = grid.size(), columns = grid.front().size();
    std::vector<Vec3> inner, outer, rays;
    for (const auto& row : grid)
        for (const Vec3& p : row) {
            const Vec3 dir = Normalised(p - centre);
            const float hit = LastHit(shirt, centre, dir);
            const float at = hit > 0.0f ? hit + clearance : Length(p - centre);
            inner.push_back(centre + dir * at);
            outer.push_back(centre + dir * (at + thickness));
            rays.push_back(dir);
        }
    const auto index = [&](size_t r, size_t c) { return r * columns + c; };
    // The plate's face normal at a point, turned out along its ray.
    const auto normal = [&](size_t r, size_t c) {
        const Vec3 along = inner[index(r, std::min(c + 1, columns - 1))] - inner[index(r, c > 0 ? c - 1 : 0)];
        const Vec3 down = inner[index(std::min(r + 1, rows - 1), c)] - inner[index(r > 0 ? r - 1 : 0, c)];
        Vec3 n = Normalised(Cross(along, down));
        if (Length(Cross(along, down)) < 1e-6f) n = rays[index(r, c)];
        return Dot(n, rays[index(r, c)]) < 0.0f ? n * -1.0f : n;
    };
    const std::uint32_t outerBase = std::uint32_t(m.positions.size());
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            m.Vertex(outer[index(r, c)], normal(r, c), float(c) / float(columns - 1), float(r) / float(rows - 1), joint);
    const std::uint32_t innerBase = std::uint32_t(m.positions.size());
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            m.Vertex(inner[index(r, c)], normal(r, c) * -1.0f, float(c) / float(columns - 1), float(r) / float(rows - 1),
                     joint);
    for (const std::uint32_t base : {outerBase, innerBase})
        for (size_t r = 0; r + 1 < rows; ++r)
            for (size_t c = 0; c + 1 < columns; ++c) {
                const std::uint32_t i = base + std::uint32_t(index(r, c)), j = base + std::uint32_t(index(r + 1, c));
                m.Triangle(i, j, i + 1);
                m.Triangle(i + 1, j, j + 1);
            }
    // The plate's edges along its first and last rows, facing away from the plate.
    for (const size_t r : {size_t(0), rows - 1}) {
        const size_t next = r == 0 ? 1 : rows - 2;
        const std::uint32_t base = std::uint32_t(m.positions.size());
        for (size_t c = 0; c < columns; ++c) {
            const Vec3 away = Normalised(inner[index(r, c)] - inner[index(next, c)]);
            const float v = float(r) / float(rows - 1);
            m.Vertex(outer[index(r, c)], away, float(c) / float(columns - 1), v, joint);
            m.Vertex(inner[index(r, c)], away, float(c) / float(columns - 1), v, joint);
        }
        for (size_t c = 0; c + 1 < columns; ++c) {
            const std::uint32_t i = base + std::uint32_t(2 * c);
            m.Triangle(i, i + 1, i + 2);
            m.Triangle(i + 2, i + 1, i + 3);
        }
    }
    return inner;
}

// Whether the ray from `from` along the unit `dir` meets the grid of points `grid` (`columns` to a row) on
// its way out.
bool Meets(const std::vector<Vec3>& grid, size_t columns, Vec3 from, Vec3 dir) {
    const auto hits = [&](Vec3 a, Vec3 b, Vec3 c) {
        const Vec3 e1 = b - a, e2 = c - a, p = Cross(dir, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) < 1e-8f) return false;
        const Vec3 s = from - a;
        const float u = Dot(s, p) / det;
        if (u < 0.0f || u > 1.0f) return false;
        const Vec3 q = Cross(s, e1);
        const float v = Dot(dir, q) / det;
        return v >= 0.0f && u + v <= 1.0f && Dot(e2, q) / det > 0.0f;
    };
    const size_t rows = grid.size() / columns;
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c + 1 < columns; ++c) {
            const Vec3 a = grid[r * columns + c], b = grid[r * columns + c + 1], d = grid[(r + 1) * columns + c],
                       e = grid[(r + 1) * columns + c + 1];
            if (hits(a, b, d) || hits(b, e, d)) return true;
        }
    return false;
}

// Leaves out the faces of `m` that the grid `cover` (`columns` to a row) covers whole, seen from `centre`. Faces
// it covers in part are, when `finer`, cut in four, twice, and their quarters it covers whole left out too, so that
// what is left near its edges is small; a face beside a cut one is cut round a point in its middle to the cut
// one's new corners, so that no crack opens along their edge. A new corner hangs as the ends of its edge do.
void LeaveOutUnder(MeshBuilder& m, const std::vector<Vec3>& cover, size_t columns, Vec3 centre, bool finer) {
    const auto covers = [&](Vec3 p) { return Meets(cover, columns, centre, Normalised(p - centre)); };
    std::vector<bool> covered(m.positions.size());
    for (size_t v = 0; v < m.positions.size(); ++v) covered[v] = covers(m.positions[v]);
    m.joints2.resize(m.positions.size(), 0);
    m.blend.resize(m.positions.size(), 0.0f);
    // A vertex amid `corners`, hanging as they do: on the two bones that carry them most, in their mean shares
    // (on the first corner's bones alone, where the corners hung on different ones, it moved with that corner
    // and the small faces round it turned over).
    const auto amid = [&](std::initializer_list<std::uint32_t> corners) {
        Vec3 p{}, n{};
        float u = 0, v = 0;
        BoneShares bones;
        for (const std::uint32_t c : corners) {
            p = p + m.positions[c], n = n + m.normals[c];
            u += m.uvs[2 * c], v += m.uvs[2 * c + 1];
            bones.Add(m.joints[c], 1.0f - m.blend[c]);
            bones.Add(m.joints2[c], m.blend[c]);
        }
        const BoneShares::Hanging hang = bones.Strongest();
        const float k = 1.0f / float(corners.size());
        const std::uint32_t mid = m.Vertex(p * k, Normalised(n), u * k, v * k, hang.first);
        m.joints2.push_back(hang.second);
        m.blend.push_back(hang.blend);
        covered.push_back(covers(m.positions[mid]));
        return mid;
    };
    for (int pass = 0; pass <= 2; ++pass) {
        const auto part = [&](size_t i) {
            const int n = int(covered[m.indices[i]]) + int(covered[m.indices[i + 1]]) + int(covered[m.indices[i + 2]]);
            return n > 0 && n < 3 && pass < 2 && finer;
        };
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            if (part(i))
                for (int e = 0; e < 3; ++e) {
                    const std::uint32_t a = m.indices[i + size_t(e)], b = m.indices[i + size_t((e + 1) % 3)];
                    if (!middles.count(std::minmax(a, b))) middles[std::minmax(a, b)] = amid({a, b});
                }
        const auto middle = [&](std::uint32_t a, std::uint32_t b) {
            const auto found = middles.find(std::minmax(a, b));
            return found == middles.end() ? std::uint32_t(-1) : found->second;
        };
        std::vector<std::uint32_t> kept;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (covered[a] && covered[b] && covered[c]) continue;
            const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            if (part(i)) {
                kept.insert(kept.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
            } else if (ab == std::uint32_t(-1) && bc == std::uint32_t(-1) && ca == std::uint32_t(-1)) {
                kept.insert(kept.end(), {a, b, c});
            } else {
                // Round its middle, along its edges with their new corners, in its own turn.
                std::vector<std::uint32_t> ring;
                for (const auto& [corner, next] : {std::pair{a, ab}, std::pair{b, bc}, std::pair{c, ca}}) {
                    ring.push_back(corner);
                    if (next != std::uint32_t(-1)) ring.push_back(next);
                }
                const std::uint32_t mid = amid({a, b, c});
                for (size_t k = 0; k < ring.size(); ++k) kept.insert(kept.end(), {mid, ring[k], ring[(k + 1) % ring.size()]});
            }
        }
        m.indices = std::move(kept);
    }
}

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

void ShoulderStraps(MeshBuilder& m, const JointOf& joint, const std::vector<const MeshBuilder*>& skin, float grow,
                    float apart, float width) {
    const size_t first = m.positions.size();
    constexpr float kThickness = 0.25f, kClearance = 0.75f;
    // How far the straps' ends (and their lines down to them) lie inside the neckline's cloth.
    constexpr float kIntoNeckline = 0.15f;
    // Her shoulder's round is no farther than this from the middle of it.
    constexpr float kReach = 12.0f;
    const int n = int(std::size(kStrapLine));
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        // Each point of the strap's line, at its two edges: the clearance out from her skin along the ray from
        // the middle of her shoulder's round through the line's point (the line's own point where the ray meets
        // none), its ends a little inside the neckline's cloth. Along each edge the reach to her skin is evened
        // out over its neighbours, never below theirs, so that the strap runs smooth over the creases of her skin
        // and stays clear of it. Near its ends it lies no lower than the round of the body's chest taken on above
        // the neckline (as far inside it as its ends), so that it comes down onto the neckline along the cloth's
        // slope: on her skin down to there, it stood out of the cloth's edge as a ledge.
        std::vector<Vec3> edges[2], rays[2];
        std::vector<float> reach[2];
        for (int e = 0; e < 2; ++e) {
            const float x = (apart + (e ? 0.5f : -0.5f) * width) * s;
            const Vec3 from{x, kShoulderMiddle.y, kShoulderMiddle.z};
            for (int k = 0; k < n; ++k) {
                const Vec3 to{x, kStrapLine[k].y, kStrapLine[k].z};
                const Vec3 dir = Normalised(to - from);
                float hit = -1.0f;
                for (const MeshBuilder* piece : skin) hit = std::max(hit, LastHit(*piece, from, dir, kReach));
                rays[e].push_back(dir);
                reach[e].push_back(hit > 0.0f ? hit + kClearance : Length(to - from));
            }
            std::vector<float> even = reach[e];
            for (int k = 1; k + 1 < n; ++k) even[size_t(k)] = std::max({reach[e][size_t(k - 1)], reach[e][size_t(k)], reach[e][size_t(k + 1)]});
            for (int pass = 0; pass < 2; ++pass) {
                const std::vector<float> before = even;
                for (int k = 2; k + 2 < n; ++k)
                    even[size_t(k)] = std::max(reach[e][size_t(k)], 0.25f * (before[size_t(k - 1)] + 2.0f * before[size_t(k)] + before[size_t(k + 1)]));
            }
            for (int k = 0; k < n; ++k) {
                if (k == 0 || k == n - 1) {
                    const float front = k == 0 ? -1.0f : 1.0f;
                    edges[e].push_back({x, kStrapLine[k].y, NecklineDepth(grow, std::fabs(x), front) - front * kIntoNeckline});
                } else {
                    const Vec3 ray = rays[e][size_t(k)];
                    edges[e].push_back(from + ray * std::max(even[size_t(k)], OutOfChest(grow, from, ray) - kIntoNeckline));
                }
            }
        }
        std::vector<Vec3> middles, halves;
        for (int k = 0; k < n; ++k) {
            middles.push_back((edges[0][size_t(k)] + edges[1][size_t(k)]) * 0.5f);
            halves.push_back((edges[1][size_t(k)] - edges[0][size_t(k)]) * 0.5f);
        }
        const std::vector<Vec3> line = Smooth<Vec3>(middles, 3, MixPoint), across = Smooth<Vec3>(halves, 3, MixPoint);
        std::vector<MeshBuilder::Ring> rings;
        for (size_t k = 0; k < line.size(); ++k) {
            const Vec3 along = line[std::min(k + 1, line.size() - 1)] - line[k > 0 ? k - 1 : 0];
            Vec3 out = Normalised(Cross(across[k], along));
            if (Dot(out, line[k] - Vec3{line[k].x, kShoulderMiddle.y, kShoulderMiddle.z}) < 0.0f) out = out * -1.0f;
            rings.push_back({line[k], across[k], out * kThickness, 4.0f});
        }
        // Open at both ends, where they go into the neckline: a cap there, across the strap's slant along the
        // neckline, folded back onto its sides.
        m.Loft(rings, joint("Bip01Spine1"), 8, true, true);
    }
    // The straps show the top row of a picture laid down the body (a striped top's ground), and follow the
    // arms as the shoulders' skin does.
    for (size_t v = first; v < m.positions.size(); ++v) m.uvs[2 * v + 1] = 0.0f;
    FollowArms(m, first, joint, 9.0f, 16.0f, 0.7f);
}

std::vector<CollarEdge> RoundTheNeck(const std::vector<CollarEdge>& left) {
    std::vector<CollarEdge> edges = left;
    for (auto e = left.rbegin() + 1; e != left.rend(); ++e)
        edges.push_back({{-e->inner.x, e->inner.y, e->inner.z}, {-e->outer.x, e->outer.y, e->outer.z}});
    return edges;
}

LaidCollar LayCollar(MeshBuilder& collar, const MeshBuilder& shirt, const JointOf& joint,
                     const std::vector<CollarEdge>& edges, Vec3 centre, float clearance, float thickness) {
    constexpr int kSteps = 6, kAcross = 5;
    std::vector<std::vector<Vec3>> grid(kAcross + 1);
    for (size_t k = 0; k + 1 < edges.size(); ++k)
        for (int i = 0; i < kSteps || (k + 2 == edges.size() && i == kSteps); ++i) {
            const float t = float(i) / float(kSteps);
            const Vec3 inner = Mix(edges[k].inner, edges[k + 1].inner, t), outer = Mix(edges[k].outer, edges[k + 1].outer, t);
            for (int r = 0; r <= kAcross; ++r) grid[size_t(r)].push_back(Mix(inner, outer, float(r) / float(kAcross)));
        }
    const size_t first = collar.positions.size();
    LaidCollar laid{Plate(collar, grid, shirt, centre, clearance, thickness, joint("Bip01Spine1")), grid.front().size(), centre};
    HangOnBust(collar, first, joint);
    FollowArms(collar, first, joint, 11.0f, 16.6f, 0.5f);
    return laid;
}

void LeaveOutUnder(MeshBuilder& shirt, const LaidCollar& laid, bool finer) {
    const auto columns = std::ptrdiff_t(laid.columns);
    LeaveOutUnder(shirt, std::vector<Vec3>(laid.under.begin() + columns, laid.under.end() - columns), laid.columns,
                  laid.centre, finer);
}

void SailorCollar(MeshBuilder& collar, MeshBuilder& scarf, MeshBuilder& shirt, const JointOf& joint) {
    const int chest = joint("Bip01Spine1");
    // Rays go out from inside her upper chest.
    const Vec3 centre{0, 130, 0.5f};
    // It lies 1 off the shirt: nearer, the shirt's whole faces under its edges (see LeaveOutUnder below) came
    // through it in specks where her chest turns away.
    constexpr float kClearance = 1.0f, kThickness = 0.3f;
    // The collar's inner edge (round the neck and down the V) and its outer edge (the lapels', then the flap's),
    // point for point along it from the V's foot on her left over the shoulder to the middle of her back. The
    // lapels meet at the V's foot along a short seam under the scarf's knot, where the halves join into one
    // collar: drawn to a point each, their edges folded back onto each other there.
    const std::vector<CollarEdge> left = {
        {{0, 125.0f, -12}, {0, 123.6f, -12}},             // the V's foot
        {{2.6f, 129.5f, -10}, {6.0f, 127.5f, -10.5f}},    // down the lapel
        {{5.0f, 135.0f, -5.5f}, {9.8f, 133.5f, -7.0f}},   // the lapel's top, before the shoulder
        {{6.0f, 137.8f, -1.5f}, {11.0f, 137.0f, -1.0f}},  // over the shoulder
        {{5.0f, 137.8f, 3.5f}, {11.0f, 133.0f, 7.5f}},    // behind it, the flap's side
        {{2.5f, 137.2f, 5.5f}, {11.0f, 120.0f, 9.5f}},    // the flap's lower corner
        {{0, 137.0f, 6.2f}, {0, 120.0f, 9.5f}},           // the middle of the back
    };
    const LaidCollar laid = LayCollar(collar, shirt, joint, RoundTheNeck(left), centre, kClearance, kThickness);

    // The scarf: a knot over the V's tip and two tails hanging from it a little apart, over the collar.
    const size_t scarfFirst = scarf.positions.size();
    const auto onCloth = [&](Vec3 p, float clearance) {
        const Vec3 dir = Normalised(p - centre);
        const float hit = LastHit(shirt, centre, dir);
        return hit > 0.0f ? centre + dir * (hit + clearance) : p;
    };
    const Vec3 knot = onCloth({0, 124.2f, -12}, kClearance + kThickness + 0.5f);
    scarf.Ellipsoid(knot, {1.7f, 1.3f, 0.9f}, chest, Mapping::kWrap, 12, 8);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        std::vector<MeshBuilder::Ring> rings;
        const struct {
            float x, y, half;
        } kTail[] = {{0.7f, 123.4f, 0.9f}, {1.4f, 121.0f, 1.05f}, {2.0f, 118.5f, 1.15f}, {2.5f, 116.5f, 0.0f}};
        for (const auto& t : kTail) {
            const Vec3 p = onCloth({t.x * s, t.y, -12}, kClearance + 0.3f);
            // The tail comes to a point at its end: narrowed across alone to a line there, it folded flat.
            rings.push_back({p, Vec3{1.0f, 0.15f * s, 0} * t.half, Vec3{0, 0, t.half > 0.0f ? 0.25f : 0.0f}});
        }
        scarf.Loft(rings, chest, 8);
    }
    HangOnBust(scarf, scarfFirst, joint);
    // The cloth's faces under the collar, drawn in the order of their centres' depth alone, came through it in
    // shards: those it covers whole are left out. Under its edges, where one may look in under it, the cloth
    // stays, in its own faces: beside the lapels, where her skin hangs on the chest, the bust and the arm at once,
    // faces cut finer there took new corners on two of the three bones, which went apart from the corners beside
    // them, and sitting or lying the small faces between them turned over and drew out.
    LeaveOutUnder(shirt, laid, false);
}

void HangAcrossAlike(MeshBuilder& m, size_t first) {
    m.joints2.resize(m.positions.size(), 0);
    m.blend.resize(m.positions.size(), 0.0f);
    std::map<std::pair<float, float>, size_t> across;
    for (size_t v = first; v < m.positions.size(); ++v) {
        const size_t twin = across.try_emplace({m.uvs[2 * v], m.uvs[2 * v + 1]}, v).first->second;
        m.joints[v] = m.joints[twin];
        m.joints2[v] = m.joints2[twin];
        m.blend[v] = m.blend[twin];
    }
}

const MeshBuilder& BodySkin(const JointOf& joint) {
    static const MeshBuilder skin = [&] {
        MeshBuilder m;
        Skin(m, SkinPiece::kBody, joint);
        return m;
    }();
    return skin;
}

const MeshBuilder& TrunkSkin(const JointOf& joint) {
    static const MeshBuilder skin = [&] {
        MeshBuilder m = BodySkin(joint);
        std::vector<int> arm;
        for (const char* bone : {"UpperArm", "Forearm", "Hand"})
            for (const char* side : {"L", "R"}) arm.push_back(joint(("Bip01" + std::string(side) + bone).c_str()));
        const auto onArm = [&](std::uint32_t v) { return std::find(arm.begin(), arm.end(), m.joints[v]) != arm.end(); };
        std::vector<std::uint32_t> kept;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            if (!onArm(m.indices[i]) && !onArm(m.indices[i + 1]) && !onArm(m.indices[i + 2]))
                kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        m.indices = std::move(kept);
        return m;
    }();
    return skin;
}

void HangAsSkinUnder(MeshBuilder& m, size_t first, const MeshBuilder& skin, const std::function<bool(Vec3)>& which,
                     float height) {
    const auto measured = [height](Vec3 p) { return Vec3{p.x, p.y * height, p.z}; };
    std::vector<Vec3> places(skin.positions.size());
    std::transform(skin.positions.begin(), skin.positions.end(), places.begin(), measured);
    // The shares of the corners of the triangle abc in its point nearest to p.
    const auto nearest = [](Vec3 p, Vec3 a, Vec3 b, Vec3 c) -> std::array<float, 3> {
        const Vec3 ab = b - a, ac = c - a, ap = p - a;
        const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
        if (d1 <= 0.0f && d2 <= 0.0f) return {1, 0, 0};
        const Vec3 bp = p - b;
        const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
        if (d3 >= 0.0f && d4 <= d3) return {0, 1, 0};
        const float vc = d1 * d4 - d3 * d2;
        if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
            const float t = d1 / (d1 - d3);
            return {1 - t, t, 0};
        }
        const Vec3 cp = p - c;
        const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
        if (d6 >= 0.0f && d5 <= d6) return {0, 0, 1};
        const float vb = d5 * d2 - d1 * d6;
        if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
            const float t = d2 / (d2 - d6);
            return {1 - t, 0, t};
        }
        const float va = d3 * d6 - d5 * d4;
        if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
            const float t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
            return {0, 1 - t, t};
        }
        const float sum = va + vb + vc;
        return {va / sum, vb / sum, vc / sum};
    };
    m.joints2.resize(m.positions.size(), 0);
    m.blend.resize(m.positions.size(), 0.0f);
    for (size_t v = first; v < m.positions.size(); ++v) {
        if (which && !which(m.positions[v])) continue;
        const Vec3 p = measured(m.positions[v]);
        float best = 1e30f;
        std::array<std::uint32_t, 3> corners{};
        std::array<float, 3> shares{};
        for (size_t i = 0; i + 2 < skin.indices.size(); i += 3) {
            const std::array<std::uint32_t, 3> t = {skin.indices[i], skin.indices[i + 1], skin.indices[i + 2]};
            const std::array<float, 3> w = nearest(p, places[t[0]], places[t[1]], places[t[2]]);
            const Vec3 q = places[t[0]] * w[0] + places[t[1]] * w[1] + places[t[2]] * w[2];
            const float d = Length(q - p);
            if (d < best) best = d, corners = t, shares = w;
        }
        if (best >= 1e30f) continue;
        BoneShares bones;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t c = corners[size_t(k)];
            const float blend = c < skin.blend.size() ? skin.blend[c] : 0.0f;
            bones.Add(skin.joints[c], shares[size_t(k)] * (1.0f - blend));
            if (blend > 0.0f) bones.Add(skin.joints2[c], shares[size_t(k)] * blend);
        }
        const BoneShares::Hanging hang = bones.Strongest();
        m.joints[v] = hang.first;
        m.joints2[v] = hang.second;
        m.blend[v] = hang.blend;
    }
}

}  // namespace model_generator
