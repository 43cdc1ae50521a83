#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

// A 3D point, direction, scale or set of Euler angles: three floats, laid out
// like the engine's Vector3f. Any float may stand in any field.
//
// Two vectors compare equal (==) when the squared length of their difference
// is below 9.9999994e-11 and unequal (!=) when it is not; with a NaN both
// are false. Unit vectors of vectors no longer than 1e-5 are zero.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}

    // 0 x, 1 y, 2 z; any other index raises "System"."IndexOutOfRangeException".
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    // a + (b - a)·t with t clamped to [0, 1].
    static Vector3 Interpolate(Vector3 a, Vector3 b, float t);
    // The engine's spherical interpolation (t clamped to [0, 1] there).
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 INTERNAL_CALL_Slerp(Vector3* a, Vector3* b, float t);

    static Vector3 ComponentProduct(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    void ComponentProductInPlace(Vector3 scale);
    static Vector3 CrossProduct(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float DotProduct(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    // v divided by its length, or zero when the length is 1e-5 or less.
    static Vector3 UnitOf(Vector3 v);
    void NormalizeInPlace();
    Vector3 get_unit() const;

    static float LengthOf(Vector3 v);
    float get_length() const;
    static float LengthSquaredOf(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    float get_lengthSquared() const { return LengthSquaredOf(*this); }
    static float DistanceBetween(Vector3 a, Vector3 b);
    // Degrees in [0, 180]; 90 when either vector is (near) zero.
    static float AngleBetween(Vector3 from, Vector3 to);

    // Per component: a's value when strictly smaller (larger), else b's; a
    // NaN in a gives b's component.
    static Vector3 ComponentMinimum(Vector3 a, Vector3 b);
    static Vector3 ComponentMaximum(Vector3 a, Vector3 b);

    static Vector3 get_zeroVector() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 get_allOnes() { return {1.0f, 1.0f, 1.0f}; }
    static Vector3 get_axisX() { return {1.0f, 0.0f, 0.0f}; }
    static Vector3 get_negAxisX() { return {-1.0f, 0.0f, 0.0f}; }
    static Vector3 get_axisY() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 get_negAxisY() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 get_axisZ() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 get_negAxisZ() { return {0.0f, 0.0f, -1.0f}; }

    static Vector3 op_Addition(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 op_Subtraction(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 op_UnaryNegation(Vector3 v) { return {-v.x, -v.y, -v.z}; }
    static Vector3 op_Multiply(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    static Vector3 op_Multiply(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
    static Vector3 op_Division(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
    static bool op_Equality(Vector3 a, Vector3 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) < ValueTypeSupport::kEqualityThreshold;
    }
    static bool op_Inequality(Vector3 a, Vector3 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) >= ValueTypeSupport::kEqualityThreshold;
    }

    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) over the float bit patterns.
    int32_t GetHashCode() const;
    // True only for a boxed Vector3 whose components are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    // "(x, y, z)" with one decimal each, or each component under the numeric format.
    ScriptString* ToString() const;
    ScriptString* ToString(ScriptString* format) const;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return op_Addition(a, b); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return op_Subtraction(a, b); }
    friend Vector3 operator-(Vector3 v) { return op_UnaryNegation(v); }
    friend Vector3 operator*(Vector3 v, float s) { return op_Multiply(v, s); }
    friend Vector3 operator*(float s, Vector3 v) { return op_Multiply(s, v); }
    friend Vector3 operator/(Vector3 v, float s) { return op_Division(v, s); }
    friend bool operator==(Vector3 a, Vector3 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector3 a, Vector3 b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
