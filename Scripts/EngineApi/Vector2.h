#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

struct Vector3;

// A 2D point or direction: two floats, laid out like the engine's Vector2f.
// Equality and unit vectors follow the rules of Vector3.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}

    // 0 x, 1 y; any other index raises "System"."IndexOutOfRangeException".
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    // a + (b - a)·t with t clamped to [0, 1].
    static Vector2 Interpolate(Vector2 a, Vector2 b, float t);
    static Vector2 ComponentProduct(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float DotProduct(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

    // Divided by the length, or (0, 0) when the length is 1e-5 or less.
    void NormalizeInPlace();
    Vector2 get_unit() const;

    float get_length() const;
    float get_lengthSquared() const { return LengthSquaredOf(*this); }
    static float LengthSquaredOf(Vector2 v) { return v.x * v.x + v.y * v.y; }
    static float DistanceBetween(Vector2 a, Vector2 b);
    // Degrees in [0, 180]; 90 when either vector is (near) zero.
    static float AngleBetween(Vector2 from, Vector2 to);

    static Vector2 get_zeroVector() { return {0.0f, 0.0f}; }
    static Vector2 get_allOnes() { return {1.0f, 1.0f}; }
    static Vector2 get_axisY() { return {0.0f, 1.0f}; }

    static Vector2 op_Addition(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 op_Subtraction(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 op_UnaryNegation(Vector2 v) { return {-v.x, -v.y}; }
    static Vector2 op_Multiply(Vector2 v, float s) { return {v.x * s, v.y * s}; }
    static Vector2 op_Multiply(float s, Vector2 v) { return {v.x * s, v.y * s}; }
    static Vector2 op_Division(Vector2 v, float s) { return {v.x / s, v.y / s}; }
    static bool op_Equality(Vector2 a, Vector2 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) < ValueTypeSupport::kEqualityThreshold;
    }
    static bool op_Inequality(Vector2 a, Vector2 b)
    {
        return LengthSquaredOf(op_Subtraction(a, b)) >= ValueTypeSupport::kEqualityThreshold;
    }
    // 3D to 2D (z dropped) and 2D to 3D (z = 0).
    static Vector2 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector2 v);

    // h(x) ^ (h(y) << 2) over the float bit patterns.
    int32_t GetHashCode() const;
    // True only for a boxed Vector2 whose components are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    ScriptString* ToString() const;
    ScriptString* ToString(ScriptString* format) const;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return op_Addition(a, b); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return op_Subtraction(a, b); }
    friend Vector2 operator-(Vector2 v) { return op_UnaryNegation(v); }
    friend Vector2 operator*(Vector2 v, float s) { return op_Multiply(v, s); }
    friend Vector2 operator*(float s, Vector2 v) { return op_Multiply(s, v); }
    friend Vector2 operator/(Vector2 v, float s) { return op_Division(v, s); }
    friend bool operator==(Vector2 a, Vector2 b) { return op_Equality(a, b); }
    friend bool operator!=(Vector2 a, Vector2 b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
