// Her skin and what she wears, measured on the geometry the engine poses for drawing, in every outfit of
// heroine_outfits.h over her rest pose and every frame of every motion she plays: the skin pieces she shows weld
// into one closed shell whose coincident vertices move alike, no two neighbouring faces of her skin or of a
// garment's cloth fold onto each other, no edge of a garment's cloth is drawn out far past its length, no skin
// vertex stands out through a garment worn over it, nothing she wears lies in the floor or the seat, her hair stays
// above the floor, lying down a skirt falls over her thighs toward the floor, and lying on her back a top's hem lies
// on her belly. Each group of outfits is a suite of its own, so that the groups run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "heroine/app_model_fixture.h"
#include "scene/heroine_outfits.h"
#include "scene/heroine_surface.h"
#include "scene/heroine_surface_open_faults.h"

namespace Tavimora::Testing {
namespace heroine_surface {

// Lying down, a skirt's hem lies on her (this near her skin) or on the floor (this near it).
constexpr float kHemReach = 4.0f * kUnitsPerCm;
// Lying on her back, a top's hem over her lies on her or on what she wears under it: no further off them than this.
constexpr float kTopHemReach = 2.0f * kUnitsPerCm;

// What one measure found in an outfit: the faults, the worst of them and where, and the worst by motion.
struct Finding {
    int count = 0;
    float worst = 0.0f;
    std::string where;
    std::map<std::string, MotionFaults> byMotion;

    // The faults of one frame: how many, the worst and where (named only when it is the worst so far).
    template <typename Where>
    void Frame(const std::string& when, int faults, float most, const std::string& bone, Where where) {
        if (faults == 0) return;
        count += faults;
        if (most > worst) worst = most, this->where = when + " at " + where();
        ByMotion(byMotion, when, most, bone);
    }
    std::string Report(const std::string& what, const std::string& unit) const {
        return std::to_string(count) + " " + what + ", the worst " + Fixed(worst, 1) + " " + unit + " in " + where +
               "; by motion (" + unit + "):" + Summary(byMotion);
    }
};

// What the measures found of one garment: of her skin through its cloth, of its cloth's folds and its stretched
// edges, of it in the floor or the seat, and (hair) in the floor, of its skirt's hem lying down, and of its top's
// hem lying on her back.
struct GarmentFindings {
    std::string key;
    Finding through, clothFolds, stretch, floor, seat, hair, lyingHem, topHem;
};
// What the measures found in one outfit: of her skin (its shell and its folds) and of each garment she wears.
// Skin and garments measured before in an outfit that shows the same skin are left out: they find the same.
struct OutfitFindings {
    std::vector<std::string> shell;  // open borders, crowded edges, shells, weights apart
    Finding skinFolds;
    std::vector<GarmentFindings> garments;
};

// A hash of geometry, to know skin or a garment shown as it was in an outfit measured before.
class GeometryHash {
public:
    template <typename T>
    void Add(const std::vector<T>& values) {
        Bytes(values.data(), values.size() * sizeof(T));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
        value = (value ^ size) * 1099511628211ull;
    }
    std::uint64_t value = 14695981039346656037ull;
};
void HashPiece(GeometryHash& hash, const Piece& piece) {
    hash.Add(piece.primitive->positions);
    hash.Add(piece.primitive->indices);
    hash.Add(piece.primitive->weights);
    std::vector<int> nodes;
    for (std::size_t j : piece.primitive->joints) nodes.push_back(piece.object->joints[j]);
    hash.Add(nodes);
}

// The open borders of a surface as loops of welded vertices.
std::vector<std::vector<int>> BorderLoops(const Surface& s) {
    std::map<int, std::vector<int>> next;
    for (const auto& [edge, faces] : s.edges)
        if (faces.size() == 1) next[edge.first].push_back(edge.second), next[edge.second].push_back(edge.first);
    std::vector<std::vector<int>> loops;
    std::set<int> seen;
    for (const auto& [start, unused] : next) {
        if (seen.count(start)) continue;
        std::vector<int> loop, stack = {start};
        seen.insert(start);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            loop.push_back(v);
            for (int w : next[v])
                if (seen.insert(w).second) stack.push_back(w);
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

// A garment worn in an outfit: its cloth welded whole (for the way out from inside her) and piece by piece (for
// its folds), and the hem of its skirt or of its top, if it has one.
struct Garment {
    std::string key;
    bool hair = false;
    std::vector<Piece> pieces;
    Surface cloth;
    std::vector<Surface> each;
    std::vector<std::pair<std::size_t, int>> hem;     // (piece, welded vertex) of a skirt's hem
    std::vector<std::pair<std::size_t, int>> topHem;  // (piece, welded vertex) of a top's hem

    // The cloth of the pieces shown; `hipY` is the height of her hips' joints in the bind pose. A skirt's hem is
    // a loop of a piece's open border round both her legs: its middle on her midline, below her hips' joints by
    // more than a hand's width (a top's hem round her waist is no skirt's). A top's hem is such a loop round her
    // waist (wider than her waist's half, where the end of a zip is no hem): wholly above her hips' joints and
    // below her ribs, with the piece's cloth going on up from it over her chest (the bottoms' waistband and a
    // belt end there).
    void Weave(std::vector<Piece> shown, float hipY) {
        pieces = std::move(shown);
        cloth = Weld(pieces);
        each.clear();
        hem.clear();
        topHem.clear();
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            each.push_back(Weld({pieces[k]}));
            const std::vector<Vector3D>& bindAt = pieces[k].primitive->positions;
            float highest = -1e9f;
            for (const Vector3D& p : bindAt) highest = std::max(highest, p.y);
            for (const std::vector<int>& loop : BorderLoops(each.back())) {
                Vector3D middle;
                float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
                for (int v : loop) {
                    const Vector3D& p = bindAt[std::size_t(v)];
                    middle = middle + p, top = std::max(top, p.y), bottom = std::min(bottom, p.y);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                }
                middle = middle / float(loop.size());
                if (std::fabs(middle.x) > 2.0f * kUnitsPerCm) continue;
                if (top <= hipY - 10.0f * kUnitsPerCm)
                    for (int v : loop) hem.emplace_back(k, v);
                else if (bottom > hipY && top < hipY + 20.0f * kUnitsPerCm && highest > top + 10.0f * kUnitsPerCm &&
                         right - left > 15.0f * kUnitsPerCm)
                    for (int v : loop) topHem.emplace_back(k, v);
            }
        }
    }
};

// The height of the highest face of `s`, posed at `at`, that the line down from `p` crosses below it; -1e9 when
// none does.
float HighestUnder(const Surface& s, const std::vector<Vector3D>& at, const Vector3D& p) {
    float under = -1e9f;
    for (const auto& f : s.faces) {
        const Vector3D &a = at[std::size_t(f[0])], &b = at[std::size_t(f[1])], &c = at[std::size_t(f[2])];
        if (std::min({a.y, b.y, c.y}) > p.y) continue;
        // p's shares of the corners in the level plane, and the face's height there.
        const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(d) < 1e-9f) continue;
        const float u = ((p.x - a.x) * (c.z - a.z) - (c.x - a.x) * (p.z - a.z)) / d;
        const float w = ((b.x - a.x) * (p.z - a.z) - (p.x - a.x) * (b.z - a.z)) / d;
        if (u < 0.0f || w < 0.0f || u + w > 1.0f) continue;
        const float y = a.y + (b.y - a.y) * u + (c.y - a.y) * w;
        if (y <= p.y) under = std::max(under, y);
    }
    return under;
}

// The distance from `p` to the nearest face of `s`, posed at `at`; `beyond` when none lies nearer.
float NearestFace(const Surface& s, const std::vector<Vector3D>& at, const Vector3D& p, float beyond) {
    float nearest = beyond;
    for (const auto& f : s.faces) {
        const Vector3D &a = at[std::size_t(f[0])], &b = at[std::size_t(f[1])], &c = at[std::size_t(f[2])];
        const Vector3D lo{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
        const Vector3D hi{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
        const Vector3D out{std::max({lo.x - p.x, p.x - hi.x, 0.0f}), std::max({lo.y - p.y, p.y - hi.y, 0.0f}),
                           std::max({lo.z - p.z, p.z - hi.z, 0.0f})};
        if (out.Length() >= nearest) continue;
        // The nearest point of the face: inside it, on an edge or a corner.
        const Vector3D ab = b - a, ac = c - a, ap = p - a;
        const float d1 = ab.Dot(ap), d2 = ac.Dot(ap);
        Vector3D q;
        if (d1 <= 0.0f && d2 <= 0.0f) {
            q = a;
        } else {
            const Vector3D bp = p - b, cp = p - c;
            const float d3 = ab.Dot(bp), d4 = ac.Dot(bp), d5 = ab.Dot(cp), d6 = ac.Dot(cp);
            const float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
            if (d3 >= 0.0f && d4 <= d3) q = b;
            else if (d6 >= 0.0f && d5 <= d6) q = c;
            else if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) q = a + ab * (d1 / (d1 - d3));
            else if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) q = a + ac * (d2 / (d2 - d6));
            else if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) q = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
            else q = a + ab * (vb / (va + vb + vc)) + ac * (vc / (va + vb + vc));
        }
        nearest = std::min(nearest, (p - q).Length());
    }
    return nearest;
}

// Her skin and what she wears in the outfits of a group, measured over the rest pose and every frame of every
// motion she plays. All measures of an outfit are taken in one pass over the frames and kept for the other tests
// of the group; an outfit that shows the same geometry as one measured before is not measured again.
class HeroineSurface : public HeroineFixture, public ::testing::WithParamInterface<std::string> {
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
        // The studio's seat, as a box.
        Korvo::IModel* seatModel = app_->GetGraphics()->LoadModel("media/3d/fps/stage/studio_seat.mdl");
        ASSERT_NE(seatModel, nullptr);
        seatLo_ = {1e9f, 1e9f, 1e9f}, seatHi_ = {-1e9f, -1e9f, -1e9f};
        for (const Korvo::Engine::File& file : Korvo::Engine::AsModelResource(seatModel)->Files())
            for (const auto& object : file.objects)
                for (const Primitive& p : object->primitives)
                    for (const Vector3D& v : p.positions) {
                        seatLo_ = {std::min(seatLo_.x, v.x), std::min(seatLo_.y, v.y), std::min(seatLo_.z, v.z)};
                        seatHi_ = {std::max(seatHi_.x, v.x), std::max(seatHi_.y, v.y), std::max(seatHi_.z, v.z)};
                    }
        seatModel->Release();
        ASSERT_LT(seatLo_.y, seatHi_.y);
        for (const Demo::DemoCostume& row : Demo::DemoCostumes())
            if (std::string(row.category) == "31ヘア") hairKeys_.insert(row.key);
    }

    // The part file and colour of a key: the wardrobe's, or the extension pack's as the database has it.
    std::pair<std::string, std::string> PartOf(const std::string& key) const {
        const Demo::ExtensionPackRow& pack = Demo::kExtensionPack;
        if (key != pack.pack) return {PartPath(key), ColourOf(key)};
        const CoordinateCostume& costume = app_->GetCoordinateParameter()->FindCostume(pack.category, pack.name);
        const std::string folder = costume.modelPath.substr(0, costume.modelPath.rfind('/') + 1);
        return {costume.modelPath, folder + pack.texture};
    }
    void Dress(const Outfit& outfit) {
        for (const std::string& key : AllWornKeys()) heroine_->EraseMesh(PartOf(key).first);
        for (const std::string& key : outfit.keys) {
            const auto [model, colour] = PartOf(key);
            heroine_->AttachCoordinate(model, colour);
        }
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
            if (!p.material || p.primitive->indices.empty()) continue;
            if (p.object->file.substr(0, p.object->file.find('.')) != key) continue;
            if (IsSkinMaterial(p.material->name) || p.material->name.ends_with("_back")) continue;
            pieces.push_back({p.object, p.primitive, p.material});
        }
        return pieces;
    }

    // The measures of every outfit of the test's group, each taken once in the test program.
    std::vector<std::pair<const Outfit*, const OutfitFindings*>> GroupFindings() {
        std::vector<std::pair<const Outfit*, const OutfitFindings*>> all;
        static std::map<std::string, OutfitFindings> measured;
        for (const Outfit& outfit : FindOutfitGroup(GetParam()).outfits) {
            auto it = measured.find(outfit.name);
            if (it == measured.end()) it = measured.emplace(outfit.name, Measure(outfit)).first;
            all.emplace_back(&outfit, &it->second);
        }
        return all;
    }

    OutfitFindings Measure(const Outfit& outfit);

    std::vector<PlayedMotion> motions_;
    Vector3D seatLo_, seatHi_;
    std::set<std::string> hairKeys_;
    // The geometry measured before: her skin, and each garment over a skin (her skin and the cloth move by her
    // bones and the swinging chains alone, which the motion alone moves).
    static inline std::set<std::uint64_t> skinsSeen_;
    static inline std::set<std::pair<std::uint64_t, std::uint64_t>> garmentsSeen_;
};

OutfitFindings HeroineSurface::Measure(const Outfit& outfit) {
    OutfitFindings found;
    const Namer name{Resource()};
    const std::vector<Korvo::Engine::Node>& nodes = Resource()->Nodes();
    Dress(outfit);
    std::vector<PosedPrimitive> posed = Rest();
    std::vector<char> face;
    const Surface skin = Weld(SkinOf(posed, face), face);
    if (skin.faces.empty()) {
        found.shell.push_back("no skin shown");
        return found;
    }
    GeometryHash skinHash;
    for (const Piece& piece : skin.pieces) HashPiece(skinHash, piece);
    const bool skinMeasured = !skinsSeen_.insert(skinHash.value).second;

    // --- her skin's shell, in the rest pose
    if (!skinMeasured) {
        const Closure closure = ClosureOf(skin);
        auto places = [&](const std::vector<int>& vertices) {
            std::string where;
            for (int v : vertices) {
                const std::string place = "\n    " + name(skin, v);
                if (where.find(place) == std::string::npos) where += place;
                if (std::count(where.begin(), where.end(), '\n') == 3) break;
            }
            return where;
        };
        if (!closure.open.empty())
            found.shell.push_back(std::to_string(closure.open.size()) +
                                  " edges on one face only (an open border), first at:" + places(closure.open));
        if (!closure.crowded.empty())
            found.shell.push_back(std::to_string(closure.crowded.size()) +
                                  " edges on three faces or more, first at:" + places(closure.crowded));
        std::vector<int> body;
        for (const auto& [first, bodySkin] : closure.shells)
            if (bodySkin) body.push_back(skin.faces[std::size_t(first)][0]);
        if (body.size() != 1)
            found.shell.push_back("her body's skin is in " + std::to_string(body.size()) +
                                  " separate shells, among them those at:" + places(body));
        int differ = 0;
        std::string firstDiffer;
        std::map<int, int> firstOfWeld;
        for (int v = 0; v < skin.vertexCount; ++v) {
            auto [it, fresh] = firstOfWeld.try_emplace(skin.weld[std::size_t(v)], v);
            if (fresh) continue;
            const auto [ka, ia] = skin.Locate(it->second);
            const auto [kb, ib] = skin.Locate(v);
            const Piece& a = skin.pieces[ka];
            const Piece& b = skin.pieces[kb];
            if (SameWeights(WeightsOf(*a.object, *a.primitive, ia), WeightsOf(*b.object, *b.primitive, ib))) continue;
            if (differ++ < 3) firstDiffer += "\n    " + name(skin, it->second) + " / " + b.material->name;
        }
        if (differ)
            found.shell.push_back(std::to_string(differ) + " welded vertices with other joints or weights, first at:" +
                                  firstDiffer);
    }

    // --- the way out from inside her to each skin vertex
    std::vector<std::vector<int>> children(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].parent >= 0) children[std::size_t(nodes[n].parent)].push_back(int(n));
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

    // The garments not measured before over this skin.
    const int thighs[2] = {Resource()->FindNode("Bip01LThigh"), Resource()->FindNode("Bip01RThigh")};
    const float hipY = std::min(bindJoint[std::size_t(thighs[0])].y, bindJoint[std::size_t(thighs[1])].y);
    std::vector<Garment> garments;
    for (const std::string& key : outfit.keys) {
        Garment garment;
        garment.key = key;
        garment.hair = hairKeys_.count(key) > 0;
        garment.Weave(ClothOf(posed, key), hipY);
        GeometryHash hash;
        for (const Piece& piece : garment.pieces) HashPiece(hash, piece);
        if (garmentsSeen_.insert({skinHash.value, hash.value}).second) garments.push_back(std::move(garment));
    }
    if (skinMeasured && garments.empty()) return found;
    found.garments.resize(garments.size());
    for (std::size_t g = 0; g < garments.size(); ++g) found.garments[g].key = garments[g].key;

    // --- every frame
    auto measure = [&](const std::vector<PosedPrimitive>& now, bool bind, const std::string& when) {
        const std::vector<Vector3D> at = Positions(now, skin, bind);
        const bool seated = when.find("_sit") != std::string::npos;
        const bool lying = when.find("_lie") != std::string::npos;
        // Her skin's folds.
        if (!skinMeasured) {
            const std::vector<std::pair<int, float>> here = Folds(skin, at);
            if (!here.empty()) {
                const auto most = *std::max_element(here.begin(), here.end(),
                                                    [](const auto& a, const auto& b) { return a.second < b.second; });
                found.skinFolds.Frame(when, int(here.size()), most.second, name.Bone(skin, most.first),
                                      [&] { return name(skin, most.first); });
            }
        }
        if (garments.empty()) return;
        // The way out from inside her to each skin vertex.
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
        for (std::size_t g = 0; g < garments.size(); ++g) {
            Garment& garment = garments[g];
            GarmentFindings& findings = found.garments[g];
            if (std::vector<Piece> shown = ClothOf(now, garment.key); shown != garment.pieces)
                garment.Weave(std::move(shown), hipY);
            // Skin through the cloth.
            const std::vector<Vector3D> clothAt = Positions(now, garment.cloth, bind);
            Cloth cloth(garment.cloth, clothAt);
            int through = 0, throughAt = 0;
            float worstThrough = 0.0f;
            for (int v : distinct) {
                const float out = cloth.OutsideBy(inside[std::size_t(v)], at[std::size_t(v)], kThroughTolerance);
                if (out <= kThroughTolerance) continue;
                ++through;
                if (out > worstThrough) worstThrough = out, throughAt = v;
            }
            findings.through.Frame(when, through, worstThrough / kUnitsPerCm * 10.0f, name.Bone(skin, throughAt),
                                   [&] { return name(skin, throughAt); });
            // The cloth's own folds and stretched edges, piece by piece; the floor, the seat.
            int folds = 0, stretched = 0, low = 0, inSeat = 0;
            float worstFold = 0.0f, worstStretch = 0.0f, lowest = 0.0f, deepest = 0.0f;
            std::pair<std::size_t, int> foldAt{0, 0};
            std::pair<std::size_t, Stretch> stretchAt{0, {}};
            Vector3D lowAt, seatAt;
            std::vector<std::vector<Vector3D>> piecesAt(garment.each.size());
            for (std::size_t k = 0; k < garment.each.size(); ++k) {
                const std::vector<Vector3D>& pieceAt = piecesAt[k] = Positions(now, garment.each[k], bind);
                for (const auto& [v, angle] : Folds(garment.each[k], pieceAt)) {
                    ++folds;
                    if (angle > worstFold) worstFold = angle, foldAt = {k, v};
                }
                for (const Stretch& edge : Stretches(garment.each[k], Positions(now, garment.each[k], true), pieceAt)) {
                    ++stretched;
                    if (edge.Times() > worstStretch) worstStretch = edge.Times(), stretchAt = {k, edge};
                }
                for (const Vector3D& p : pieceAt) {
                    if (p.y < -kThroughTolerance) {
                        ++low;
                        if (-p.y > lowest) lowest = -p.y, lowAt = p;
                    }
                    if (!seated) continue;
                    const float depth = std::min({p.x - seatLo_.x, seatHi_.x - p.x, p.y - seatLo_.y, seatHi_.y - p.y,
                                                  p.z - seatLo_.z, seatHi_.z - p.z});
                    if (depth <= kThroughTolerance) continue;
                    ++inSeat;
                    if (depth > deepest) deepest = depth, seatAt = p;
                }
            }
            const Surface& foldPiece = garment.each.empty() ? garment.cloth : garment.each[foldAt.first];
            findings.clothFolds.Frame(when, folds, worstFold, folds ? name.Bone(foldPiece, foldAt.second) : "",
                                      [&] { return name(foldPiece, foldAt.second); });
            const Surface& stretchPiece = garment.each.empty() ? garment.cloth : garment.each[stretchAt.first];
            const Stretch& edge = stretchAt.second;
            findings.stretch.Frame(when, stretched, worstStretch, stretched ? name.Bone(stretchPiece, edge.vertex) : "",
                                   [&] {
                                       return name(stretchPiece, edge.vertex) + ", its edge from " +
                                              Fixed(edge.before / kUnitsPerCm, 1) + " cm to " +
                                              Fixed(edge.now / kUnitsPerCm, 1) + " cm";
                                   });
            (garment.hair ? findings.hair : findings.floor)
                .Frame(when, low, lowest / kUnitsPerCm, "", [&] { return Cm(lowAt); });
            findings.seat.Frame(when, inSeat, deepest / kUnitsPerCm, "", [&] { return Cm(seatAt); });
            // Lying down, the skirt's hem on her or on the floor.
            if (!lying) continue;
            int hemOff = 0;
            float hemWorst = 0.0f;
            std::pair<std::size_t, int> hemAt{0, 0};
            for (const auto& [k, v] : garment.hem) {
                const Vector3D& p = piecesAt[k][std::size_t(v)];
                float nearest = p.y;
                for (int s : distinct) nearest = std::min(nearest, (at[std::size_t(s)] - p).Length());
                if (nearest <= kHemReach) continue;
                ++hemOff;
                if (nearest > hemWorst) hemWorst = nearest, hemAt = {k, v};
            }
            const Surface& hemPiece = garment.each.empty() ? garment.cloth : garment.each[hemAt.first];
            findings.lyingHem.Frame(when, hemOff, hemWorst / kUnitsPerCm,
                                    hemOff ? name.Bone(hemPiece, hemAt.second) : "",
                                    [&] { return name(hemPiece, hemAt.second); });
            // Lying on her back, the top's hem over her on her or on what she wears under it (whatever else she
            // wears).
            if (when.find("_lie_back") == std::string::npos || garment.topHem.empty()) continue;
            std::vector<std::pair<Surface, std::vector<Vector3D>>> worn;
            for (const std::string& key : outfit.keys) {
                if (key == garment.key) continue;
                Surface other = Weld(ClothOf(now, key));
                std::vector<Vector3D> otherAt = Positions(now, other, bind);
                worn.emplace_back(std::move(other), std::move(otherAt));
            }
            int topOff = 0;
            float topWorst = 0.0f;
            std::pair<std::size_t, int> topAt{0, 0};
            for (const auto& [k, v] : garment.topHem) {
                const Vector3D& p = piecesAt[k][std::size_t(v)];
                float under = HighestUnder(skin, at, p);
                for (const auto& [other, otherAt] : worn) under = std::max(under, HighestUnder(other, otherAt, p));
                // The garment's other pieces lie under the hem too (a dress's skirt sewn on at its bodice's hem).
                for (std::size_t j = 0; j < garment.each.size(); ++j)
                    if (j != k) under = std::max(under, HighestUnder(garment.each[j], piecesAt[j], p));
                if (under < -1e8f) continue;
                float height = NearestFace(skin, at, p, 1e9f);
                for (const auto& [other, otherAt] : worn) height = NearestFace(other, otherAt, p, height);
                for (std::size_t j = 0; j < garment.each.size(); ++j)
                    if (j != k) height = NearestFace(garment.each[j], piecesAt[j], p, height);
                if (height <= kTopHemReach) continue;
                ++topOff;
                if (height > topWorst) topWorst = height, topAt = {k, v};
            }
            const Surface& topPiece = garment.each.empty() ? garment.cloth : garment.each[topAt.first];
            findings.topHem.Frame(when, topOff, topWorst / kUnitsPerCm, topOff ? name.Bone(topPiece, topAt.second) : "",
                                  [&] { return name(topPiece, topAt.second); });
        }
    };
    measure(posed, true, "rest");
    for (const PlayedMotion& motion : motions_)
        for (int frame = 0; float(frame) <= motion.length; ++frame) {
            posed = At(motion, float(frame));
            measure(posed, false, motion.name + " frame " + std::to_string(frame));
        }
    return found;
}

// A measure's finding of one garment (or of her skin in one outfit): none, or no more than its open fault's entry.
// The whole report goes to the log either way, so that what is left stays in sight.
void ExpectNoFaultPastItsEntry(const std::string& key, const char* measure, const Finding& finding,
                               const std::string& report) {
    const auto& open = OpenFaults();
    const auto entry = std::find_if(open.begin(), open.end(), [&](const OpenFault& f) {
        return key == f.key && std::string(measure) == f.measure;
    });
    if (entry == open.end()) {
        EXPECT_EQ(finding.count, 0) << key << ", " << measure << ": " << report;
        return;
    }
    std::printf("open fault, %s, %s: %s\n", key.c_str(), measure, report.c_str());
    EXPECT_GT(finding.count, 0) << key << ", " << measure << ": mended; take its entry off the open faults";
    EXPECT_LE(finding.count, entry->count) << key << ", " << measure << ": more faults than before: " << report;
    EXPECT_LE(finding.worst, entry->worst + 0.05f) << key << ", " << measure << ": worse than before: " << report;
}

// Each garment's finding of one measure in the outfits of the test's group: the garment, the outfit it was
// measured in, and what it found.
template <typename Measure>
void ExpectNoGarmentFault(const std::vector<std::pair<const Outfit*, const OutfitFindings*>>& all, const char* id,
                          Measure measure, const std::string& what, const std::string& unit) {
    for (const auto& [outfit, found] : all)
        for (const GarmentFindings& garment : found->garments) {
            const Finding& finding = measure(garment);
            ExpectNoFaultPastItsEntry(garment.key + " in " + outfit->name, id, finding, finding.Report(what, unit));
        }
}

TEST_P(HeroineSurface, SkinPiecesWeldIntoOneClosedShellThatMovesAsOne) {
    // Every edge of the welded skin lies between two faces (no border left open, no third face on it), her
    // body is one shell (the face's skin may be a closed shell of its own), and vertices that weld carry the same
    // joints and weights, or the seam opens when she moves.
    for (const auto& [outfit, found] : GroupFindings()) {
        Finding shell;
        shell.count = int(found->shell.size());
        std::string report;
        for (const std::string& fault : found->shell) report += "\n  " + fault;
        ExpectNoFaultPastItsEntry(outfit->name, "shell", shell, std::to_string(shell.count) + " faults:" + report);
    }
}

TEST_P(HeroineSurface, NoTwoNeighbouringFacesOfHerSkinFoldOntoEachOtherInAnyFrame) {
    // In her rest pose and in every frame of every motion: where two faces of her skin share an edge, their
    // normals stand at most kFoldLimitDegrees apart. A slit behind a bent knee, a shelf at the shoulder or a flap
    // that juts out folds a face back onto its neighbour.
    for (const auto& [outfit, found] : GroupFindings())
        ExpectNoFaultPastItsEntry(
            outfit->name, "skin folds", found->skinFolds,
            found->skinFolds.Report("folds past " + Fixed(kFoldLimitDegrees, 0) + " degrees", "degrees"));
}

TEST_P(HeroineSurface, NoSkinStandsOutThroughTheClothWornOverIt) {
    // From inside her (the nearest point of the bone that carries a skin vertex most, on its way to the next
    // bone) to the vertex: where the way last crosses a garment's cloth leaving it, the vertex lies outside the
    // cloth, and by more than kThroughTolerance is skin showing through it. Skin the cloth leaves bare (the neck
    // above a collar, the arms out of the sleeves, the legs below a hem) is never crossed on its way out.
    ExpectNoGarmentFault(
        GroupFindings(), "through", [](const GarmentFindings& g) -> const Finding& { return g.through; },
        "skin vertices more than " + Fixed(kThroughTolerance / kUnitsPerCm * 10.0f, 0) + " mm out through the cloth",
        "mm");
}

TEST_P(HeroineSurface, NoTwoNeighbouringFacesOfAGarmentFoldOntoEachOtherInAnyFrame) {
    // The cloth of each piece of a garment, as her skin: a spike pulled up along a raised arm or a saw-tooth
    // notch folds a face back onto its neighbour.
    ExpectNoGarmentFault(
        GroupFindings(), "cloth folds", [](const GarmentFindings& g) -> const Finding& { return g.clothFolds; },
        "folds of the cloth past " + Fixed(kFoldLimitDegrees, 0) + " degrees", "degrees");
}

TEST_P(HeroineSurface, NoEdgeOfAGarmentIsDrawnOutFarPastItsLengthInAnyFrame) {
    // The cloth of each piece of a garment: no edge is more than kStretchLimit times as long as in the bind pose
    // (and longer by more than kStretchSlack). Cloth that follows a bone it does not lie over (the top edge of a
    // strapless top or dress up a raised arm) is drawn out into a long spike without folding.
    ExpectNoGarmentFault(
        GroupFindings(), "stretch", [](const GarmentFindings& g) -> const Finding& { return g.stretch; },
        "edges of the cloth drawn out past " + Fixed(kStretchLimit, 0) + " times their length", "times");
}

TEST_P(HeroineSurface, NothingSheWearsLiesInTheFloorOrTheSeat) {
    // In every frame no vertex of what she wears lies below the floor (y = 0), and while she sits none lies
    // inside the studio's seat, each by more than kThroughTolerance.
    const auto all = GroupFindings();
    ExpectNoGarmentFault(
        all, "floor", [](const GarmentFindings& g) -> const Finding& { return g.floor; }, "vertices below the floor", "cm");
    ExpectNoGarmentFault(
        all, "seat", [](const GarmentFindings& g) -> const Finding& { return g.seat; }, "vertices inside the seat", "cm");
}

TEST_P(HeroineSurface, HerHairStaysAboveTheFloor) {
    ExpectNoGarmentFault(
        GroupFindings(), "hair", [](const GarmentFindings& g) -> const Finding& { return g.hair; },
        "vertices of her hair below the floor", "cm");
}

TEST_P(HeroineSurface, LyingDownASkirtFallsOverHerThighsTowardTheFloor) {
    // While she lies, every vertex of a skirt's hem lies on her (within kHemReach of her skin) or on the floor
    // (within kHemReach of it): a skirt that stands up from her hips as a stiff dome holds its hem in the air.
    ExpectNoGarmentFault(
        GroupFindings(), "lying hem", [](const GarmentFindings& g) -> const Finding& { return g.lyingHem; },
        "vertices of a skirt's hem more than " + Fixed(kHemReach / kUnitsPerCm, 0) +
            " cm off her and the floor lying down",
        "cm");
}

TEST_P(HeroineSurface, LyingOnHerBackATopsHemLiesOnHerBelly) {
    // While she lies on her back, every vertex of a top's hem over her (over her skin or what she wears under the
    // top, the bottoms' waistband) lies within kTopHemReach of them: a top that stands off her front as it hangs
    // standing holds its hem up as a wall over her belly.
    ExpectNoGarmentFault(
        GroupFindings(), "top hem", [](const GarmentFindings& g) -> const Finding& { return g.topHem; },
        "vertices of a top's hem more than " + Fixed(kTopHemReach / kUnitsPerCm, 1) +
            " cm off her lying on her back",
        "cm");
}

// One suite of the measures for each group of outfits, so that the groups run side by side.
INSTANTIATE_TEST_SUITE_P(DemoOutfits, HeroineSurface, ::testing::Values("DemoOutfits"));
INSTANTIATE_TEST_SUITE_P(Hair, HeroineSurface, ::testing::Values("Hair"));
INSTANTIATE_TEST_SUITE_P(OuterWear, HeroineSurface, ::testing::Values("OuterWear"));
INSTANTIATE_TEST_SUITE_P(Tops, HeroineSurface, ::testing::Values("Tops"));
INSTANTIATE_TEST_SUITE_P(MoreTops, HeroineSurface, ::testing::Values("MoreTops"));
INSTANTIATE_TEST_SUITE_P(Bottoms, HeroineSurface, ::testing::Values("Bottoms"));
INSTANTIATE_TEST_SUITE_P(LegWear, HeroineSurface, ::testing::Values("LegWear"));
INSTANTIATE_TEST_SUITE_P(SetCostumes, HeroineSurface, ::testing::Values("SetCostumes"));
INSTANTIATE_TEST_SUITE_P(Accessories, HeroineSurface, ::testing::Values("Accessories"));

TEST(HeroineSurfaceOutfits, EveryGroupHasASuiteOfItsOwn) {
    // A group of outfits without a suite above goes unmeasured.
    const std::set<std::string> suites = {"DemoOutfits", "Hair",     "OuterWear",   "Tops",       "MoreTops",
                                          "Bottoms",     "LegWear",  "SetCostumes", "Accessories"};
    for (const OutfitGroup& group : OutfitGroups()) {
        EXPECT_TRUE(suites.count(group.name)) << group.name;
        EXPECT_FALSE(group.outfits.empty()) << group.name;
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
        {"a box on another: the square between is one, its rim on three faces", {&closed, &onTop}, 0, 4, 1},
        {"a box laid on itself, face for face", {&closed, &closed}, 0, 0, 1},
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

TEST(HeroineSurfaceMeasures, WhatLiesUnderAPointIsTheHighestFaceBelowIt) {
    // A box 10 wide and 10 high, closed or without its top.
    const Primitive closed = Box({0, 0, 0}, {10, 10, 10}), lidless = Box({0, 0, 0}, {10, 10, 10}, false);
    const struct {
        const char* point;
        const Primitive* skin;
        Vector3D p;
        float under;
    } cases[] = {
        {"over the top's middle", &closed, {5, 13, 5}, 10.0f},
        {"over a corner of the top", &closed, {9.5f, 10.5f, 0.5f}, 10.0f},
        {"beside the box: nothing under it", &closed, {15, 13, 5}, -1e9f},
        {"inside the box: its bottom", &closed, {5, 4, 5}, 0.0f},
        {"over a box without its top: its bottom", &lidless, {5, 13, 5}, 0.0f},
    };
    for (const auto& c : cases) {
        const Surface s = Weld({{nullptr, c.skin, nullptr}});
        EXPECT_NEAR(HighestUnder(s, c.skin->positions, c.p), c.under, 1e-4f) << c.point;
    }
}

TEST(HeroineSurfaceMeasures, TheNearestFaceIsFoundInsideAFaceOnAnEdgeOrAtACorner) {
    const Primitive box = Box({0, 0, 0}, {10, 10, 10});
    const Surface s = Weld({{nullptr, &box, nullptr}});
    const struct {
        const char* point;
        Vector3D p;
        float distance;
    } cases[] = {
        {"over the top's middle", {5, 13, 5}, 3.0f},
        {"beside a side", {14, 5, 5}, 4.0f},
        {"off an edge", {13, 14, 5}, 5.0f},
        {"off a corner", {-1, -2, -2}, 3.0f},
        {"inside, nearest the top", {5, 9, 5}, 1.0f},
        {"far beyond: no face nearer than asked", {5, 50, 5}, 20.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(NearestFace(s, box.positions, c.p, 20.0f), c.distance, 1e-4f) << c.point;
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

TEST(HeroineSurfaceMeasures, AnEdgeIsStretchedOnlyWhenDrawnOutFarPastItsLength) {
    // A flat sheet of 3 x 3 vertices `d` apart, each square cut along a diagonal: the corner at the origin lies on
    // three edges, two of length d and a diagonal.
    const auto sheet = [](float d) {
        Primitive p;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) p.positions.push_back({float(x) * d, float(y) * d, 0.0f});
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 2; ++x) {
                const std::uint32_t a = y * 3 + x;
                p.indices.insert(p.indices.end(), {a, a + 1, a + 4, a, a + 4, a + 3});
            }
        return p;
    };
    const float cm = kUnitsPerCm;
    const auto pulled = [](float by) {
        return [by](int v, const Vector3D& p) { return v == 0 ? p + Vector3D(0, 0, by) : p; };
    };
    const struct {
        const char* change;
        float d;
        std::function<Vector3D(int, const Vector3D&)> to;
        std::size_t stretched;
        float worst;
    } cases[] = {
        {"none", 3.0f * cm, [](int, const Vector3D& p) { return p; }, 0, 0.0f},
        {"the sheet turned and moved", 3.0f * cm,
         [](int, const Vector3D& p) { return Vector3D(-p.y + 50.0f, p.x, p.z - 20.0f); }, 0, 0.0f},
        {"the sheet grown to 3.5 times its size: long, but not 4 times", 3.0f * cm,
         [](int, const Vector3D& p) { return p * 3.5f; }, 0, 0.0f},
        {"the corner lifted 2 d off the sheet", 3.0f * cm, pulled(6.0f * cm), 0, 0.0f},
        {"the corner pulled 10 d off the sheet into a spike", 3.0f * cm, pulled(30.0f * cm), 3, std::sqrt(101.0f)},
        {"a crease's 5 mm corner opened 4 cm: 8 times, but by less than 5 cm", 0.5f * cm, pulled(4.0f * cm), 0, 0.0f},
    };
    for (const auto& c : cases) {
        const Primitive p = sheet(c.d);
        std::vector<Vector3D> at;
        for (std::size_t v = 0; v < p.positions.size(); ++v) at.push_back(c.to(int(v), p.positions[v]));
        const std::vector<Stretch> found = Stretches(Weld({{nullptr, &p, nullptr}}), p.positions, at);
        EXPECT_EQ(found.size(), c.stretched) << c.change;
        float worst = 0.0f;
        for (const Stretch& edge : found) {
            EXPECT_EQ(edge.vertex, 0) << c.change;
            worst = std::max(worst, edge.Times());
        }
        EXPECT_NEAR(worst, c.worst, 1e-3f) << c.change;
    }
}

}  // namespace heroine_surface
}  // namespace Tavimora::Testing
