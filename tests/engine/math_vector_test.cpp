/*
 * Checks normalising, transforming and multiplying vectors on small inputs with known answers,
 * mainly how the three- and four-component forms treat w and translation.
 */
#include <gtest/gtest.h>

#include "korvo/math.h"

namespace {

using Korvo::Matrix4x4;
using Korvo::Vector3D;
using Korvo::Vector4D;

TEST(VectorTest, NormalizeKeepsDirectionAndZeroStaysZero) {
    // The length is 5, from 9 + 16 = 25, giving 3 / 5 and 4 / 5.
    const Vector3D n = Vector3D(3, 0, 4).Normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    EXPECT_EQ(Vector3D().Normalize(), Vector3D());

    // The four-component form normalises x, y, z and leaves w at 0.
    const Vector4D n4 = Vector4D(0, 5, 0, 7).Normalize();
    EXPECT_EQ(n4, Vector4D(0, 1, 0, 0));
    EXPECT_EQ(Vector4D().Normalize(), Vector4D());
}

TEST(VectorTest, TransformsWithAndWithoutTranslation) {
    // The turn comes first: (1, 0, 0) becomes (0, 1, 0), and only the point is then moved, to (5,
    // 7, 7).
    const Matrix4x4 m = Matrix4x4::RotationZ(90) * Matrix4x4::Translation(5, 6, 7);
    const Vector3D point = Vector3D(1, 0, 0).TransformCoord(m);
    const Vector3D direction = Vector3D(1, 0, 0).TransformNormal(m);
    EXPECT_FLOAT_EQ(point.x, 5);
    EXPECT_FLOAT_EQ(point.y, 7);
    EXPECT_FLOAT_EQ(point.z, 7);
    EXPECT_EQ(direction, Vector3D(0, 1, 0));

    // w = 1 picks up the translation, w = 0 does not; the result keeps its w.
    EXPECT_EQ(Vector4D(0, 0, 0, 1).Transform(m), Vector4D(5, 6, 7, 1));
    EXPECT_EQ(Vector4D(1, 0, 0, 0).Transform(m), Vector4D(0, 1, 0, 0));
    // TransformCoord divides by w.
    Matrix4x4 halve;
    // With w = 2 in the result, (2, 4, 6) comes out halved.
    halve.m[3][3] = 2;
    EXPECT_EQ(Vector3D(2, 4, 6).TransformCoord(halve), Vector3D(1, 2, 3));
}

TEST(VectorTest, DotAndCrossIgnoreW) {
    // 4 + 10 + 18 = 32; counting w would add 10000.
    EXPECT_FLOAT_EQ(Vector4D(1, 2, 3, 100).Dot(Vector4D(4, 5, 6, 100)), 32.0f);
    EXPECT_EQ(Vector4D(1, 0, 0, 9).Cross(Vector4D(0, 1, 0, 9)), Vector4D(0, 0, 1, 0));
    EXPECT_EQ(Vector3D(1, 0, 0).Cross(Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
}

}  // namespace
