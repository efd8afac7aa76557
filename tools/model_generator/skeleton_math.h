// Bone matrices of a skeleton as the engine builds them (row vectors: p' = p x M, the translation in the fourth
// row; a node's local matrix is Scaling x Rotation x Translation, its world matrix local x parent's world).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "glb_writer.h"

namespace model_generator {

using Mat = std::array<float, 16>;

inline Mat Multiply(const Mat& a, const Mat& b) {
    Mat r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[size_t(i * 4 + j)] += a[size_t(i * 4 + k)] * b[size_t(k * 4 + j)];
    return r;
}

inline Mat Local(const Quat& q, Vec3 translation, Vec3 scale) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat r = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0,  //
             2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0,  //
             2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0,  //
             translation.x, translation.y, translation.z, 1};
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r[size_t(row * 4 + c)] *= s[row];
    return r;
}

inline Mat Local(const Bone& bone) { return Local(bone.rotation, bone.translation, bone.scale); }

// Inverse of an affine row-vector matrix.
inline Mat InverseAffine(const Mat& m) {
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const float k = 1.0f / det;
    Mat r = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k, 0,  //
             (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k, 0,  //
             (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k, 0,  //
             0, 0, 0, 1};
    const float tx = m[12], ty = m[13], tz = m[14];
    for (int j = 0; j < 3; ++j) r[size_t(12 + j)] = -(tx * r[size_t(j)] + ty * r[size_t(4 + j)] + tz * r[size_t(8 + j)]);
    return r;
}

inline Vec3 TransformPoint(Vec3 p, const Mat& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// Every bone's world matrix from the local ones (parents come before their children).
inline std::vector<Mat> WorldMatrices(const std::vector<Bone>& bones, const std::vector<Mat>& locals) {
    std::vector<Mat> world(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        world[i] = bones[i].parent >= 0 ? Multiply(locals[i], world[size_t(bones[i].parent)]) : locals[i];
    return world;
}

// The bind pose's world matrices.
inline std::vector<Mat> BindMatrices(const std::vector<Bone>& bones) {
    std::vector<Mat> locals;
    for (const Bone& bone : bones) locals.push_back(Local(bone));
    return WorldMatrices(bones, locals);
}

}  // namespace model_generator
