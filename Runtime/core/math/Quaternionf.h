#pragma once

#include <cmath>

#include "Runtime/core/math/Vector3f.h"

class Matrix33f;
class Matrix4x4f;

// A rotation when of unit length. Components are x, y, z (the vector part)
// and w (the scalar part). No operation normalises its input unless it says so.
struct Quaternionf {
    static constexpr const char* kTypeName = "Quaternionf";

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Default construction gives the identity rotation.
    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Serialized as "x", "y", "z", "w" (floats, no padding).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    friend constexpr bool operator==(const Quaternionf& a, const Quaternionf& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

// Hamilton product: applying the result rotates by b first, then by a.
inline constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline constexpr Quaternionf operator-(const Quaternionf& q) { return {-q.x, -q.y, -q.z, -q.w}; }
inline constexpr Quaternionf operator*(const Quaternionf& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
inline constexpr Quaternionf operator/(const Quaternionf& q, float s) { return {q.x / s, q.y / s, q.z / s, q.w / s}; }

inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// The vector part negated: the inverse rotation of a unit quaternion.
inline constexpr Quaternionf Conjugate(const Quaternionf& q) { return {-q.x, -q.y, -q.z, q.w}; }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }

// Rotates v by the unit quaternion q (q·v·q*).
inline constexpr Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u{q.x, q.y, q.z};
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// Rotation matrix of q without normalising it.
void QuaternionToRotationMatrix(const Quaternionf& q, Matrix33f& out);
// The same rotation in a 4x4 with zero translation and last row 0, 0, 0, 1.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// The unit quaternion of a rotation matrix.
Quaternionf QuaternionFromRotationMatrix(const Matrix33f& m);
// Euler angles in radians, composed as Ry(y)·Rx(x)·Rz(z).
Quaternionf QuaternionFromEulerRadians(const Vector3f& euler);
// Euler angles in radians in 0 … 2π (see Matrix33f::ToEuler).
Vector3f QuaternionToEulerAngles(const Quaternionf& q);
// Spherical interpolation along the shorter arc; close inputs are blended
// linearly and renormalised.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// The angle in radians between two unit quaternions' rotations.
float QuaternionAngle(const Quaternionf& a, const Quaternionf& b);
// The rotation that looks along `forward` with `up` as near its y axis as
// possible. Writes `out` and returns true only when the basis is well formed.
bool QuaternionLookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
