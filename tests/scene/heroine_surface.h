// The measures of her surface on the geometry the engine poses for drawing: pieces of her skin or of a garment's
// cloth welded by their bind positions into one surface (its open borders, crowded edges and shells), the
// neighbouring faces of a surface that fold onto each other, the edges of a surface drawn out far past their
// length, and a garment's cloth that the way out from inside her to a skin vertex crosses.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "heroine/demo/demo_units.h"
#include "model/model_resource.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {
namespace heroine_surface {

using Korvo::Vector3D;
using Korvo::Engine::Object;
using Korvo::Engine::PosedPrimitive;
using Korvo::Engine::Primitive;

constexpr float kUnitsPerCm = Demo::kModelUnitsPerCentimetre;
// Vertices of her skin pieces this close in the bind pose are one vertex of her surface.
constexpr float kWeldDistance = 1e-3f;
// Two faces that share an edge and whose normals stand further apart than this are folded onto each other: a
// crease, a slit or a flap, never a rounded bend.
constexpr float kFoldLimitDegrees = 150.0f;
// How far a skin vertex may stand out through the cloth worn over it: 2 mm.
constexpr float kThroughTolerance = 0.2f * kUnitsPerCm;

// Her skin's materials: the base body's, the limbs' pieces (hip, hands, leg sections leg1..leg4), the bare legs,
// and the skin-coloured pieces garments carry ("*_body", "*_hip").
inline bool IsSkinMaterial(const std::string& m) {
    if (m == "body_skin" || m == "body_hip" || m == "hand" || m == "leg_skin") return true;
    if (m.size() == 4 && m.rfind("leg", 0) == 0 && m[3] >= '0' && m[3] <= '9') return true;
    auto endsWith = [&m](const std::string& end) {
        return m.size() > end.size() && m.compare(m.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith("_body") || endsWith("_hip");
}
// The face's skin: the neck may run on into it. Her ears, eyes, mouth and the lines on her face are closed
// solids of their own laid on the head and are left out.
inline bool IsFaceSkin(const std::string& object, const std::string& material) {
    return object == "head" && material == "head_normal";
}

inline std::string Cm(const Vector3D& p) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "(" << p.x / kUnitsPerCm << ", " << p.y / kUnitsPerCm << ", " << p.z / kUnitsPerCm << ") cm";
    return s.str();
}

// One vertex's skin weights as (model node, weight), strongest first, the weights summing to one.
using Weights = std::vector<std::pair<int, float>>;
inline Weights WeightsOf(const Object& object, const Primitive& p, std::size_t i) {
    Weights w;
    float total = 0.0f;
    for (std::size_t k = 0; k < 4 && p.weights.size() == p.positions.size() * 4; ++k) {
        const float weight = p.weights[i * 4 + k];
        if (weight <= 0.0f) continue;
        const int node = object.joints[p.joints[i * 4 + k]];
        auto it = std::find_if(w.begin(), w.end(), [node](const auto& e) { return e.first == node; });
        if (it == w.end()) w.emplace_back(node, weight);
        else it->second += weight;
        total += weight;
    }
    if (w.empty() && object.node >= 0) w.emplace_back(object.node, 1.0f);
    for (auto& e : w) e.second /= total > 0.0f ? total : 1.0f;
    std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return w;
}
inline bool SameWeights(Weights a, Weights b) {
    auto byNode = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::sort(a.begin(), a.end(), byNode);
    std::sort(b.begin(), b.end(), byNode);
    std::erase_if(a, [](const auto& e) { return e.second < 1e-3f; });
    std::erase_if(b, [](const auto& e) { return e.second < 1e-3f; });
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || std::fabs(a[i].second - b[i].second) > 2e-3f) return false;
    return true;
}

// A primitive of her model with its object and material.
struct Piece {
    const Object* object = nullptr;
    const Primitive* primitive = nullptr;
    const Korvo::Engine::Material* material = nullptr;
    bool operator==(const Piece&) const = default;
};

// Primitives welded by their bind positions: the vertices of all of them numbered one after another, the welded
// vertex of each, the faces, and the faces on each welded edge.
struct Surface {
    std::vector<Piece> pieces;
    std::vector<std::size_t> first;       // the first vertex number of each piece
    std::vector<int> weld;                // vertex number -> welded vertex
    std::vector<std::array<int, 3>> faces;  // vertex numbers
    std::vector<char> fromFace;           // the face belongs to the face's own skin
    std::map<std::pair<int, int>, std::vector<int>> edges;  // welded edge (low, high) -> faces
    int vertexCount = 0;
    // The two faces of each edge that has two, and a vertex of the edge: the neighbours that may fold.
    std::vector<std::pair<std::array<int, 2>, int>> neighbours;

    // The piece and the vertex index within it of a vertex number.
    std::pair<std::size_t, std::size_t> Locate(int v) const {
        const auto it = std::upper_bound(first.begin(), first.end(), std::size_t(v));
        const std::size_t k = std::size_t(it - first.begin()) - 1;
        return {k, std::size_t(v) - first[k]};
    }
};

inline int Find(std::vector<int>& parent, int v) {
    while (parent[std::size_t(v)] != v) v = parent[std::size_t(v)] = parent[std::size_t(parent[std::size_t(v)])];
    return v;
}

inline Surface Weld(const std::vector<Piece>& pieces, const std::vector<char>& faceSkin = {}) {
    Surface s;
    s.pieces = pieces;
    std::vector<Vector3D> bind;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Primitive& p = *pieces[k].primitive;
        s.first.push_back(bind.size());
        bind.insert(bind.end(), p.positions.begin(), p.positions.end());
    }
    s.vertexCount = int(bind.size());
    std::vector<int> parent(bind.size());
    std::iota(parent.begin(), parent.end(), 0);
    const float cell = 4.0f * kWeldDistance;
    auto key = [cell](int x, int y, int z) {
        return (std::int64_t(x) * 73856093) ^ (std::int64_t(y) * 19349663) ^ (std::int64_t(z) * 83492791);
    };
    std::unordered_map<std::int64_t, std::vector<int>> grid;
    for (int v = 0; v < s.vertexCount; ++v) {
        const Vector3D& p = bind[std::size_t(v)];
        const int cx = int(std::floor(p.x / cell)), cy = int(std::floor(p.y / cell)), cz = int(std::floor(p.z / cell));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find(key(cx + dx, cy + dy, cz + dz));
                    if (it == grid.end()) continue;
                    for (int u : it->second)
                        if ((bind[std::size_t(u)] - p).Length() <= kWeldDistance)
                            parent[std::size_t(Find(parent, v))] = Find(parent, u);
                }
        grid[key(cx, cy, cz)].push_back(v);
    }
    s.weld.resize(bind.size());
    std::set<std::array<int, 3>> laid;
    for (int v = 0; v < s.vertexCount; ++v) s.weld[std::size_t(v)] = Find(parent, v);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Primitive& p = *pieces[k].primitive;
        const int base = int(s.first[k]);
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const std::array<int, 3> f = {base + int(p.indices[t]), base + int(p.indices[t + 1]),
                                          base + int(p.indices[t + 2])};
            const int a = s.weld[std::size_t(f[0])], b = s.weld[std::size_t(f[1])], c = s.weld[std::size_t(f[2])];
            if (a == b || b == c || a == c) continue;  // collapsed by the weld: no face of the surface
            // A face laid on another one vertex for vertex (the bare legs' skin over her calves) is that face.
            std::array<int, 3> corners = {a, b, c};
            std::sort(corners.begin(), corners.end());
            if (!laid.insert(corners).second) continue;
            const int face = int(s.faces.size());
            s.faces.push_back(f);
            s.fromFace.push_back(faceSkin.empty() ? 0 : faceSkin[k]);
            for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
                s.edges[{std::min(u, v), std::max(u, v)}].push_back(face);
        }
    }
    for (const auto& [edge, faces] : s.edges)
        if (faces.size() == 2) s.neighbours.push_back({{faces[0], faces[1]}, edge.first});
    return s;
}

inline Vector3D FaceNormal(const Vector3D& a, const Vector3D& b, const Vector3D& c) { return (b - a).Cross(c - a); }

inline float AngleDegrees(const Vector3D& u, const Vector3D& v) {
    const float lu = u.Length(), lv = v.Length();
    if (lu <= 0.0f || lv <= 0.0f) return 0.0f;
    const float c = std::clamp(u.Dot(v) / (lu * lv), -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265f;
}

// The neighbouring faces of a surface, its vertices at `at`, whose normals stand more than kFoldLimitDegrees
// apart: a vertex of their edge and the angle. Faces without an area have no normal and are passed over.
inline std::vector<std::pair<int, float>> Folds(const Surface& s, const std::vector<Vector3D>& at) {
    static const float limit = std::cos(kFoldLimitDegrees * 3.14159265f / 180.0f);
    std::vector<Vector3D> normals(s.faces.size());
    for (std::size_t f = 0; f < s.faces.size(); ++f) {
        const auto& v = s.faces[f];
        const Vector3D n = FaceNormal(at[std::size_t(v[0])], at[std::size_t(v[1])], at[std::size_t(v[2])]);
        const float l = n.Length();
        normals[f] = l > 1e-12f ? n / l : Vector3D();
    }
    std::vector<std::pair<int, float>> folds;
    for (const auto& [two, vertex] : s.neighbours) {
        const Vector3D& a = normals[std::size_t(two[0])];
        const Vector3D& b = normals[std::size_t(two[1])];
        if (a == Vector3D() || b == Vector3D() || a.Dot(b) >= limit) continue;
        folds.emplace_back(vertex, AngleDegrees(a, b));
    }
    return folds;
}

// The edges of a surface, its vertices at `at`, drawn out to more than kStretchLimit times their length at `rest`
// (the bind pose) and longer by more than kStretchSlack: a vertex of each such edge and its two lengths. Cloth
// gives at her joints as her skin does, and a short edge in a crease the cloth spans (under her arm) opens by a
// few centimetres as the crease does; a patch of it that follows a bone it was never cut over (the top edge of a
// strapless top up a raised arm) is drawn out into a spike many times its length, whose faces need not fold.
constexpr float kStretchLimit = 4.0f;
constexpr float kStretchSlack = 5.0f * kUnitsPerCm;
struct Stretch {
    int vertex = 0;
    float before = 0.0f, now = 0.0f;
    float Times() const { return now / before; }
};
inline std::vector<Stretch> Stretches(const Surface& s, const std::vector<Vector3D>& rest,
                                      const std::vector<Vector3D>& at) {
    std::vector<Stretch> stretched;
    for (const auto& [edge, faces] : s.edges) {
        const float before = (rest[std::size_t(edge.second)] - rest[std::size_t(edge.first)]).Length();
        const float now = (at[std::size_t(edge.second)] - at[std::size_t(edge.first)]).Length();
        if (now > kStretchLimit * before && now - before > kStretchSlack) stretched.push_back({edge.first, before, now});
    }
    return stretched;
}

// How a surface closes: a vertex of each edge on one face only (an open border) and of each on three faces or
// more, and its shells (faces joined through shared edges): the first face of each, and whether any of its faces
// is of her body's skin rather than her face's.
struct Closure {
    std::vector<int> open, crowded;
    std::vector<std::pair<int, bool>> shells;
};
inline Closure ClosureOf(const Surface& s) {
    Closure c;
    for (const auto& [edge, faces] : s.edges)
        if (faces.size() != 2) (faces.size() == 1 ? c.open : c.crowded).push_back(edge.first);
    std::vector<int> parent(s.faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& [edge, faces] : s.edges)
        for (std::size_t i = 1; i < faces.size(); ++i) parent[std::size_t(Find(parent, faces[i]))] = Find(parent, faces[0]);
    std::map<int, std::size_t> shellOf;
    for (int f = 0; f < int(s.faces.size()); ++f) {
        const auto [it, fresh] = shellOf.try_emplace(Find(parent, f), c.shells.size());
        if (fresh) c.shells.emplace_back(f, false);
        c.shells[it->second].second |= !s.fromFace[std::size_t(f)];
    }
    return c;
}

// Where a vertex is, for a message: the bind position and the bone that carries it most.
struct Namer {
    const Korvo::Engine::ModelResource* model;
    std::string operator()(const Surface& s, int v) const {
        const auto [k, i] = s.Locate(v);
        const Piece& p = s.pieces[k];
        return p.material->name + " " + Cm(p.primitive->positions[i]) + " on " + Bone(s, v);
    }
    // The bone that carries the vertex most.
    std::string Bone(const Surface& s, int v) const {
        const auto [k, i] = s.Locate(v);
        const Weights w = WeightsOf(*s.pieces[k].object, *s.pieces[k].primitive, i);
        return w.empty() ? "?" : model->Nodes()[std::size_t(w.front().first)].name;
    }
};

inline std::string Fixed(float value, int digits) {
    std::ostringstream s;
    s.precision(digits);
    s << std::fixed << value;
    return s.str();
}

// Faults by motion: the frames with any, the worst of them and the bone it was on.
struct MotionFaults {
    int frames = 0;
    float worst = 0.0f;
    std::string bone;
};
inline void ByMotion(std::map<std::string, MotionFaults>& byMotion, const std::string& when, float worst,
              const std::string& bone) {
    MotionFaults& faults = byMotion[when.substr(0, when.find(' '))];
    ++faults.frames;
    if (worst > faults.worst) faults.worst = worst, faults.bone = bone;
}
inline std::string Summary(const std::map<std::string, MotionFaults>& byMotion) {
    std::string s;
    for (const auto& [motion, faults] : byMotion)
        s += "\n    " + motion + ": " + std::to_string(faults.frames) + " frames, worst " + Fixed(faults.worst, 0) + " on " +
             faults.bone;
    return s;
}

// A motion she plays: its name and its length in frames.
struct PlayedMotion {
    std::string name;
    float length = 0.0f;
};

// The vertices of a surface at a pose: the posed positions, or the bind positions for her rest pose.
inline std::vector<Vector3D> Positions(const std::vector<PosedPrimitive>& posed, const Surface& s, bool bind) {
    std::map<const Primitive*, const PosedPrimitive*> shown;
    for (const PosedPrimitive& p : posed) shown[p.primitive] = &p;
    std::vector<Vector3D> out;
    out.reserve(std::size_t(s.vertexCount));
    for (const Piece& piece : s.pieces) {
        const auto it = shown.find(piece.primitive);
        const auto& from = bind || it == shown.end() ? piece.primitive->positions : it->second->positions;
        out.insert(out.end(), from.begin(), from.end());
    }
    return out;
}

// A garment's cloth at a pose, in cells of a grid for the crossings of short segments (each segment looks only
// into the cells it passes through).
class Cloth {
public:
    Cloth(const Surface& surface, const std::vector<Vector3D>& at) : surface_(surface), at_(at) {
        for (int f = 0; f < int(surface.faces.size()); ++f) {
            const auto& v = surface.faces[std::size_t(f)];
            Vector3D lo = at[std::size_t(v[0])], hi = lo;
            for (int c : v) {
                const Vector3D& p = at[std::size_t(c)];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            ForCells(lo, hi, [&](std::int64_t cell) { cells_[cell].push_back(f); });
        }
        seen_.assign(surface.faces.size(), 0);
        if (!at.empty()) lo_ = hi_ = at.front();
        for (const Vector3D& p : at) {
            lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
            hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)};
        }
    }

    // The crossings of the cloth on the way from `from` (inside her) to `to`: when the first of them leaves the
    // cloth (from its back to its front: `from` lies within what the cloth covers) and so does the last, how far
    // `to` stands out of the cloth's surface at the last; else 0 (the way never leaves the cloth, or runs
    // into it from outside: skin of a limb beside or across the garment, not under it). The way runs on `reach`
    // past `to`, and a vertex of the cloth within `reach` of `to` covers it: cloth laid on the skin itself (the
    // tights, the shoes' feet) crosses the way at `to` or a hair beyond.
    float OutsideBy(const Vector3D& from, const Vector3D& to, float reach = 0.0f) {
        const Vector3D lo = Vector3D{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)} -
                            Vector3D{reach, reach, reach};
        const Vector3D hi = Vector3D{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)} +
                            Vector3D{reach, reach, reach};
        if (hi.x < lo_.x || hi.y < lo_.y || hi.z < lo_.z || lo.x > hi_.x || lo.y > hi_.y || lo.z > hi_.z) return 0.0f;
        ++stamp_;
        float first = 2.0f, last = -1.0f;
        bool firstLeaves = false;
        float out = 0.0f;
        const Vector3D d = to - from;
        const float length = d.Length(), end = length > 0.0f ? 1.0f + reach / length : 1.0f;
        AlongCells(from, from + d * end, [&](std::int64_t cell) {
            const auto it = cells_.find(cell);
            if (it == cells_.end()) return;
            for (int f : it->second) {
                if (seen_[std::size_t(f)] == stamp_) continue;
                seen_[std::size_t(f)] = stamp_;
                const auto& v = surface_.faces[std::size_t(f)];
                const Vector3D& a = at_[std::size_t(v[0])];
                const Vector3D e1 = at_[std::size_t(v[1])] - a, e2 = at_[std::size_t(v[2])] - a;
                // Moeller-Trumbore, the segment's share t in [0, 1].
                const Vector3D p = d.Cross(e2);
                const float det = e1.Dot(p);
                if (std::fabs(det) < 1e-12f) continue;
                const Vector3D q = from - a;
                const float u = q.Dot(p) / det;
                if (u < 0.0f || u > 1.0f) continue;
                const Vector3D r = q.Cross(e1);
                const float w = d.Dot(r) / det;
                if (w < 0.0f || u + w > 1.0f) continue;
                const float t = e2.Dot(r) / det;
                if (t < 0.0f || t > end) continue;
                const Vector3D n = e1.Cross(e2);
                const bool leaves = d.Dot(n) > 0.0f;
                if (t < first) first = t, firstLeaves = leaves;
                if (t < last) continue;
                last = t;
                out = leaves ? (to - (from + d * t)).Dot(n) / n.Length() : 0.0f;
            }
        });
        if (!firstLeaves || out <= 0.0f || reach <= 0.0f) return firstLeaves ? out : 0.0f;
        // Cloth laid on the skin vertex itself (a copy of the skin, as the tights' and the shoes' feet are) covers
        // it, wherever the way slipped between its faces.
        bool laidOn = false;
        ForCells(to - Vector3D{reach, reach, reach}, to + Vector3D{reach, reach, reach}, [&](std::int64_t cell) {
            const auto it = cells_.find(cell);
            if (it == cells_.end()) return;
            for (int f : it->second)
                for (int c : surface_.faces[std::size_t(f)]) laidOn = laidOn || (at_[std::size_t(c)] - to).Length() <= reach;
        });
        return laidOn ? 0.0f : out;
    }

private:
    static constexpr float kCell = 4.0f * kUnitsPerCm;
    static std::int64_t Key(int x, int y, int z) {
        return (std::int64_t(x) << 42) ^ (std::int64_t(y & 0x1fffff) << 21) ^ std::int64_t(z & 0x1fffff);
    }
    // Every cell a box overlaps.
    template <typename Visit>
    static void ForCells(const Vector3D& lo, const Vector3D& hi, Visit visit) {
        const int x0 = int(std::floor(lo.x / kCell)), x1 = int(std::floor(hi.x / kCell));
        const int y0 = int(std::floor(lo.y / kCell)), y1 = int(std::floor(hi.y / kCell));
        const int z0 = int(std::floor(lo.z / kCell)), z1 = int(std::floor(hi.z / kCell));
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) visit(Key(x, y, z));
    }
    // The cells a segment passes through, from `a` on (a face it crosses overlaps the cell of the crossing).
    template <typename Visit>
    static void AlongCells(const Vector3D& a, const Vector3D& b, Visit visit) {
        const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
        int cell[3], last[3], step[3];
        float next[3], delta[3];
        int left = 1;
        for (int k = 0; k < 3; ++k) {
            cell[k] = int(std::floor(from[k] / kCell));
            last[k] = int(std::floor(to[k] / kCell));
            left += std::abs(last[k] - cell[k]);
            const float d = to[k] - from[k];
            step[k] = d > 0.0f ? 1 : d < 0.0f ? -1 : 0;
            next[k] = step[k] == 0 ? 2.0f : ((float(cell[k]) + (step[k] > 0 ? 1.0f : 0.0f)) * kCell - from[k]) / d;
            delta[k] = step[k] == 0 ? 2.0f : kCell / std::fabs(d);
        }
        for (; left > 0; --left) {
            visit(Key(cell[0], cell[1], cell[2]));
            const int k = next[0] <= next[1] && next[0] <= next[2] ? 0 : next[1] <= next[2] ? 1 : 2;
            if (next[k] > 1.0f) break;
            cell[k] += step[k];
            next[k] += delta[k];
        }
    }

    const Surface& surface_;
    const std::vector<Vector3D>& at_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
    std::vector<int> seen_;
    int stamp_ = 0;
    Vector3D lo_, hi_;  // the cloth's bounds
};

// The point nearest to `p` on the segment from a to b.
inline Vector3D NearestOnSegment(const Vector3D& p, const Vector3D& a, const Vector3D& b) {
    const Vector3D ab = b - a;
    const float l = ab.Dot(ab);
    const float t = l > 0.0f ? std::clamp((p - a).Dot(ab) / l, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace heroine_surface
}  // namespace Tavimora::Testing
