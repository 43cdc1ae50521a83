#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

struct Vector2;
struct Vector3;

// Four floats (homogeneous points, tangents, shader parameters, matrix rows
// and columns), laid out like the engine's Vector4f. Equality follows the
// rules of Vector3. There is no addition, negation, length or normalization.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4(float inX, float inY) : x(inX), y(inY), z(0.0f), w(0.0f) {}

    // 0 x, 1 y, 2 z, 3 w; any other index raises "System"."IndexOutOfRangeException".
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    // a + (b - a)·t with t clamped to [0, 1].
    static Vector4 Interpolate(Vector4 a, Vector4 b, float t);
    static float DotProduct(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float LengthSquaredOf(Vector4 v) { return DotProduct(v, v); }
    float get_lengthSquared() const { return DotProduct(*this, *this); }

    static Vector4 get_zeroVector() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Vector4 get_allOnes() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    static Vector4 op_Subtraction(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    static Vector4 op_Multiply(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    static Vector4 op_Multiply(float s, Vector4 v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    static Vector4 op_Division(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
    static bool op_Equality(Vector4 a, Vector4 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) < ValueTypeSupport::kEqualityThreshold;
    }
    static bool op_Inequality(Vector4 a, Vector4 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) >= ValueTypeSupport::kEqualityThreshold;
    }
    // 3D to 4D (w = 0), 4D to 3D (w dropped), 2D to 4D (z = w = 0).
    static Vector4 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector4 v);
    static Vector4 op_Implicit(Vector2 v);

    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1) over the float bit
    // patterns (colours and rotations hash the same way).
    int32_t GetHashCode() const;
    // True only for a boxed Vector4 whose components are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    // The components in the rotation's text form.
    ScriptString* ToString() const;

    friend Vector4 operator-(Vector4 a, Vector4 b) { return op_Subtraction(a, b); }
    friend Vector4 operator*(Vector4 v, float s) { return op_Multiply(v, s); }
    friend Vector4 operator*(float s, Vector4 v) { return op_Multiply(s, v); }
    friend Vector4 operator/(Vector4 v, float s) { return op_Division(v, s); }
    friend bool operator==(Vector4 a, Vector4 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector4 a, Vector4 b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
