// The engine's value classes: points, vectors, matrices (row vectors: world = S x R x T), quaternions.
// Rotation angles are degrees; only ICamera::SetProjection takes radians.
#pragma once

#include <cmath>

namespace Korvo {

template <typename T>
struct Point2D {
    T x{}, y{};
    constexpr Point2D() = default;
    constexpr Point2D(T x_, T y_) : x(x_), y(y_) {}
    // int from float truncates toward zero; float from int is exact.
    template <typename U>
    constexpr Point2D(const Point2D<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)) {}
    constexpr Point2D operator+(const Point2D& o) const { return {T(x + o.x), T(y + o.y)}; }
    constexpr Point2D operator-(const Point2D& o) const { return {T(x - o.x), T(y - o.y)}; }
    constexpr Point2D operator*(float s) const { return {T(x * s), T(y * s)}; }
    constexpr Point2D operator/(float s) const { return {T(x / s), T(y / s)}; }
    constexpr bool operator==(const Point2D& o) const { return x == o.x && y == o.y; }
};

template <typename T>
struct Point3D {
    T x{}, y{}, z{};
    constexpr Point3D() = default;
    constexpr Point3D(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    constexpr Point3D operator+(const Point3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3D operator-(const Point3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3D operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Point3D operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const Point3D& o) const { return x == o.x && y == o.y && z == o.z; }
};

class Matrix4x4;

class Vector2D {
public:
    float x = 0, y = 0;
    constexpr Vector2D() = default;
    constexpr Vector2D(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2D operator+(const Vector2D& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2D operator-(const Vector2D& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2D operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2D operator/(float s) const { return {x / s, y / s}; }
    float Length() const { return std::sqrt(x * x + y * y); }
};

class Vector3D {
public:
    float x = 0, y = 0, z = 0;
    constexpr Vector3D() = default;
    constexpr Vector3D(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3D operator+(const Vector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3D operator-(const Vector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3D operator-() const { return {-x, -y, -z}; }
    constexpr Vector3D operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3D operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3D& operator+=(const Vector3D& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3D& operator-=(const Vector3D& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3D& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr float Dot(const Vector3D& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3D Cross(const Vector3D& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vector3D Normalize() const;
    // Point times matrix, with the divide by w.
    Vector3D TransformCoord(const Matrix4x4& m) const;
    // Direction times the matrix's upper 3x3 (no translation).
    Vector3D TransformNormal(const Matrix4x4& m) const;
};

class Vector4D {
public:
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4D() = default;
    constexpr Vector4D(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4D operator+(const Vector4D& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4D operator-(const Vector4D& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4D operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4D operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vector4D& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    Vector4D Transform(const Matrix4x4& m) const;
    // The three-component forms treat w as 0.
    Vector4D Normalize() const;
    constexpr float Dot(const Vector4D& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector4D Cross(const Vector4D& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x, 0.0f};
    }
};

class Quaternion {
public:
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static Quaternion Identity() { return {}; }
    // Rotation of `degrees` around `axis`.
    static Quaternion RotationAxis(const Vector3D& axis, float degrees);
    // this * o: o's rotation is applied after this one's when used with row vectors.
    Quaternion Mul(const Quaternion& o) const;
    Quaternion Normalize() const;
};

// Row-major 4x4 matrix for row vectors: p' = p x M; translation in the fourth row.
class Matrix4x4 {
public:
    float m[4][4];

    Matrix4x4();  // identity
    static Matrix4x4 Identity() { return Matrix4x4(); }
    bool IsIdentity() const;

    static Matrix4x4 Scaling(float x, float y, float z);
    static Matrix4x4 Translation(float x, float y, float z);
    static Matrix4x4 RotationX(float degrees);
    static Matrix4x4 RotationY(float degrees);
    static Matrix4x4 RotationZ(float degrees);
    // RotationZ(z) x RotationX(x) x RotationY(y).
    static Matrix4x4 RotationZXY(float x, float y, float z);
    static Matrix4x4 RotationQuaternion(const Quaternion& q);
    static Matrix4x4 LookAtLH(const Vector3D& eye, const Vector3D& target, const Vector3D& up);
    static Matrix4x4 PerspectiveFovLH(float fovRadians, float aspect, float zn, float zf);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Matrix4x4 operator+(const Matrix4x4& o) const;
    Matrix4x4 operator*(float s) const;
    bool operator==(const Matrix4x4& o) const;
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;

    Vector3D GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    void SetPosition(const Vector3D& p) { m[3][0] = p.x; m[3][1] = p.y; m[3][2] = p.z; }
    Vector3D GetRight() const { return {m[0][0], m[0][1], m[0][2]}; }
    Vector3D GetUp() const { return {m[1][0], m[1][1], m[1][2]}; }
    Vector3D GetFront() const { return {m[2][0], m[2][1], m[2][2]}; }
    void SetRight(const Vector3D& v) { m[0][0] = v.x; m[0][1] = v.y; m[0][2] = v.z; }
    void SetUp(const Vector3D& v) { m[1][0] = v.x; m[1][1] = v.y; m[1][2] = v.z; }
    void SetFront(const Vector3D& v) { m[2][0] = v.x; m[2][1] = v.y; m[2][2] = v.z; }
    // A scaling matrix of the lengths of the three axis rows.
    Matrix4x4 GetScale() const;
};

// A segment from start to end (shot and pick rays).
class CLine3D {
public:
    Vector3D start, end;
    CLine3D() = default;
    CLine3D(const Vector3D& s, const Vector3D& e) : start(s), end(e) {}
};

// A box given by its six faces, each a point on the face and its outward normal.
class CBox {
public:
    struct Face {
        Vector3D point, normal;
    };
    Face faces[6];
};

}  // namespace Korvo
