#include "skin_cloth.h"

#include "skin.h"
#include "top_details.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace model_generator {

ClothEdges EdgesOf(const MeshBuilder& m, std::size_t first, std::size_t firstIndex) {
    ClothEdges edges;
    for (std::size_t i = firstIndex; i + 2 < m.indices.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = m.indices[i + k] - std::uint32_t(first);
            const std::uint32_t b = m.indices[i + (k + 1) % 3] - std::uint32_t(first);
            edges.faces[{std::min(a, b), std::max(a, b)}].push_back(i);
        }
    edges.around.resize(m.positions.size() - first);
    edges.border.assign(m.positions.size() - first, 0);
    for (const auto& [e, on] : edges.faces) {
        edges.around[e.first].push_back(e.second);
        edges.around[e.second].push_back(e.first);
        if (on.size() == 1) edges.border[e.first] = edges.border[e.second] = 1;
    }
    return edges;
}

float ShirtClearance(Vec3 p, Vec3 n, float fitted) {
    const float frontSide = n.z < 0.0f ? std::min(1.0f, 2.0f * std::fabs(n.x * n.z)) : 0.0f;
    const float loose = (1.5f + 2.6f * std::fabs(n.z)) * (1.0f - fitted * frontSide);
    return 2.0f + loose * Smoothstep((113.0f - p.y) / 15.0f) - 1.2f * Smoothstep((p.y - 134.0f) / 3.6f);
}

namespace {

// The crease under her arm that the cloth spans (see SpanInwardBends): the skin's edges below this height whose
// two faces turn toward each other by more than this many degrees, the cloth's vertices over them and over
// `creaseRings` rings of faces round them, moved this many rounds.
constexpr float kCreaseTop = 128.0f, kCreaseDegrees = 20.0f;
constexpr int kSpanRounds = 64;

// Under her arms, where the arm's round leaves her trunk's side, her skin bends inward and its normals meet a
// little way out: cloth pushed out along them further than that crosses over itself into a saw-tooth notch,
// which folds flat as she moves her arms. There the cloth spans the crease instead of following the skin into
// it: each of its vertices there moves, round after round, halfway toward the middle of its neighbours, and
// never nearer the skin it came from (along that skin's normal) than it stood off it. The cloth's border (the
// sleeves' ends, the hem, the neck hole) stays where it was cut. `skin` and `normals` are the points and the
// normals of the skin under the vertices from `first` on, `clearance` how far each stood off it.
void SpanInwardBends(MeshBuilder& m, std::size_t first, std::size_t firstIndex, const std::vector<Vec3>& skin,
                     const std::vector<Vec3>& normals, const std::vector<float>& clearance, int creaseRings) {
    const std::size_t count = m.positions.size() - first;
    const auto local = [&](std::size_t i) { return m.indices[i] - std::uint32_t(first); };
    const ClothEdges edges = EdgesOf(m, first, firstIndex);
    const auto& faces = edges.faces;
    const auto& around = edges.around;
    const auto& border = edges.border;
    // The crease: edges whose faces (turned out as the skin's normals there) each lie in front of the other.
    const auto corner = [&](std::size_t i, std::uint32_t a, std::uint32_t b) {
        for (std::size_t k = 0; k < 3; ++k)
            if (const std::uint32_t c = local(i + k); c != a && c != b) return c;
        return a;
    };
    const float bent = std::cos(kCreaseDegrees * 3.14159265f / 180.0f);
    std::vector<char> spans(count, 0);
    for (const auto& [e, on] : faces) {
        const std::uint32_t a = e.first, b = e.second;
        if (on.size() != 2 || skin[a].y > kCreaseTop || skin[b].y > kCreaseTop) continue;
        const Vec3 out = normals[a] + normals[b];
        const auto facing = [&](std::uint32_t c) {
            const Vec3 n = Normalised(Cross(skin[b] - skin[a], skin[c] - skin[a]));
            return Dot(n, out) < 0.0f ? n * -1.0f : n;
        };
        const Vec3 n = facing(corner(on[0], a, b));
        if (Dot(n, facing(corner(on[1], a, b))) > bent || Dot(n, skin[corner(on[1], a, b)] - skin[a]) <= 0.0f) continue;
        spans[a] = !border[a];
        spans[b] = !border[b];
    }
    for (int ring = 0; ring < creaseRings; ++ring) {
        std::vector<char> grown = spans;
        for (std::size_t v = 0; v < count; ++v)
            if (spans[v])
                for (std::uint32_t w : around[v]) grown[w] = !border[w];
        spans = std::move(grown);
    }
    for (int round = 0; round < kSpanRounds; ++round) {
        std::vector<Vec3> next(m.positions.begin() + std::ptrdiff_t(first), m.positions.end());
        for (std::size_t v = 0; v < count; ++v) {
            if (!spans[v]) continue;
            Vec3 middle{};
            for (std::uint32_t w : around[v]) middle = middle + m.positions[first + w] * (1.0f / float(around[v].size()));
            Vec3 p = (m.positions[first + v] + middle) * 0.5f;
            if (const float off = Dot(p - skin[v], normals[v]); off < clearance[v]) p = p + normals[v] * (clearance[v] - off);
            next[v] = p;
        }
        std::copy(next.begin(), next.end(), m.positions.begin() + std::ptrdiff_t(first));
    }
}

}  // namespace

void SkinCloth(MeshBuilder& m, const JointOf& joint, const std::function<bool(Vec3)>& keep,
               const std::function<float(const MeshBuilder&, std::size_t)>& clear, ClothCollar collar, int creaseRings,
               const SettleCloth& settle) {
    const std::size_t first = m.positions.size(), firstIndex = m.indices.size();
    Skin(m, SkinPiece::kBody, joint, keep);
    const std::vector<Vec3> skin(m.positions.begin() + std::ptrdiff_t(first), m.positions.end());
    const std::vector<Vec3> skinNormals(m.normals.begin() + std::ptrdiff_t(first), m.normals.end());
    std::vector<float> clearance;
    for (std::size_t v = first; v < m.positions.size(); ++v) clearance.push_back(clear(m, v));
    for (std::size_t v = first; v < m.positions.size(); ++v) m.positions[v] = m.positions[v] + m.normals[v] * clearance[v - first];
    SpanInwardBends(m, first, firstIndex, skin, skinNormals, clearance, creaseRings);
    if (settle) settle(m, first, firstIndex, skin);
    // The cloth's own normals; the neck hole's edge keeps the skin's, as the collar rising from it.
    m.NormalsFromFaces(first, firstIndex);
    // The neck hole's edge: the vertices on the border of the cloth's faces above the shoulders, in their order
    // round the collar's axis.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = firstIndex; i + 2 < m.indices.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::uint32_t> edge;
    for (const auto& [e, faces] : edges)
        if (faces == 1)
            for (std::uint32_t v : {e.first, e.second}) {
                const Vec3 p = m.positions[v];
                if (p.y > 136.0f && std::fabs(p.x) < 9.0f && std::find(edge.begin(), edge.end(), v) == edge.end())
                    edge.push_back(v);
            }
    const auto around = [&](std::uint32_t v) {
        const Vec3 p = m.positions[v];
        return std::atan2(p.x, -(p.z - collar.top.z));
    };
    std::sort(edge.begin(), edge.end(), [&](std::uint32_t a, std::uint32_t b) { return around(a) < around(b); });
    for (std::uint32_t v : edge) m.normals[v] = skinNormals[v - first];
    // The collar from the edge up round her neck; its top hangs as her neck under it does.
    const std::size_t top = m.positions.size();
    for (std::size_t k = 0; k < edge.size(); ++k) {
        const Vec3 p = m.positions[edge[k]];
        const Vec3 out = Normalised({p.x, 0, p.z - collar.top.z});
        m.Vertex(collar.top + out * collar.radius, out, float(k) / float(edge.size()), 0.0f, joint("Bip01Spine1"));
    }
    for (std::size_t k = 0; k < edge.size(); ++k) {
        const std::size_t n = (k + 1) % edge.size();
        const std::uint32_t a = edge[k], b = edge[n], c = std::uint32_t(top + k), d = std::uint32_t(top + n);
        const Vec3 pa = m.positions[a], out = Normalised({pa.x, 0, pa.z - collar.top.z});
        if (collar.open && pa.z < collar.top.z && pa.x * m.positions[b].x <= 0.0f) continue;
        const bool outward = Dot(Cross(m.positions[b] - pa, m.positions[d] - pa), out) > 0.0f;
        if (outward)
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        else
            m.indices.insert(m.indices.end(), {a, d, b, a, c, d});
    }
    HangAsSkinUnder(m, top, BodySkin(joint));
}

}  // namespace model_generator
