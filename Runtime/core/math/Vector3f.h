#pragma once

#include <cmath>

// Three floats: positions, directions, scales, Euler angles (radians).
struct Vector3f {
    static constexpr const char* kTypeName = "Vector3f";

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Serialized as "x", "y", "z" (floats, no padding).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    constexpr Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    friend constexpr bool operator==(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
inline constexpr Vector3f operator*(const Vector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3f operator*(float s, const Vector3f& a) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3f operator/(const Vector3f& a, float s) { return {a.x / s, a.y / s, a.z / s}; }

// Component-wise product.
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
// Divides by the length; a zero vector gives non-finite components.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// Spherical interpolation of direction and linear interpolation of length;
// nearly parallel or tiny inputs fall back to a linear blend.
Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t);

// Makes u unit length ((1, 0, 0) when it is tiny) and v a unit vector
// perpendicular to it in the plane of u and v (any perpendicular when v is
// parallel to u).
void OrthoNormalize(Vector3f& u, Vector3f& v);

// A unit vector perpendicular to n (n need not be normalised).
Vector3f OrthoNormalVector(const Vector3f& n);

// Normalises v after flushing components below 0.00001 to zero, dividing by
// the largest magnitude first so tiny and huge inputs keep their precision.
// `inverseLength` receives 1/|v| of the flushed vector, or 0 when every
// component was flushed (the result is then (0, 1, 0)).
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
