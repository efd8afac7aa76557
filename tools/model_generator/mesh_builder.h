// Simple solids for the demo figure: each vertex hangs on one joint, with a normal and texture coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace model_generator {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
inline Vec3 Normalised(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 1, 0};
}
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// 0 below 0, 1 above 1, and an S-curve between that leaves both ends flat.
inline float Smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How a solid's texture coordinates are made: wrapped around it, or projected from the front (-z), so that
// a picture (an eye, a mouth) lands on the face as drawn.
enum class Mapping { kWrap, kFront };

struct MorphDelta {
    std::string name;
    std::vector<Vec3> deltas;
};

class MeshBuilder {
public:
    std::vector<Vec3> positions, normals;
    std::vector<float> uvs;  // two per vertex
    std::vector<int> joints;  // one per vertex
    // Optional second joint per vertex and its weight (the first joint gets the rest); empty: none.
    std::vector<int> joints2;
    std::vector<float> blend;
    std::vector<std::uint32_t> indices;

    // One vertex on one joint; answers its index.
    std::uint32_t Vertex(Vec3 p, Vec3 n, float u, float v, int joint = 0) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(u);
        uvs.push_back(v);
        joints.push_back(joint);
        return std::uint32_t(positions.size() - 1);
    }

    // An ellipsoid; `keep` may drop triangles by their centre (hair that leaves the face free).
    void Ellipsoid(Vec3 centre, Vec3 radii, int joint, Mapping mapping = Mapping::kWrap, int segments = 16,
                   int rings = 12, const std::function<bool(Vec3)>& keep = {}) {
        const std::uint32_t base = std::uint32_t(positions.size());
        for (int r = 0; r <= rings; ++r) {
            const float v = float(r) / float(rings);
            const float phi = v * 3.14159265f;
            for (int s = 0; s <= segments; ++s) {
                const float u = float(s) / float(segments);
                const float theta = u * 2.0f * 3.14159265f;
                const Vec3 unit{std::sin(phi) * std::sin(theta), std::cos(phi), -std::sin(phi) * std::cos(theta)};
                const Vec3 p{centre.x + unit.x * radii.x, centre.y + unit.y * radii.y, centre.z + unit.z * radii.z};
                positions.push_back(p);
                normals.push_back(Normalised({unit.x / radii.x, unit.y / radii.y, unit.z / radii.z}));
                if (mapping == Mapping::kFront) {
                    uvs.push_back(unit.x * 0.5f + 0.5f);
                    uvs.push_back(0.5f - unit.y * 0.5f);
                } else {
                    uvs.push_back(u);
                    uvs.push_back(v);
                }
                joints.push_back(joint);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a = base + std::uint32_t(r * (segments + 1) + s), b = a + std::uint32_t(segments + 1);
                Triangle(a, b, a + 1, keep);
                Triangle(a + 1, b, b + 1, keep);
            }
    }

    // A tapered tube from a to b in `rows` bands along its length (short triangles sort well by depth),
    // closed at both ends unless `open`: a garment's sleeve or hem is open, so that no disc of cloth cuts
    // through the limb that passes out of it.
    void Tube(Vec3 a, Vec3 b, float ra, float rb, int joint, int segments = 12, int rows = 1, bool open = false) {
        const Vec3 axis = Normalised(b - a);
        const Vec3 side = Normalised(Cross(std::fabs(axis.y) > 0.9f ? Vec3{0, 0, 1} : Vec3{0, 1, 0}, axis));
        const Vec3 other = Cross(axis, side);
        const std::uint32_t base = std::uint32_t(positions.size());
        for (int row = 0; row <= rows; ++row) {
            const float f = float(row) / float(rows);
            const Vec3 c = a + (b - a) * f;
            const float r = ra + (rb - ra) * f;
            for (int s = 0; s <= segments; ++s) {
                const float t = float(s) / float(segments) * 2.0f * 3.14159265f;
                const Vec3 n = side * std::cos(t) + other * std::sin(t);
                positions.push_back(c + n * r);
                normals.push_back(n);
                uvs.push_back(float(s) / float(segments));
                uvs.push_back(f);
                joints.push_back(joint);
            }
        }
        for (int row = 0; row < rows; ++row)
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t i = base + std::uint32_t(row * (segments + 1) + s), j = i + std::uint32_t(segments + 1);
                Triangle(i, j, i + 1);
                Triangle(i + 1, j, j + 1);
            }
        if (open) return;
        for (int end = 0; end < 2; ++end) {
            const std::uint32_t centre = std::uint32_t(positions.size());
            positions.push_back(end ? b : a);
            normals.push_back(end ? axis : axis * -1.0f);
            uvs.push_back(0.5f);
            uvs.push_back(0.5f);
            joints.push_back(joint);
            const std::uint32_t ring = base + std::uint32_t(end * rows * (segments + 1));
            for (int s = 0; s < segments; ++s) Triangle(centre, ring + std::uint32_t(s), ring + std::uint32_t(s) + 1);
        }
    }

    // One cross-section of a loft: the ring round `centre` through centre + across and centre + depth (its two
    // half-axes), an ellipse for `power` 2 and squarer above it.
    struct Ring {
        Vec3 centre, across, depth;
        float power = 2.0f;
    };

    // Ring `r` of the faces of Ellipsoid(centre, radii, ..., segments, rings), as a loft's ring: a loft of as many
    // segments ending there shares the ellipsoid's vertices along it, so the two meet without crossing.
    static Ring EllipsoidRing(Vec3 centre, Vec3 radii, int rings, int r) {
        const float phi = float(r) / float(rings) * 3.14159265f;
        return {{centre.x, centre.y + std::cos(phi) * radii.y, centre.z},
                {std::sin(phi) * radii.x, 0, 0},
                {0, 0, std::sin(phi) * radii.z}};
    }

    // A smooth surface through the rings in order, `segments` round each, on `joint`; each end closed by a fan
    // to its ring's centre unless it is open. A ring of no size ends the surface in a point; `keep` may drop
    // faces by their centre. Returns the index of its first vertex (vertex r x (segments + 1) + s after it is
    // ring r's s-th).
    std::uint32_t Loft(const std::vector<Ring>& rings, int joint, int segments = 12, bool openStart = false,
                       bool openEnd = false, const std::function<bool(Vec3)>& keep = {}) {
        const std::uint32_t base = std::uint32_t(positions.size());
        const int n = int(rings.size());
        const auto at = [&](int r, int s) {
            const Ring& ring = rings[size_t(std::clamp(r, 0, n - 1))];
            const float t = float(s) / float(segments) * 2.0f * 3.14159265f;
            const float e = 2.0f / ring.power, c = std::cos(t), d = std::sin(t);
            return ring.centre + ring.across * std::copysign(std::pow(std::fabs(c), e), c) +
                   ring.depth * std::copysign(std::pow(std::fabs(d), e), d);
        };
        const auto axis = [&](int r) {
            const Vec3 d = rings[size_t(std::min(r + 1, n - 1))].centre - rings[size_t(std::max(r - 1, 0))].centre;
            return Normalised(d);
        };
        for (int r = 0; r < n; ++r)
            for (int s = 0; s <= segments; ++s) {
                const Vec3 p = at(r, s);
                // Across the ring and along the loft; outward, away from the ring's centre.
                Vec3 normal = Cross(at(r, s + 1) - at(r, s - 1), at(r + 1, s) - at(r - 1, s));
                if (Length(normal) < 1e-6f) normal = axis(r) * (r == 0 ? -1.0f : 1.0f);
                if (Dot(normal, p - rings[size_t(r)].centre) < 0.0f) normal = normal * -1.0f;
                positions.push_back(p);
                normals.push_back(Normalised(normal));
                uvs.push_back(float(s) / float(segments));
                uvs.push_back(n > 1 ? float(r) / float(n - 1) : 0.0f);
                joints.push_back(joint);
            }
        for (int r = 0; r + 1 < n; ++r)
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t i = base + std::uint32_t(r * (segments + 1) + s), j = i + std::uint32_t(segments + 1);
                Triangle(i, j, i + 1, keep);
                Triangle(i + 1, j, j + 1, keep);
            }
        for (int end = 0; end < 2; ++end) {
            const int r = end ? n - 1 : 0;
            const Ring& ring = rings[size_t(r)];
            if ((end ? openEnd : openStart) || Length(ring.across) * Length(ring.depth) < 1e-6f) continue;
            const std::uint32_t centre = std::uint32_t(positions.size());
            positions.push_back(ring.centre);
            normals.push_back(axis(r) * (end ? 1.0f : -1.0f));
            uvs.push_back(0.5f);
            uvs.push_back(end ? 1.0f : 0.0f);
            joints.push_back(joint);
            const std::uint32_t first = base + std::uint32_t(r * (segments + 1));
            for (int s = 0; s < segments; ++s) Triangle(centre, first + std::uint32_t(s), first + std::uint32_t(s) + 1, keep);
        }
        return base;
    }

    // A box of six faces of four vertices each, with the face's normal. The corners as listed run counter-clockwise
    // seen from the positive side of each axis; Triangle turns the faces on the negative sides round by their
    // normals, so that every face is wound outward.
    void Box(Vec3 centre, Vec3 half, int joint) {
        static const int kFaces[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            const float sign = (f % 2) ? 1.0f : -1.0f;
            const int n = kFaces[f][2], u = kFaces[f][0], v = kFaces[f][1];
            const std::uint32_t base = std::uint32_t(positions.size());
            for (int k = 0; k < 4; ++k) {
                float p[3] = {0, 0, 0};
                const float h[3] = {half.x, half.y, half.z};
                p[n] = sign * h[n];
                p[u] = ((k & 1) ? 1.0f : -1.0f) * h[u];
                p[v] = ((k & 2) ? 1.0f : -1.0f) * h[v];
                positions.push_back(centre + Vec3{p[0], p[1], p[2]});
                float nn[3] = {0, 0, 0};
                nn[n] = sign;
                normals.push_back({nn[0], nn[1], nn[2]});
                uvs.push_back((k & 1) ? 1.0f : 0.0f);
                uvs.push_back((k & 2) ? 1.0f : 0.0f);
                joints.push_back(joint);
            }
            Triangle(base, base + 1, base + 2);
            Triangle(base + 1, base + 3, base + 2);
        }
    }

    // Hangs the vertices from `first` on other joints: `weigh` gets a vertex's position and its joint and may
    // change that joint and set a second one with its weight.
    void Reweight(size_t first, const std::function<void(Vec3 p, int& joint, int& second, float& weight)>& weigh) {
        joints2.resize(positions.size(), 0);
        blend.resize(positions.size(), 0.0f);
        for (size_t v = first; v < positions.size(); ++v) weigh(positions[v], joints[v], joints2[v], blend[v]);
    }

    // Hangs the vertices [first, end) on `joint`, and by `weight` on `second`.
    void Hang(size_t first, size_t end, int joint, int second = 0, float weight = 0.0f) {
        joints2.resize(positions.size(), 0);
        blend.resize(positions.size(), 0.0f);
        for (size_t v = first; v < end; ++v) {
            joints[v] = joint;
            joints2[v] = second;
            blend[v] = weight;
        }
    }

    // The normals of the vertices from `first` on taken again from the faces from index `firstIndex` on (each the
    // sum of its faces' areas' normals), after their positions moved; a vertex on no face keeps its own.
    void NormalsFromFaces(size_t first, size_t firstIndex) {
        std::vector<Vec3> sums(positions.size() - first);
        for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            for (std::uint32_t k : {a, b, c}) sums[k - first] = sums[k - first] + face;
        }
        for (size_t v = 0; v < sums.size(); ++v)
            if (Length(sums[v]) > 0.0f) normals[first + v] = Normalised(sums[v]);
    }

    // Texture coordinates of the vertices from `first` on, projected from the front onto the rectangle with
    // top left corner (left, top) and the given size: the face's parts share one picture layout this way.
    void ProjectFront(size_t first, float left, float top, float width, float height) {
        for (size_t v = first; v < positions.size(); ++v) {
            uvs[2 * v] = (positions[v].x - left) / width;
            uvs[2 * v + 1] = (top - positions[v].y) / height;
        }
    }

    // Displacements for every vertex made so far (for morph targets).
    std::vector<Vec3> Deltas(const std::function<Vec3(Vec3)>& displace) const {
        std::vector<Vec3> out;
        for (const Vec3& p : positions) out.push_back(displace(p));
        return out;
    }

    // A triangle of vertices made so far, wound with its front outward, the way its corners' normals point:
    // (b - a) x (c - a) along them, glTF's counter-clockwise front face. `keep` may drop it by its centre.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::function<bool(Vec3)>& keep = {}) {
        if (keep) {
            const Vec3 centre = (positions[a] + positions[b] + positions[c]) * (1.0f / 3.0f);
            if (!keep(centre)) return;
        }
        const Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
};

// How much of the mesh's vertex `v` hangs on the given bones.
inline float Share(const MeshBuilder& c, size_t v, std::initializer_list<int> bones) {
    const float second = c.blend.empty() ? 0.0f : c.blend[v];
    float s = 0.0f;
    for (int b : bones) {
        if (c.joints[v] == b) s += 1.0f - second;
        if (!c.joints2.empty() && c.joints2[v] == b) s += second;
    }
    return s;
}

}  // namespace model_generator
