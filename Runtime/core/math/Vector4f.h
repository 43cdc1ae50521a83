/*
 * A plain group of four floats that treats w like the other components in arithmetic, comparison
 * and serialization. It converts to and from Vector3f by adding or dropping w.
 */
#pragma once

#include "Runtime/core/math/Vector3f.h"

// Four floats: homogeneous points, tangents (xyz plus the handedness in w),
// matrix columns.
struct Vector4f {
    static constexpr const char* kTypeName = "Vector4f";

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    // Counts on the four floats lying next to each other in the order x, y, z, w; the index must
    // be 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3f xyz() const { return {x, y, z}; }

    // Serialized as "x", "y", "z", "w" (floats).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    friend constexpr bool operator==(const Vector4f& a, const Vector4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

inline constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
// Scales w too, so a point with w = 1 times 2 ends up with w = 2.
inline constexpr Vector4f operator*(const Vector4f& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline constexpr float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
