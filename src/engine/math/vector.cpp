/*
 * Multiplies row vectors by matrices and normalises vectors. The transforms differ in how they
 * treat w: TransformCoord takes it as 1 and divides by the result, TransformNormal leaves out the
 * translation row, and Vector4D::Transform uses the vector's own w.
 */
#include "korvo/math.h"

namespace Korvo {

// A zero vector stays zero rather than turning into NaNs.
Vector3D Vector3D::Normalize() const {
    const float length = Length();
    return length > 0.0f ? *this / length : Vector3D();
}

Vector3D Vector3D::TransformCoord(const Matrix4x4& m) const {
    const auto& a = m.m;
    const float rx = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
    const float ry = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
    const float rz = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
    const float rw = x * a[0][3] + y * a[1][3] + z * a[2][3] + a[3][3];
    // A w of 0 cannot be divided by, so the coordinates are returned undivided.
    if (rw == 0.0f) return {rx, ry, rz};
    return {rx / rw, ry / rw, rz / rw};
}

// The result is not normalised; a scaling matrix changes its length.
Vector3D Vector3D::TransformNormal(const Matrix4x4& m) const {
    const auto& a = m.m;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0], x * a[0][1] + y * a[1][1] + z * a[2][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2]};
}

Vector4D Vector4D::Transform(const Matrix4x4& m) const {
    const auto& a = m.m;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0],
            x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2],
            x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3]};
}

// The result has w 0 whatever w came in.
Vector4D Vector4D::Normalize() const {
    const float length = std::sqrt(Dot(*this));
    if (length <= 0.0f) return {};
    return {x / length, y / length, z / length, 0.0f};
}

}  // namespace Korvo
