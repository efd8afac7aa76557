// Her skin measured on the geometry the engine poses for drawing: the skin pieces she shows in an outfit weld
// into one closed shell whose coincident vertices move alike, no two neighbouring faces of it fold onto each other
// in any frame of the motions she plays, and no skin vertex stands out through a garment worn over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "heroine/app_model_fixture.h"
#include "heroine/demo/demo_units.h"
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

// The outfits measured: each top with the hot pants, each skirt with the T-shirt (and the tank top over the
// swinging skirt).
struct Outfit {
    const char* name;
    std::vector<std::string> keys;
};
const std::vector<Outfit>& Outfits() {
    static const std::vector<Outfit> outfits = {
        {"tank top", {"in_tank", "bo_pantshot"}},     {"camisole", {"in_tops07", "bo_pantshot"}},
        {"tube top", {"in_tops13", "bo_pantshot"}},   {"striped top", {"in_tops04", "bo_pantshot"}},
        {"T-shirt", {"in_tshirt", "bo_pantshot"}},    {"skirt", {"in_tshirt", "bo_skirt"}},
        {"flared skirt", {"in_tank", "bo_flare"}},
    };
    return outfits;
}

// Her skin's materials: the base body's, the limbs' pieces (hip, hands, leg sections leg1..leg4), the bare legs,
// and the skin-coloured pieces garments carry ("*_body", "*_hip").
bool IsSkinMaterial(const std::string& m) {
    if (m == "body_skin" || m == "body_hip" || m == "hand" || m == "leg_skin") return true;
    if (m.size() == 4 && m.rfind("leg", 0) == 0 && m[3] >= '0' && m[3] <= '9') return true;
    auto endsWith = [&m](const std::string& end) {
        return m.size() > end.size() && m.compare(m.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith("_body") || endsWith("_hip");
}
// The face's skin: the neck may run on into it. Her ears, eyes, mouth and the lines on her face are closed
// solids of their own laid on the head and are left out.
bool IsFaceSkin(const std::string& object, const std::string& material) {
    return object == "head" && material == "head_normal";
}

std::string Cm(const Vector3D& p) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "(" << p.x / kUnitsPerCm << ", " << p.y / kUnitsPerCm << ", " << p.z / kUnitsPerCm << ") cm";
    return s.str();
}

// One vertex's skin weights as (model node, weight), strongest first, the weights summing to one.
using Weights = std::vector<std::pair<int, float>>;
Weights WeightsOf(const Object& object, const Primitive& p, std::size_t i) {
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
bool SameWeights(Weights a, Weights b) {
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

int Find(std::vector<int>& parent, int v) {
    while (parent[std::size_t(v)] != v) v = parent[std::size_t(v)] = parent[std::size_t(parent[std::size_t(v)])];
    return v;
}

Surface Weld(const std::vector<Piece>& pieces, const std::vector<char>& faceSkin = {}) {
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
    for (int v = 0; v < s.vertexCount; ++v) s.weld[std::size_t(v)] = Find(parent, v);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Primitive& p = *pieces[k].primitive;
        const int base = int(s.first[k]);
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const std::array<int, 3> f = {base + int(p.indices[t]), base + int(p.indices[t + 1]),
                                          base + int(p.indices[t + 2])};
            const int a = s.weld[std::size_t(f[0])], b = s.weld[std::size_t(f[1])], c = s.weld[std::size_t(f[2])];
            if (a == b || b == c || a == c) continue;  // collapsed by the weld: no face of the surface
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

Vector3D FaceNormal(const Vector3D& a, const Vector3D& b, const Vector3D& c) { return (b - a).Cross(c - a); }

float AngleDegrees(const Vector3D& u, const Vector3D& v) {
    const float lu = u.Length(), lv = v.Length();
    if (lu <= 0.0f || lv <= 0.0f) return 0.0f;
    const float c = std::clamp(u.Dot(v) / (lu * lv), -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265f;
}

// The neighbouring faces of a surface, its vertices at `at`, whose normals stand more than kFoldLimitDegrees
// apart: a vertex of their edge and the angle. Faces without an area have no normal and are passed over.
std::vector<std::pair<int, float>> Folds(const Surface& s, const std::vector<Vector3D>& at) {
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

// How a surface closes: a vertex of each edge on one face only (an open border) and of each on three faces or
// more, and its shells (faces joined through shared edges): the first face of each, and whether any of its faces
// is of her body's skin rather than her face's.
struct Closure {
    std::vector<int> open, crowded;
    std::vector<std::pair<int, bool>> shells;
};
Closure ClosureOf(const Surface& s) {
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

std::string Fixed(float value, int digits) {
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
void ByMotion(std::map<std::string, MotionFaults>& byMotion, const std::string& when, float worst,
              const std::string& bone) {
    MotionFaults& faults = byMotion[when.substr(0, when.find(' '))];
    ++faults.frames;
    if (worst > faults.worst) faults.worst = worst, faults.bone = bone;
}
std::string Summary(const std::map<std::string, MotionFaults>& byMotion) {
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

// Her skin and what she wears, measured over the rest pose and every frame of every motion she plays.
class HeroineSurface : public HeroineFixture {
protected:
    void SetUp() override {
        HeroineFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every motion the demo plays on her: the story's (the talk, the nod, the result screen's wave) and the
        // shooting mode's (the takes' and the free mode's poses, the ready, level-up, finish, down and break).
        std::vector<std::string> files;
        for (const char* folder : {"media/3d/motion", "media/3d/fps/motion"})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().extension() == ".anm") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) ASSERT_EQ(model_->LoadMotion(file), 0) << file;
        for (const auto& motion : Resource()->Motions()) {
            if (!motion) continue;
            // The seat's own motion moves no bone of hers.
            const bool hers = std::any_of(motion->channels.begin(), motion->channels.end(), [this](const auto& c) {
                return Resource()->FindNode(c.node) >= 0;
            });
            if (hers) motions_.push_back({motion->name, motion->length});
        }
        ASSERT_GE(motions_.size(), 18u);
        // The motions the game's script library plays with the swinging skirts still.
        app_->AddPhysxOffMotion("break_sip");
    }

    void Dress(const Outfit& outfit) {
        for (const Outfit& other : Outfits())
            for (const std::string& key : other.keys) TakeOff(key);
        for (const std::string& key : outfit.keys) Put(key);
        heroine_->Remake();
        Rest();
    }
    // What she shows, posed as she was last (the pieces shown and their bind geometry are what count here).
    std::vector<PosedPrimitive> Rest() {
        Instance()->Animate(1);
        return Instance()->Pose(false);
    }
    // The motion at a frame, the swinging chains (the skirts', the bust's) settled in that pose as the game
    // settles them when a pose begins.
    std::vector<PosedPrimitive> At(const PlayedMotion& motion, float frame) {
        Korvo::Engine::SceneModel* scene = Instance();
        const int still = app_->IsPhysxOffMotion(motion.name);
        heroine_->SetBottomsPhysics(still);
        const int handle = scene->FindMotion(motion.name.c_str());
        scene->SetMotionBlend(0.0f);
        scene->PlayMotion(handle);
        scene->SetMotionOffset(frame);
        scene->Animate(1);
        if (!still) model_->SettlePhysics(1);
        return scene->Pose(false);
    }

    // The skin she shows in the posed list, with which of it is the face's.
    static std::vector<Piece> SkinOf(const std::vector<PosedPrimitive>& posed, std::vector<char>& face) {
        std::vector<Piece> pieces;
        face.clear();
        for (const PosedPrimitive& p : posed) {
            if (!p.material || p.primitive->indices.empty()) continue;
            const bool faceSkin = IsFaceSkin(p.object->name, p.material->name);
            if (!faceSkin && !IsSkinMaterial(p.material->name)) continue;
            pieces.push_back({p.object, p.primitive, p.material});
            face.push_back(faceSkin ? 1 : 0);
        }
        return pieces;
    }
    // The cloth of a garment she shows in the posed list: what of the costume's file is not skin (its inner
    // side, "*_back", faces the other way).
    static std::vector<Piece> ClothOf(const std::vector<PosedPrimitive>& posed, const std::string& key) {
        std::vector<Piece> pieces;
        for (const PosedPrimitive& p : posed) {
            if (!p.material || p.object->file.substr(0, p.object->file.find('.')) != key) continue;
            if (IsSkinMaterial(p.material->name) || p.material->name.find("back") != std::string::npos) continue;
            pieces.push_back({p.object, p.primitive, p.material});
        }
        return pieces;
    }

    std::vector<PlayedMotion> motions_;
};

TEST_F(HeroineSurface, SkinPiecesWeldIntoOneClosedShellThatMovesAsOne) {
    // Every edge of the welded skin lies between two faces (no border left open, no third face on it), her
    // body is one shell (the face's skin may be a closed shell of its own), and vertices that weld carry the same
    // joints and weights, or the seam opens when she moves.
    const Namer name{Resource()};
    for (const Outfit& outfit : Outfits()) {
        SCOPED_TRACE(outfit.name);
        Dress(outfit);
        const std::vector<PosedPrimitive> posed = Rest();
        std::vector<char> face;
        const Surface s = Weld(SkinOf(posed, face), face);
        ASSERT_FALSE(s.faces.empty());

        const Closure closure = ClosureOf(s);
        auto places = [&](const std::vector<int>& vertices) {
            std::string where;
            for (int v : vertices) {
                const std::string place = "\n    " + name(s, v);
                if (where.find(place) == std::string::npos) where += place;
                if (std::count(where.begin(), where.end(), '\n') == 3) break;
            }
            return where;
        };
        EXPECT_EQ(closure.open.size(), 0u) << "edges on one face only (an open border), first at:" << places(closure.open);
        EXPECT_EQ(closure.crowded.size(), 0u) << "edges on three faces or more, first at:" << places(closure.crowded);
        std::vector<int> body;
        for (const auto& [first, bodySkin] : closure.shells)
            if (bodySkin) body.push_back(s.faces[std::size_t(first)][0]);
        EXPECT_EQ(body.size(), 1u) << "her body's skin is in separate shells, among them those at:" << places(body);

        int differ = 0;
        std::string firstDiffer;
        std::map<int, int> firstOfWeld;
        for (int v = 0; v < s.vertexCount; ++v) {
            auto [it, fresh] = firstOfWeld.try_emplace(s.weld[std::size_t(v)], v);
            if (fresh) continue;
            const auto [ka, ia] = s.Locate(it->second);
            const auto [kb, ib] = s.Locate(v);
            const Piece& a = s.pieces[ka];
            const Piece& b = s.pieces[kb];
            if (SameWeights(WeightsOf(*a.object, *a.primitive, ia), WeightsOf(*b.object, *b.primitive, ib))) continue;
            if (differ++ < 3) firstDiffer += "\n    " + name(s, it->second) + " / " + b.material->name;
        }
        EXPECT_EQ(differ, 0) << "welded vertices with other joints or weights, first at:" << firstDiffer;
    }
}


// The vertices of a surface at a pose: the posed positions, or the bind positions for her rest pose.
std::vector<Vector3D> Positions(const std::vector<PosedPrimitive>& posed, const Surface& s, bool bind) {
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

TEST_F(HeroineSurface, NoTwoNeighbouringFacesFoldOntoEachOtherInAnyFrame) {
    // In her rest pose and in every frame of every motion: where two faces of her skin share an edge, their
    // normals stand at most kFoldLimitDegrees apart. A slit behind a bent knee, a shelf at the shoulder or a flap
    // that juts out folds a face back onto its neighbour.
    const Namer name{Resource()};
    std::vector<std::vector<Piece>> measured;
    for (const Outfit& outfit : Outfits()) {
        SCOPED_TRACE(outfit.name);
        Dress(outfit);
        std::vector<PosedPrimitive> posed = Rest();
        std::vector<char> face;
        const Surface s = Weld(SkinOf(posed, face), face);
        // Her skin moves by her bones alone: an outfit that shows the same pieces of it folds as that one did.
        if (std::find(measured.begin(), measured.end(), s.pieces) != measured.end()) continue;
        measured.push_back(s.pieces);

        int folds = 0;
        float worst = 0.0f;
        std::string worstWhere;
        std::map<std::string, MotionFaults> byMotion;
        auto measure = [&](const std::vector<Vector3D>& at, const std::string& when) {
            const std::vector<std::pair<int, float>> here = Folds(s, at);
            if (here.empty()) return;
            const auto most = *std::max_element(here.begin(), here.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
            if (most.second > worst) worst = most.second, worstWhere = when + " at " + name(s, most.first);
            folds += int(here.size());
            ByMotion(byMotion, when, most.second, name.Bone(s, most.first));
        };
        measure(Positions(posed, s, true), "rest");
        for (const PlayedMotion& motion : motions_) {
            for (int frame = 0; float(frame) <= motion.length; ++frame) {
                posed = At(motion, float(frame));
                measure(Positions(posed, s, false), motion.name + " frame " + std::to_string(frame));
            }
        }
        EXPECT_EQ(folds, 0) << folds << " folds past " << kFoldLimitDegrees << " degrees, the worst "
                            << Fixed(worst, 1) << " in " << worstWhere << "; by motion (degrees):" << Summary(byMotion);
    }
}

// A garment's cloth at a pose, in cells of a grid for the crossings of short segments.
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
    // into it from outside: skin of a limb beside or across the garment, not under it).
    float OutsideBy(const Vector3D& from, const Vector3D& to) {
        const Vector3D lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
        const Vector3D hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
        if (hi.x < lo_.x || hi.y < lo_.y || hi.z < lo_.z || lo.x > hi_.x || lo.y > hi_.y || lo.z > hi_.z) return 0.0f;
        ++stamp_;
        float first = 2.0f, last = -1.0f;
        bool firstLeaves = false;
        float out = 0.0f;
        const Vector3D d = to - from;
        ForCells(lo, hi, [&](std::int64_t cell) {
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
                if (t < 0.0f || t > 1.0f) continue;
                const Vector3D n = e1.Cross(e2);
                const bool leaves = d.Dot(n) > 0.0f;
                if (t < first) first = t, firstLeaves = leaves;
                if (t < last) continue;
                last = t;
                out = leaves ? (to - (from + d * t)).Dot(n) / n.Length() : 0.0f;
            }
        });
        return firstLeaves ? out : 0.0f;
    }

private:
    static constexpr float kCell = 8.0f * kUnitsPerCm;
    template <typename Visit>
    static void ForCells(const Vector3D& lo, const Vector3D& hi, Visit visit) {
        const int x0 = int(std::floor(lo.x / kCell)), x1 = int(std::floor(hi.x / kCell));
        const int y0 = int(std::floor(lo.y / kCell)), y1 = int(std::floor(hi.y / kCell));
        const int z0 = int(std::floor(lo.z / kCell)), z1 = int(std::floor(hi.z / kCell));
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z)
                    visit((std::int64_t(x) << 42) ^ (std::int64_t(y & 0x1fffff) << 21) ^ std::int64_t(z & 0x1fffff));
    }

    const Surface& surface_;
    const std::vector<Vector3D>& at_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
    std::vector<int> seen_;
    int stamp_ = 0;
    Vector3D lo_, hi_;  // the cloth's bounds
};

// The point nearest to `p` on the segment from a to b.
Vector3D NearestOnSegment(const Vector3D& p, const Vector3D& a, const Vector3D& b) {
    const Vector3D ab = b - a;
    const float l = ab.Dot(ab);
    const float t = l > 0.0f ? std::clamp((p - a).Dot(ab) / l, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

TEST_F(HeroineSurface, NoSkinStandsOutThroughTheClothWornOverIt) {
    // From inside her (the nearest point of the bone that carries a skin vertex most, on its way to the next
    // bone) to the vertex: where the way last crosses a garment's cloth leaving it, the vertex lies outside the
    // cloth, and by more than kThroughTolerance is skin showing through it. Skin the cloth leaves bare (the neck
    // above a collar, the arms out of the sleeves, the legs below a hem) is never crossed on its way out.
    const Namer name{Resource()};
    const std::vector<Korvo::Engine::Node>& nodes = Resource()->Nodes();
    std::vector<std::vector<int>> children(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].parent >= 0) children[std::size_t(nodes[n].parent)].push_back(int(n));
    for (const Outfit& outfit : Outfits()) {
        SCOPED_TRACE(outfit.name);
        Dress(outfit);
        std::vector<PosedPrimitive> posed = Rest();
        std::vector<char> face;
        const Surface skin = Weld(SkinOf(posed, face), face);
        // Her bones: the nodes her skin is weighted to; each vertex's way starts on the strongest one's.
        std::vector<char> bone(nodes.size(), 0);
        std::vector<int> carrier(std::size_t(skin.vertexCount));
        for (int v = 0; v < skin.vertexCount; ++v) {
            const auto [k, i] = skin.Locate(v);
            const Weights w = WeightsOf(*skin.pieces[k].object, *skin.pieces[k].primitive, i);
            carrier[std::size_t(v)] = w.empty() ? 0 : w.front().first;
            for (const auto& e : w) bone[std::size_t(e.first)] = 1;
        }
        // One vertex of each welded place.
        std::vector<int> distinct;
        std::vector<char> seen(std::size_t(skin.vertexCount), 0);
        for (int v = 0; v < skin.vertexCount; ++v)
            if (!seen[std::size_t(skin.weld[std::size_t(v)])]++) distinct.push_back(v);
        // The bones' places in the bind pose, from the skin's own bind matrices.
        std::vector<Vector3D> bindJoint(nodes.size());
        for (const Piece& piece : skin.pieces) {
            const Object& object = *piece.object;
            for (std::size_t j = 0; j < object.joints.size(); ++j) {
                const Korvo::Matrix4x4 m = object.inverseBind[j].Inverse();
                bindJoint[std::size_t(object.joints[j])] = {m.m[3][0], m.m[3][1], m.m[3][2]};
            }
        }
        // Each garment's cloth, welded again when the pieces shown change (a swinging skirt's still twin).
        std::vector<std::pair<std::string, Surface>> garments;
        for (const std::string& key : outfit.keys) {
            garments.emplace_back(key, Weld(ClothOf(posed, key)));
            ASSERT_FALSE(garments.back().second.faces.empty()) << key;
        }

        int through = 0;
        float worst = 0.0f;
        std::string worstWhere;
        std::map<std::string, MotionFaults> byMotion;
        auto measure = [&](const std::vector<PosedPrimitive>& now, bool bind, const std::string& when) {
            const std::vector<Vector3D> at = Positions(now, skin, bind);
            std::vector<Vector3D> joint = bindJoint;
            for (std::size_t n = 0; n < nodes.size() && !bind; ++n) {
                const Korvo::Matrix4x4 m = Instance()->NodeMatrix(int(n));
                joint[n] = {m.m[3][0], m.m[3][1], m.m[3][2]};
            }
            std::vector<Vector3D> inside(std::size_t(skin.vertexCount));
            for (int v : distinct) {
                const Vector3D& p = at[std::size_t(v)];
                const int carried = carrier[std::size_t(v)];
                Vector3D& from = inside[std::size_t(v)];
                from = joint[std::size_t(carried)];
                float nearest = (p - from).Length();
                for (int child : children[std::size_t(carried)]) {
                    if (!bone[std::size_t(child)]) continue;
                    const Vector3D q = NearestOnSegment(p, joint[std::size_t(carried)], joint[std::size_t(child)]);
                    if ((p - q).Length() < nearest) nearest = (p - q).Length(), from = q;
                }
            }
            int here = 0;
            float worstHere = 0.0f;
            int worstVertex = 0;
            for (auto& [key, surface] : garments) {
                if (std::vector<Piece> shown = ClothOf(now, key); shown != surface.pieces) surface = Weld(shown);
                const std::vector<Vector3D> clothAt = Positions(now, surface, bind);
                Cloth cloth(surface, clothAt);
                for (int v : distinct) {
                    const Vector3D& p = at[std::size_t(v)];
                    const float out = cloth.OutsideBy(inside[std::size_t(v)], p);
                    if (out <= kThroughTolerance) continue;
                    ++here;
                    if (out > worstHere) worstHere = out, worstVertex = v;
                    if (out > worst) {
                        worst = out;
                        worstWhere = key + " in " + when + " at " + name(skin, v);
                    }
                }
            }
            through += here;
            if (here) ByMotion(byMotion, when, worstHere / kUnitsPerCm * 10.0f, name.Bone(skin, worstVertex));
        };
        measure(posed, true, "rest");
        for (const PlayedMotion& motion : motions_) {
            for (int frame = 0; float(frame) <= motion.length; ++frame) {
                posed = At(motion, float(frame));
                measure(posed, false, motion.name + " frame " + std::to_string(frame));
            }
        }
        EXPECT_EQ(through, 0) << through << " skin vertices more than " << Fixed(kThroughTolerance / kUnitsPerCm * 10.0f, 0)
                              << " mm out through the cloth, the worst " << Fixed(worst / kUnitsPerCm * 10.0f, 1)
                              << " mm out of " << worstWhere << "; by motion (mm):" << Summary(byMotion);
    }
}

TEST_F(HeroineSurface, SkirtsStayAboveTheFloorAndOutOfTheSeat) {
    // In every frame of every motion no vertex of a skirt lies below the floor (y = 0), and while she sits none
    // lies inside the studio's seat, each by more than kThroughTolerance. Her legs through the skirt's cloth are
    // measured with the rest of her skin above.
    Korvo::IModel* seatModel = app_->GetGraphics()->LoadModel("media/3d/fps/stage/studio_seat.mdl");
    ASSERT_NE(seatModel, nullptr);
    Vector3D seatLo{1e9f, 1e9f, 1e9f}, seatHi{-1e9f, -1e9f, -1e9f};
    for (const Korvo::Engine::File& file : Korvo::Engine::AsModelResource(seatModel)->Files())
        for (const auto& object : file.objects)
            for (const Primitive& p : object->primitives)
                for (const Vector3D& v : p.positions) {
                    seatLo = {std::min(seatLo.x, v.x), std::min(seatLo.y, v.y), std::min(seatLo.z, v.z)};
                    seatHi = {std::max(seatHi.x, v.x), std::max(seatHi.y, v.y), std::max(seatHi.z, v.z)};
                }
    seatModel->Release();
    ASSERT_LT(seatLo.y, seatHi.y);

    for (const Outfit& outfit : Outfits()) {
        const auto skirt = std::find_if(outfit.keys.begin(), outfit.keys.end(), [](const std::string& key) {
            return key == "bo_skirt" || key == "bo_flare";
        });
        if (skirt == outfit.keys.end()) continue;
        SCOPED_TRACE(outfit.name);
        Dress(outfit);
        int below = 0, inSeat = 0;
        float lowest = 0.0f, deepest = 0.0f;
        std::string lowestWhere, deepestWhere;
        for (const PlayedMotion& motion : motions_) {
            const bool seated = motion.name.find("_sit") != std::string::npos;
            for (int frame = 0; float(frame) <= motion.length; ++frame) {
                const std::vector<PosedPrimitive> posed = At(motion, float(frame));
                const std::string when = motion.name + " frame " + std::to_string(frame);
                for (const PosedPrimitive& p : posed) {
                    if (p.object->file.substr(0, p.object->file.find('.')) != *skirt) continue;
                    for (const Vector3D& v : p.positions) {
                        if (v.y < -kThroughTolerance) {
                            ++below;
                            if (v.y < lowest) lowest = v.y, lowestWhere = when + " at " + Cm(v);
                        }
                        if (!seated) continue;
                        const float depth = std::min({v.x - seatLo.x, seatHi.x - v.x, v.y - seatLo.y, seatHi.y - v.y,
                                                      v.z - seatLo.z, seatHi.z - v.z});
                        if (depth <= kThroughTolerance) continue;
                        ++inSeat;
                        if (depth > deepest) deepest = depth, deepestWhere = when + " at " + Cm(v);
                    }
                }
            }
        }
        EXPECT_EQ(below, 0) << below << " skirt vertices below the floor, the lowest " << Fixed(-lowest / kUnitsPerCm, 1)
                            << " cm under it in " << lowestWhere;
        EXPECT_EQ(inSeat, 0) << inSeat << " skirt vertices inside the seat, the deepest "
                             << Fixed(deepest / kUnitsPerCm, 1) << " cm in it in " << deepestWhere;
    }
}

// The measures on shapes whose answers are known: boxes whose faces turn outward as her skin's and her cloth's do.
Primitive Box(const Vector3D& lo, const Vector3D& hi, bool top = true) {
    Primitive p;
    p.positions = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                   {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    p.indices = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    if (top) p.indices.insert(p.indices.end(), {3, 7, 6, 3, 6, 2});
    return p;
}
// The box cut into two pieces, each with vertices of its own, the second moved by `gap`.
std::array<Primitive, 2> CutBox(float gap) {
    std::array<Primitive, 2> halves = {Box({0, 0, 0}, {10, 10, 10}), Box({0, 0, 0}, {10, 10, 10})};
    halves[0].indices.resize(18);
    halves[1].indices.erase(halves[1].indices.begin(), halves[1].indices.begin() + 18);
    for (Vector3D& v : halves[1].positions) v.x += gap;
    return halves;
}

TEST(HeroineSurfaceMeasures, WeldingFindsOpenBordersCrowdedEdgesAndShells) {
    const Primitive closed = Box({0, 0, 0}, {10, 10, 10}), lidless = Box({0, 0, 0}, {10, 10, 10}, false);
    const Primitive apart = Box({20, 0, 0}, {30, 10, 10}), onTop = Box({0, 10, 0}, {10, 20, 10});
    const std::array<Primitive, 2> cut = CutBox(0.0f), parted = CutBox(10 * kWeldDistance);
    const struct {
        const char* shape;
        std::vector<const Primitive*> pieces;
        std::size_t open, crowded, shells;
    } cases[] = {
        {"a closed box", {&closed}, 0, 0, 1},
        {"a box without its top", {&lidless}, 4, 0, 1},
        {"two boxes apart", {&closed, &apart}, 0, 0, 2},
        {"a box on another: the square between on both, its rim and diagonal", {&closed, &onTop}, 0, 5, 1},
        {"a box in two pieces that meet vertex to vertex", {&cut[0], &cut[1]}, 0, 0, 1},
        {"a box in two pieces that part by more than the weld", {&parted[0], &parted[1]}, 16, 0, 2},
    };
    for (const auto& c : cases) {
        std::vector<Piece> pieces;
        for (const Primitive* p : c.pieces) pieces.push_back({nullptr, p, nullptr});
        const Closure closure = ClosureOf(Weld(pieces));
        EXPECT_EQ(closure.open.size(), c.open) << c.shape;
        EXPECT_EQ(closure.crowded.size(), c.crowded) << c.shape;
        EXPECT_EQ(closure.shells.size(), c.shells) << c.shape;
    }
}

TEST(HeroineSurfaceMeasures, TheWayOutFromInsideFindsSkinThroughTheCloth) {
    // A box of cloth 100 units wide, closed or open at the top; each way starts at or beside its middle.
    const Primitive closed = Box({0, 0, 0}, {100, 100, 100}), open = Box({0, 0, 0}, {100, 100, 100}, false);
    const struct {
        const char* way;
        const Primitive* cloth;
        Vector3D from, to;
        float out;
    } cases[] = {
        {"to skin under the cloth", &closed, {50, 50, 50}, {50, 50, 90}, 0.0f},
        {"to skin 19 units out through a side", &closed, {50, 50, 50}, {50, 50, 119}, 19.0f},
        {"to skin out at a slant: measured square to the side", &closed, {50, 50, 50}, {80, 50, 130}, 30.0f},
        {"to skin out of the open top", &open, {50, 50, 50}, {50, 150, 50}, 0.0f},
        {"to skin out through a side beside the open top", &open, {50, 90, 50}, {150, 90, 50}, 50.0f},
        {"from outside into the cloth (a limb across it)", &closed, {50, 50, 150}, {50, 50, 90}, 0.0f},
        {"from outside through it and out", &closed, {50, 50, -50}, {50, 50, 150}, 0.0f},
    };
    for (const auto& c : cases) {
        const Surface surface = Weld({{nullptr, c.cloth, nullptr}});
        Cloth cloth(surface, c.cloth->positions);
        EXPECT_NEAR(cloth.OutsideBy(c.from, c.to), c.out, 1e-3f) << c.way;
    }
}

TEST(HeroineSurfaceMeasures, TwoFacesFoldOnlyPastTheLimit) {
    // Two triangles on the edge from (10, 0, 0) to (0, 10, 0), the second turned about it from lying flat beside
    // the first by the angle its normal then stands from the first's.
    const float half = std::sqrt(50.0f);
    for (const float degrees : {0.0f, 90.0f, 149.0f, 151.0f, 179.0f}) {
        const float turn = degrees * 3.14159265f / 180.0f;
        Primitive p;
        p.positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0},
                       Vector3D(5, 5, 0) + Vector3D(std::cos(turn) / std::sqrt(2.0f), std::cos(turn) / std::sqrt(2.0f),
                                                    std::sin(turn)) * half};
        p.indices = {0, 1, 2, 1, 3, 2};
        const std::vector<std::pair<int, float>> folds = Folds(Weld({{nullptr, &p, nullptr}}), p.positions);
        EXPECT_EQ(folds.size(), degrees > kFoldLimitDegrees ? 1u : 0u) << degrees;
        for (const auto& [vertex, angle] : folds) EXPECT_NEAR(angle, degrees, 0.1f);
    }
}

}  // namespace heroine_surface
}  // namespace Tavimora::Testing
