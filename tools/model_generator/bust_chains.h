// The bust's spring chains and how the front of a chest hangs on them: the body's chest and every garment
// over it hang the same way, so that a garment follows the bust it covers instead of letting it through.
#pragma once

#include <cmath>
#include <functional>

#include "mesh_builder.h"

namespace model_generator {

// Lets the front of the chest made from `first` on follow the bust chains, most at the bust's centre.
inline void HangOnBust(MeshBuilder& m, size_t first, const std::function<int(const char*)>& joint) {
    const int left = joint("bust_bone_L01"), right = joint("bust_bone_R01");
    m.Reweight(first, [&](Vec3 p, int&, int& second, float& weight) {
        if (p.z > -3) return;
        const float side = p.x >= 0 ? 1.0f : -1.0f;
        const float d = std::hypot(p.x - 5.5f * side, p.y - 123.0f);
        if (d >= 7.0f) return;
        second = side > 0 ? left : right;
        weight = 0.8f * (1.0f - d / 7.0f);
    });
}

}  // namespace model_generator
