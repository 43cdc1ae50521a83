#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

// A colour of four float channels, laid out like the engine's ColorRGBA.
// Channels are never clamped: interpolation and products may leave [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Opaque: alpha 1.
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}

    // a + (b - a)·t on all four channels, t clamped to [0, 1].
    static Color Interpolate(Color a, Color b, float t);

    static Color get_pureRed() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_pureGreen() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_pureBlue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_opaqueWhite() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_opaqueBlack() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // 235/255 green, 4/255 blue.
    static Color get_warmYellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static Color get_pureCyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_pureMagenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_halfGrey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_midGrey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_transparentBlack() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    static Color op_Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    // All four channels, alpha too.
    static Color op_Multiply(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    static Color op_Multiply(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    // Vector4's inequality over (r, g, b, a).
    static bool op_Inequality(Color a, Color b) { return Vector4::op_Inequality(op_Implicit(a), op_Implicit(b)); }
    // (x, y, z, w) = (r, g, b, a).
    static Vector4 op_Implicit(Color c) { return {c.r, c.g, c.b, c.a}; }

    // Vector4's hash over (r, g, b, a).
    int32_t GetHashCode() const;
    // True only for a boxed Color whose channels are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    ScriptString* ToString() const;

    friend Color operator*(Color a, Color b) { return op_Multiply(a, b); }
    friend Color operator*(Color c, float s) { return op_Multiply(c, s); }
    friend Color operator*(float s, Color c) { return op_Multiply(s, c); }
    friend bool operator!=(Color a, Color b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
