#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/EngineApi/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVANE_QUATERNION_LANES 1
#else
#define ORVANE_QUATERNION_LANES 0
#endif

namespace OrvaneEngine {

// A rotation: x, y, z (vector part) and w (scalar part), laid out like the
// engine's Quaternionf. Default construction gives all zeros; the identity
// is get_identityRotation(). Nothing here normalizes. Angles are in degrees
// unless a name says radians.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static Quaternion get_identityRotation() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static float DotProduct(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // ---- Engine calls ----
    // The identity for an axis of length 1e-6 or less.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion INTERNAL_CALL_AngleAxis(float angle, Vector3* axis);
    // Forward along `forward`, up as near `up` as possible; a forward of
    // length 1e-5 or less logs "Look rotation viewing vector is zero" and
    // gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up);
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion INTERNAL_CALL_LookRotation(Vector3* forward, Vector3* up);
    // Along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion INTERNAL_CALL_Slerp(Quaternion* a, Quaternion* b, float t);
    // The conjugate (x, y, z negated), not divided by the squared length.
    static Quaternion Inverse(Quaternion q);
    static Quaternion INTERNAL_CALL_Inverse(Quaternion* q);
    // Euler angles in radians, each in [0, 2π), of the normalized rotation.
    static Vector3 Internal_ToEulerRad(Quaternion q);
    static Vector3 INTERNAL_CALL_Internal_ToEulerRad(Quaternion* q);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Quaternion INTERNAL_CALL_Internal_FromEulerRad(Vector3* euler);

    // ---- Euler angles ----
    // Degrees, each in [0, 360).
    Vector3 get_eulerAngles() const;
    static Quaternion FromEulerDegrees(float x, float y, float z);
    static Quaternion FromEulerDegrees(Vector3 euler);
    // Radians, not degrees.
    Vector3 ToEulerRadians() const;
    Vector3 AsEulerRadians() const;

    // ---- Products and comparison ----
    // The Hamilton product: rotating by the result rotates by r, then by l.
    static Quaternion op_Multiply(Quaternion l, Quaternion r)
    {
        return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
    }
    // p rotated by q (q is not normalized first).
    static Vector3 op_Multiply(Quaternion q, Vector3 p);
    // True when the dot product is at most 0.999999: q and -q are unequal,
    // and a NaN gives false. There is no equality operator.
    static bool op_Inequality(Quaternion a, Quaternion b)
    {
        return DotProduct(a, b) <= ValueTypeSupport::kRotationEqualityThreshold;
    }

    // The hash of Vector4 over (x, y, z, w).
    int32_t GetHashCode() const;
    // True only for a boxed Quaternion whose components are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    ScriptString* ToString() const;
    ScriptString* ToString(ScriptString* format) const;

    friend Quaternion operator*(Quaternion l, Quaternion r) { return op_Multiply(l, r); }
    friend Vector3 operator*(Quaternion q, Vector3 p) { return op_Multiply(q, p); }
    friend bool operator!=(Quaternion a, Quaternion b) { return op_Inequality(a, b); }
};

// The rotation matrix of q times p. Where the processor has 128-bit vectors
// the three columns are built in lanes and summed as column0·px + column1·py
// + column2·pz: every lane takes the same operations in the same order as the
// scalar form below, so both give the same bits.
inline Vector3 Quaternion::op_Multiply(Quaternion q, Vector3 p)
{
#if ORVANE_QUATERNION_LANES
    const __m128 v = _mm_setr_ps(q.x, q.y, q.z, q.w);
    const __m128 twice = _mm_add_ps(v, v);  // X Y Z
    const __m128 squares = _mm_mul_ps(v, twice);  // xx yy zz
    // 1 - (yy + zz), 1 - (xx + zz), 1 - (xx + yy)
    const __m128 diagonal =
        _mm_sub_ps(_mm_set1_ps(1.0f), _mm_add_ps(_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 0, 0, 1)),
                                                 _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(3, 1, 2, 2))));
    // xy xz yz, and wz wy wx
    const __m128 products =
        _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 0)), _mm_shuffle_ps(twice, twice, _MM_SHUFFLE(3, 2, 2, 1)));
    const __m128 wProducts =
        _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)), _mm_shuffle_ps(twice, twice, _MM_SHUFFLE(3, 0, 1, 2)));
    const __m128 sums = _mm_add_ps(products, wProducts);  // xy + wz, xz + wy, yz + wx
    const __m128 differences = _mm_sub_ps(products, wProducts);  // xy - wz, xz - wy, yz - wx
    // (diagonal 0, sum 0, difference 1), (difference 0, diagonal 1, sum 2), (sum 1, difference 2, diagonal 2)
    const __m128 low0 = _mm_unpacklo_ps(diagonal, sums);
    const __m128 column0 = _mm_shuffle_ps(low0, differences, _MM_SHUFFLE(1, 1, 1, 0));
    const __m128 low1 = _mm_unpacklo_ps(differences, diagonal);
    const __m128 column1 = _mm_shuffle_ps(low1, sums, _MM_SHUFFLE(2, 2, 3, 0));
    const __m128 mixed = _mm_shuffle_ps(sums, differences, _MM_SHUFFLE(2, 2, 1, 1));
    const __m128 column2 = _mm_shuffle_ps(mixed, diagonal, _MM_SHUFFLE(2, 2, 2, 0));
    const __m128 rotated = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(p.x)), _mm_mul_ps(column1, _mm_set1_ps(p.y))),
        _mm_mul_ps(column2, _mm_set1_ps(p.z)));
    float lanes[4];
    _mm_storeu_ps(lanes, rotated);
    return {lanes[0], lanes[1], lanes[2]};
#else
    const float X = q.x * 2.0f, Y = q.y * 2.0f, Z = q.z * 2.0f;
    const float xx = q.x * X, yy = q.y * Y, zz = q.z * Z;
    const float xy = q.x * Y, xz = q.x * Z, yz = q.y * Z;
    const float wx = q.w * X, wy = q.w * Y, wz = q.w * Z;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
#endif
}

}  // namespace OrvaneEngine
