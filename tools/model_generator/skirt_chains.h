// The demo skirts' spring chains: eight chains around the hips, from the waist (row 0) over the thigh (row 1)
// to the hem (row 2), on the cone of the demo skirt, and how a skirt's vertices hang on them.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "mesh_builder.h"

namespace model_generator {

constexpr int kSkirtChains = 8;
inline constexpr float kSkirtRowY[3] = {92, 78, 64};
inline constexpr float kSkirtRowRadius[3] = {12.8f, 16.9f, 21.0f};

inline std::string SkirtBone(int chain, int row) { return "skirt_" + std::to_string(chain) + "_" + std::to_string(row); }

// Direction of a chain around the hips, chain 0 in front (-z), counting toward +x.
inline Vec3 SkirtDirection(int chain) {
    const float a = float(chain) * 6.2831853f / float(kSkirtChains);
    return {std::sin(a), 0, -std::cos(a)};
}

// Hangs a skirt's vertices from `first` below its waistband on the chains: by height on the row above them, by
// their angle around the hips between the two nearest chains. The waistband and the centre of the hem's cap
// stay on their bone.
inline void HangOnSkirtChains(MeshBuilder& m, size_t first, const std::function<int(const char*)>& joint) {
    m.Reweight(first, [&](Vec3 p, int& j, int& second, float& weight) {
        if (p.y > kSkirtRowY[1] + 4 || std::hypot(p.x, p.z) < 1) return;
        const int row = p.y > kSkirtRowY[1] - 4 ? 0 : 1;
        float a = std::atan2(p.x, -p.z) / 6.2831853f * float(kSkirtChains);
        if (a < 0) a += float(kSkirtChains);
        const int c = int(a) % kSkirtChains;
        j = joint(SkirtBone(c, row).c_str());
        second = joint(SkirtBone((c + 1) % kSkirtChains, row).c_str());
        weight = a - std::floor(a);
    });
}

}  // namespace model_generator
