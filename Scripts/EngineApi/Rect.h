#pragma once

namespace OrvaneEngine {

// An axis-aligned rectangle: its minimum corner, width and height, laid out
// like the engine's Rectf.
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
};

}  // namespace OrvaneEngine
