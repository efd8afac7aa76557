/*
 * Checks the matrix and quaternion maths against points worked out by hand and against identities
 * that must hold for arbitrary input. Most tests build a matrix, send a vector through
 * TransformCoord and compare the result with the expected one using the ExpectNear overloads.
 * Rotations are pinned first with plain matrices, and the quaternion test then uses those matrices
 * as its reference. Camera, projection, inverse and element-wise tests rest on the same row-vector
 * order, in which the leftmost factor acts first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "korvo/math.h"

namespace {

using Korvo::Matrix4x4;
using Korvo::Quaternion;
using Korvo::Vector3D;

// An absolute bound, not a relative one: near 10, the largest coordinate compared here,
// neighbouring floats lie about 1e-6 apart, which leaves room for several rounding steps.
constexpr float kTolerance = 1e-5f;
// Radians in one degree. The rotation builders take degrees, but PerspectiveFovLH and std::cos
// take radians, so only their arguments are multiplied by this.
constexpr float kDegree = 0.017453292f;

void ExpectNear(const Vector3D& actual, const Vector3D& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The caller picks the tolerance, because a product of a matrix and its inverse gathers more
// rounding than a single rotation does.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

// IsIdentity allows no tolerance: one element off by 1e-7 is enough for false. The product passes
// because it multiplies and adds only zeros and ones, which floats hold exactly.
TEST(MatrixTest, IdentityIsExact) {
    EXPECT_TRUE(Matrix4x4().IsIdentity());
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
    EXPECT_TRUE((Matrix4x4::Scaling(1, 1, 1) * Matrix4x4::Translation(0, 0, 0)).IsIdentity());
    Matrix4x4 almost;
    almost.m[2][1] = 1e-7f;
    EXPECT_FALSE(almost.IsIdentity());
    EXPECT_FALSE(Matrix4x4::RotationY(1).IsIdentity());
}

// Left-handed, row vectors, degrees: each positive quarter turn as Direct3D defines it.
TEST(MatrixTest, RotationsOfKnownVectors) {
    // RotationZXY takes its angles as x, y, z but applies z first. With x 90 and y 90, (0, 1, 0)
    // goes to (0, 0, 1) and then to (1, 0, 0); the opposite order would end at (0, 0, 1). In the
    // SRT case (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0).
    const struct {
        const char* name;
        Matrix4x4 m;
        Vector3D in, out;
    } cases[] = {
        {"X 90", Matrix4x4::RotationX(90), {0, 1, 0}, {0, 0, 1}},
        {"X -90", Matrix4x4::RotationX(-90), {0, 1, 0}, {0, 0, -1}},
        {"Y 90", Matrix4x4::RotationY(90), {0, 0, 1}, {1, 0, 0}},
        {"Y 180", Matrix4x4::RotationY(180), {1, 0, 0}, {-1, 0, 0}},
        {"Z 90", Matrix4x4::RotationZ(90), {1, 0, 0}, {0, 1, 0}},
        {"Z 450", Matrix4x4::RotationZ(450), {1, 0, 0}, {0, 1, 0}},
        {"Z 45", Matrix4x4::RotationZ(45), {1, 0, 0}, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        {"Y 30", Matrix4x4::RotationY(30), {0, 0, 2}, {1, 0, 2 * std::cos(30 * kDegree)}},
        // Z first, then X, then Y.
        {"ZXY x90 y90", Matrix4x4::RotationZXY(90, 90, 0), {0, 1, 0}, {1, 0, 0}},
        {"ZXY y90 z90", Matrix4x4::RotationZXY(0, 90, 90), {1, 0, 0}, {0, 1, 0}},
        {"ZXY x90 z90", Matrix4x4::RotationZXY(90, 0, 90), {1, 0, 0}, {0, 0, 1}},
        // world = scale x rotation x translation
        {"SRT", Matrix4x4::Scaling(2, 2, 2) * Matrix4x4::RotationZ(90) * Matrix4x4::Translation(10, 0, 0),
         {1, 0, 0}, {10, 2, 0}},
    };
    for (const auto& c : cases) ExpectNear(c.in.TransformCoord(c.m), c.out, c.name);
}

TEST(MatrixTest, QuaternionsRotateLikeMatrices) {
    // Pairs each axis with the matrix builder that must agree with it. The Y axis has length 2 on
    // purpose: RotationAxis has to give the same turn for an axis that is not of unit length.
    const struct {
        Vector3D axis;
        Matrix4x4 (*rotation)(float);
    } axes[] = {
        {{1, 0, 0}, &Matrix4x4::RotationX}, {{0, 2, 0}, &Matrix4x4::RotationY}, {{0, 0, 1}, &Matrix4x4::RotationZ}};
    for (const auto& a : axes) {
        for (float degrees : {-135.0f, 30.0f, 90.0f, 200.0f}) {
            ExpectNear(Matrix4x4::RotationQuaternion(Quaternion::RotationAxis(a.axis, degrees)), a.rotation(degrees),
                       kTolerance, "axis rotation");
        }
    }
    // Mul: the left rotation first, then the right one, as with matrices.
    const Quaternion qx = Quaternion::RotationAxis({1, 0, 0}, 90);
    // With qx on the left, (0, 1, 0) turns about X to (0, 0, 1) and then about Y to (1, 0, 0).
    // Swapped operands would leave it at (0, 0, 1).
    const Quaternion qy = Quaternion::RotationAxis({0, 1, 0}, 90);
    const Quaternion qz = Quaternion::RotationAxis({0, 0, 1}, 40);
    ExpectNear(Vector3D(0, 1, 0).TransformCoord(Matrix4x4::RotationQuaternion(qx.Mul(qy))), {1, 0, 0}, "x then y");
    ExpectNear(Matrix4x4::RotationQuaternion(qz.Mul(qy.Mul(qx))),
               Matrix4x4::RotationZ(40) * Matrix4x4::RotationY(90) * Matrix4x4::RotationX(90), kTolerance, "z y x");
    // A turn about a slanted axis keeps the axis and turns what is square to it.
    const Matrix4x4 slanted = Matrix4x4::RotationQuaternion(Quaternion::RotationAxis({1, 1, 0}, 180));
    ExpectNear(Vector3D(1, 1, 0).TransformCoord(slanted), {1, 1, 0}, "axis kept");
    ExpectNear(Vector3D(0, 0, 1).TransformCoord(slanted), {0, 0, -1}, "half turn");

    // Only the length changes, so w goes from 2 to 1. A quaternion of all zeros has no length to
    // divide by, and Normalize must answer with w = 1 instead of NaN.
    const Quaternion n = Quaternion(0, 0, 0, 2).Normalize();
    EXPECT_FLOAT_EQ(n.w, 1.0f);
    EXPECT_FLOAT_EQ(Quaternion(0, 0, 0, 0).Normalize().w, 1.0f);
}

TEST(MatrixTest, LookAtAndPerspectiveMapKnownPoints) {
    const Matrix4x4 front = Matrix4x4::LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // From +x the view runs along -x with y up, so right is up x forward = (0, 0, 1), which is why
    // world +z lands on view +x.
    const Matrix4x4 side = Matrix4x4::LookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    // Half of 90 degrees has tangent 1, so at depth d the visible half height is d and the half
    // width d * 16 / 9. Depth 1 maps to z = 0 and depth 100 to z = 1 after the divide by w.
    const Matrix4x4 projection = Matrix4x4::PerspectiveFovLH(90 * kDegree, 16.0f / 9.0f, 1, 100);
    const struct {
        const char* name;
        Matrix4x4 m;
        Vector3D in, out;
    } cases[] = {
        {"front: target", front, {0, 0, 0}, {0, 0, 10}},
        {"front: right", front, {1, 0, 0}, {1, 0, 10}},
        {"front: up", front, {0, 2, -5}, {0, 2, 5}},
        {"side: target", side, {0, 0, 0}, {0, 0, 10}},
        {"side: +z is right", side, {0, 0, 1}, {1, 0, 10}},
        {"near plane", projection, {0, 0, 1}, {0, 0, 0}},
        {"far plane", projection, {0, 0, 100}, {0, 0, 1}},
        {"right edge", projection, {16.0f / 9.0f, 0, 1}, {1, 0, 0}},
        {"top edge, far", projection, {0, 100, 100}, {0, 1, 1}},
        {"through both", front * projection, {0, 0, 90}, {0, 0, 1}},
    };
    for (const auto& c : cases) ExpectNear(c.in.TransformCoord(c.m), c.out, c.name);
}

TEST(MatrixTest, InverseUndoesTheMatrix) {
    const Matrix4x4 matrices[] = {
        Matrix4x4::Scaling(2, 3, 0.5f) * Matrix4x4::RotationZXY(10, 20, 30) * Matrix4x4::Translation(4, -5, 6),
        Matrix4x4::LookAtLH({3, 4, -10}, {1, 1, 1}, {0, 1, 0}),
        Matrix4x4::PerspectiveFovLH(60 * kDegree, 16.0f / 9.0f, 0.1f, 1000),
        Matrix4x4::RotationQuaternion(Quaternion::RotationAxis({1, 2, 3}, 77)),
    };
    // Both orders are checked, since a wrong result could pass on one side within the tolerance
    // and fail on the other.
    for (const Matrix4x4& m : matrices) {
        ExpectNear(m.Inverse() * m, Matrix4x4(), 1e-4f, "inverse x m");
        ExpectNear(m * m.Inverse(), Matrix4x4(), 1e-4f, "m x inverse");
    }
    // Scaling y by 0 makes the determinant zero, so no inverse exists and identity comes back. A
    // caller cannot tell this from the inverse of a true identity.
    EXPECT_TRUE(Matrix4x4::Scaling(1, 0, 1).Inverse().IsIdentity());  // singular
}

TEST(MatrixTest, ElementWiseOperationsTransposeAndScale) {
    const Matrix4x4 t = Matrix4x4::Translation(1, 2, 3);
    // Every element is added, the diagonal included, so the sum is 3 * t: its diagonal holds 3 and
    // it is no longer a plain translation.
    const Matrix4x4 sum = t + t * 2.0f;
    EXPECT_EQ(sum.GetPosition(), Vector3D(3, 6, 9));
    EXPECT_FLOAT_EQ(sum.m[0][0], 3.0f);
    const Matrix4x4 transposed = t.Transpose();
    // Translation sits in the last row, so transposing moves it to the last column: m[3][0] = 1
    // becomes m[0][3].
    EXPECT_FLOAT_EQ(transposed.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(transposed.m[2][3], 3.0f);
    EXPECT_TRUE(transposed.Transpose() == t);
    EXPECT_FALSE(transposed == t);

    const Matrix4x4 world =
        Matrix4x4::Scaling(2, 3, 4) * Matrix4x4::RotationZXY(15, 25, 35) * Matrix4x4::Translation(7, 8, 9);
    // Scale stands leftmost, so each of the first three rows is a unit row of the rotation times
    // its factor, with lengths 2, 3 and 4. The rotation and translation must leave no trace in the
    // result.
    ExpectNear(world.GetScale(), Matrix4x4::Scaling(2, 3, 4), kTolerance, "scale");
}

}  // namespace
