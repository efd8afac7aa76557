/*
 * Builds, combines and inverts 4x4 matrices stored as m[row][column], with the translation in row
 * 3. The builders either list all entries through FromRows or change a few entries of a
 * default-constructed identity. In a product the left factor acts first on a row vector, and
 * RotationZXY depends on that order. The operations return a new matrix and leave their operands
 * as they were.
 */
#include <cmath>

#include "korvo/math.h"
#include "math/angle.h"

// Row vectors and left-handed coordinates, as in Direct3D: p' = p x M, a positive angle turns
// Y toward Z (RotationX), Z toward X (RotationY) and X toward Y (RotationZ).

namespace Korvo {

namespace {

// Takes the entries in reading order; entry 6, a12, lands in m[1][2].
Matrix4x4 FromRows(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                   float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33) {
    Matrix4x4 r;
    const float v[16] = {a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33};
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = v[i];
    return r;
}

// Sine and cosine of an angle in degrees, exact at the multiples of 90 so that quarter turns
// give clean matrices.
void SinCosDegrees(float degrees, float* s, float* c) {
    const float turns = degrees / 90.0f;
    // The size limit keeps the cast to int in range. Larger angles, and NaN, which fails the
    // comparison, take the sine and cosine path.
    if (turns == std::floor(turns) && std::fabs(turns) < 1.0e6f) {
        static constexpr float kSin[4] = {0, 1, 0, -1};
        static constexpr float kCos[4] = {1, 0, -1, 0};
        // The remainder keeps the sign in C++, hence the + 4: -90 degrees gives turns -1,
        // remainder -1, quarter 3, so sine -1 and cosine 0.
        const int quarter = ((static_cast<int>(turns) % 4) + 4) % 4;
        *s = kSin[quarter];
        *c = kCos[quarter];
        return;
    }
    const float radians = Engine::DegreesToRadians(degrees);
    *s = std::sin(radians);
    *c = std::cos(radians);
}

}  // namespace

// The identity is what Scaling and Translation build on, as they set only the entries that differ
// from it.
Matrix4x4::Matrix4x4() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// The comparison is exact, so a matrix that rounding moved slightly off the identity gives false.
bool Matrix4x4::IsIdentity() const { return *this == Matrix4x4(); }

Matrix4x4 Matrix4x4::Scaling(float x, float y, float z) {
    Matrix4x4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix4x4 Matrix4x4::Translation(float x, float y, float z) {
    Matrix4x4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4x4 Matrix4x4::RotationX(float degrees) {
    float s, c;
    SinCosDegrees(degrees, &s, &c);
    return FromRows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// The minus sign sits in row 0, unlike in the other two rotations: at 90 degrees row 2 is (1, 0,
// 0), so Z turns to X.
Matrix4x4 Matrix4x4::RotationY(float degrees) {
    float s, c;
    SinCosDegrees(degrees, &s, &c);
    return FromRows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix4x4 Matrix4x4::RotationZ(float degrees) {
    float s, c;
    SinCosDegrees(degrees, &s, &c);
    return FromRows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Applies the turn about Z first, then X, then Y; swapping factors gives another orientation.
Matrix4x4 Matrix4x4::RotationZXY(float x, float y, float z) { return RotationZ(z) * RotationX(x) * RotationY(y); }

// Expects a unit quaternion, as nothing is normalised here; another length would distort the
// matrix. With z = w = 0.7071, zz and wz are about 0.5 and row 0 becomes about (0, 1, 0, 0), the
// same as RotationZ(90).
Matrix4x4 Matrix4x4::RotationQuaternion(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return FromRows(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0,  //
                    2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0,  //
                    2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0,  //
                    0, 0, 0, 1);
}

// The camera's axes fill the columns, and the last row moves the eye to the origin. x and z are
// perpendicular unit vectors, so y needs no Normalize. If eye equals target, or the cross product
// of up and z is zero, Normalize yields a zero vector and the matrix has no inverse.
Matrix4x4 Matrix4x4::LookAtLH(const Vector3D& eye, const Vector3D& target, const Vector3D& up) {
    const Vector3D z = (target - eye).Normalize();
    const Vector3D x = up.Cross(z).Normalize();
    const Vector3D y = z.Cross(x);
    return FromRows(x.x, y.x, z.x, 0,  //
                    x.y, y.y, z.y, 0,  //
                    x.z, y.z, z.z, 0,  //
                    -x.Dot(eye), -y.Dot(eye), -z.Dot(eye), 1);
}

// Depth 0 at the near plane and 1 at the far plane, w = view-space z.
Matrix4x4 Matrix4x4::PerspectiveFovLH(float fovRadians, float aspect, float zn, float zf) {
    // The angle is in radians here, unlike in the rotations. zn and zf must differ and aspect must
    // not be 0. With zn 1 and zf 5 depth is 1.25: z = 1 gives 1.25 - 1.25 = 0, and z = 5 gives 5 /
    // w 5 = 1.
    const float yScale = 1.0f / std::tan(fovRadians * 0.5f);
    const float xScale = yScale / aspect;
    const float depth = zf / (zf - zn);
    return FromRows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zn * depth, 0);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

Matrix4x4 Matrix4x4::operator+(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] + o.m[i][j];
    return r;
}

// Scales all 16 entries, m[3][3] included. A weighted sum of affine matrices therefore keeps w at
// 1 only when the weights add up to 1.
Matrix4x4 Matrix4x4::operator*(float s) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] * s;
    return r;
}

// Compares exactly, without tolerance; a matrix that holds NaN is unequal even to itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

// Cofactor expansion in double precision. A singular matrix has no inverse; the identity is returned.
Matrix4x4 Matrix4x4::Inverse() const {
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i / 4][i % 4];

    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expands along the first row of a, reusing the cofactors already in the first column of inv.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a tiny determinant is still divided by and gives very
    // large entries. The finite test catches infinity and NaN in the input.
    if (det == 0.0 || !std::isfinite(det)) return Matrix4x4();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

// Lengths carry no sign, so a mirrored axis reports a positive scale.
Matrix4x4 Matrix4x4::GetScale() const { return Scaling(GetRight().Length(), GetUp().Length(), GetFront().Length()); }

}  // namespace Korvo
