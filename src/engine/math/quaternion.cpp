#include <cmath>

#include "korvo/math.h"
#include "math/angle.h"

namespace Korvo {

Quaternion Quaternion::RotationAxis(const Vector3D& axis, float degrees) {
    const Vector3D n = axis.Normalize();
    const float half = Engine::DegreesToRadians(degrees) * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The Hamilton product o x this: with row vectors, this rotation first, then o's, so that
// RotationQuaternion(a.Mul(b)) == RotationQuaternion(a) * RotationQuaternion(b).
Quaternion Quaternion::Mul(const Quaternion& o) const {
    return {o.w * x + o.x * w + o.y * z - o.z * y, o.w * y - o.x * z + o.y * w + o.z * x,
            o.w * z + o.x * y - o.y * x + o.z * w, o.w * w - o.x * x - o.y * y - o.z * z};
}

Quaternion Quaternion::Normalize() const {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length <= 0.0f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

}  // namespace Korvo
