#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// An axis-aligned rectangle: its minimum corner, width and height, laid out
// like the engine's Rectf. Left is x, top is y, right x + width and bottom
// y + height; width and height may be negative.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }
    // (left, top, right - left, bottom - top).
    static Rect FromEdges(float left, float top, float right, float bottom);

    float get_x() const { return x; }
    void set_x(float value) { x = value; }
    float get_y() const { return y; }
    void set_y(float value) { y = value; }
    float get_width() const { return width; }
    void set_width(float value) { width = value; }
    float get_height() const { return height; }
    void set_height(float value) { height = value; }

    Vector2 get_minCorner() const { return {x, y}; }
    Vector2 get_midPoint() const { return {x + width / 2.0f, y + height / 2.0f}; }
    Vector2 get_dimensions() const { return {width, height}; }

    float get_left() const { return x; }
    float get_top() const { return y; }
    float get_right() const { return x + width; }
    float get_bottom() const { return y + height; }
    // Each edge setter keeps the opposite edge where it was.
    void set_left(float value);
    void set_top(float value);
    void set_right(float value);
    void set_bottom(float value);

    // Left and top edges inside, right and bottom edges outside; z is ignored.
    bool ContainsPoint(Vector2 point) const;
    bool ContainsPoint(Vector3 point) const;

    // Exact comparison of the four fields (no threshold).
    static bool op_Equality(Rect a, Rect b);
    static bool op_Inequality(Rect a, Rect b) { return !op_Equality(a, b); }

    // h(x) ^ (h(width) << 2) ^ (h(y) >> 2) ^ (h(height) >> 1).
    int32_t GetHashCode() const;
    // True only for a boxed Rect whose fields are equal, NaN equal to NaN.
    bool Equals(ScriptObject* other) const;
    ScriptString* ToString() const;

    friend bool operator==(Rect a, Rect b) { return op_Equality(a, b); }
    friend bool operator!=(Rect a, Rect b) { return op_Inequality(a, b); }
};

}  // namespace OrvaneEngine
