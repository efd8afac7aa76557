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

float ShirtClearance(Vec3 p, Vec3 n) {
    const float loose = 1.5f + 2.6f * std::fabs(n.z);
    return 2.0f + loose * Smoothstep((113.0f - p.y) / 15.0f) - 1.2f * Smoothstep((p.y - 134.0f) / 3.6f);
}

void SkinCloth(MeshBuilder& m, const JointOf& joint, const std::function<bool(Vec3)>& keep,
               const std::function<float(const MeshBuilder&, std::size_t)>& clear, ClothCollar collar) {
    const std::size_t first = m.positions.size(), firstIndex = m.indices.size();
    Skin(m, SkinPiece::kBody, joint, keep);
    for (std::size_t v = first; v < m.positions.size(); ++v) m.positions[v] = m.positions[v] + m.normals[v] * clear(m, v);
    // The cloth's own normals; the neck hole's edge keeps the skin's, as the collar rising from it.
    const std::vector<Vec3> skinNormals(m.normals.begin() + std::ptrdiff_t(first), m.normals.end());
    std::vector<Vec3> normals(m.positions.size() - first);
    for (std::size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vec3 n = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        for (std::uint32_t k : {a, b, c}) normals[k - first] = normals[k - first] + n;
    }
    for (std::size_t v = 0; v < normals.size(); ++v) m.normals[first + v] = Normalised(normals[v]);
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
