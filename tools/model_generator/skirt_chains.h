// The demo skirts' spring chains: eight chains around the hips, from just below the waistband (row 0) over the
// thigh (row 1) to the hem (row 2), on the cone of the demo skirt, and how a skirt's vertices hang on them. The
// chains start high, so that a thigh raised under the skirt, whose top comes up toward the waist, stays below
// them.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mesh_builder.h"

namespace model_generator {

constexpr int kSkirtChains = 8;
inline constexpr float kSkirtRowY[3] = {95, 78, 64};
inline constexpr float kSkirtRowRadius[3] = {11.8f, 18.5f, 21.0f};

inline std::string SkirtBone(int chain, int row) { return "skirt_" + std::to_string(chain) + "_" + std::to_string(row); }

// Direction of a chain around the hips, chain 0 in front (-z), counting toward +x.
inline Vec3 SkirtDirection(int chain) {
    const float a = float(chain) * 6.2831853f / float(kSkirtChains);
    return {std::sin(a), 0, -std::cos(a)};
}

// The cloth's radius at the chains' heads: no wider round her hips than the pants she wears otherwise, whose
// cloth the lying poses put on the floor; from there the skirt flares.
inline constexpr float kSkirtHipRadius = 11.7f;

// The sections of a skirt's cloth from its top down to its hem: from the top to the chains' heads round her
// waist, then out over her hips to the hem. One section at each row of the chains (where the cloth bends as the
// chains do) and others between, at most 7 apart.
inline std::vector<MeshBuilder::Ring> SkirtRings(float top, float topRadius, float hem, float hemRadius) {
    std::vector<float> heights = {top};
    for (const float row : kSkirtRowY)
        if (row < top - 0.5f && row > hem + 0.5f) heights.push_back(row);
    heights.push_back(hem);
    const float hips = kSkirtRowY[0];
    // Below the heads it rounds out over her hips (the tops of her thighs are as wide as the cloth's straight
    // cone would be) and falls more steeply to the hem.
    const auto radius = [&](float y) {
        if (y >= hips) return topRadius + (kSkirtHipRadius - topRadius) * (top - y) / std::max(top - hips, 1e-3f);
        return kSkirtHipRadius + (hemRadius - kSkirtHipRadius) * std::pow((hips - y) / (hips - hem), 0.7f);
    };
    std::vector<MeshBuilder::Ring> rings;
    for (size_t k = 0; k + 1 < heights.size(); ++k) {
        const int steps = int(std::ceil((heights[k] - heights[k + 1]) / 7.0f));
        for (int i = 0; i < steps; ++i) {
            const float y = heights[k] + (heights[k + 1] - heights[k]) * float(i) / float(steps);
            rings.push_back({{0, y, 0}, {radius(y), 0, 0}, {0, 0, radius(y)}});
        }
    }
    rings.push_back({{0, hem, 0}, {hemRadius, 0, 0}, {0, 0, hemRadius}});
    return rings;
}

// A skirt's cloth starts at the waistband's foot, as wide as the band; the swinging flared skirt runs this far
// down from there and its hem stands this much wider.
inline constexpr float kSkirtTop = 97.0f, kSkirtTopRadius = 11.8f;
inline constexpr float kFlaredSkirtLength = 31.0f, kFlaredSkirtFlare = 11.0f;
// The velour dress's skirt runs this far down from there, its hem this much wider: within the flared skirt.
inline constexpr float kDressSkirtLength = 27.0f, kDressSkirtFlare = 7.0f;

// How far the swinging flared skirt is tucked in on her right: its flare hangs 0.8 cm wider than the chains at
// their middle row, and the chains sag a little below where they are laid.
inline constexpr float kFlareTuck = 1.0f;

// The sections of a flared skirt's cloth drawn in over her right thigh, by `by` at her right side, by half of it
// in front and behind and not at all at her left side; not at all at the chains' heads, all of it from the middle
// row down. Lying on her right side, a flare wider than the chains' cone would hang further down than the chains
// laid against the floor; on her left side, where her arm rests on it then, and round her hips it keeps its
// width.
inline std::vector<MeshBuilder::Ring> TuckedToChains(std::vector<MeshBuilder::Ring> rings, float by) {
    for (MeshBuilder::Ring& ring : rings) {
        const float share = std::clamp((kSkirtRowY[0] - ring.centre.y) / (kSkirtRowY[0] - kSkirtRowY[1]), 0.0f, 1.0f);
        const float radius = ring.across.x, half = by * share * 0.5f;
        if (radius <= by) continue;
        ring.centre.x += half;
        ring.across = ring.across * ((radius - half) / radius);
        ring.depth = ring.depth * ((radius - half) / radius);
    }
    return rings;
}

// Hangs a skirt's vertices from `first` below the chains' heads on the chains: by height on the bone of the row
// above them (from the heads down to the middle row on the first, below it on the second), by their angle
// around the hips between the two nearest chains. The cloth above the heads stays on its bone; so does the
// centre of a cap.
inline void HangOnSkirtChains(MeshBuilder& m, size_t first, const std::function<int(const char*)>& joint) {
    m.Reweight(first, [&](Vec3 p, int& j, int& second, float& weight) {
        if (p.y > kSkirtRowY[0] + 0.01f || std::hypot(p.x, p.z) < 1) return;
        const int row = p.y > kSkirtRowY[1] + 0.01f ? 0 : 1;
        float a = std::atan2(p.x, -p.z) / 6.2831853f * float(kSkirtChains);
        if (a < 0) a += float(kSkirtChains);
        const int c = int(a) % kSkirtChains;
        j = joint(SkirtBone(c, row).c_str());
        second = joint(SkirtBone((c + 1) % kSkirtChains, row).c_str());
        weight = a - std::floor(a);
    });
}

}  // namespace model_generator
