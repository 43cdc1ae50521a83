#pragma once

namespace OrvaneEngine {

// A 2D point or direction: two floats, laid out like the engine's Vector2f.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
};

}  // namespace OrvaneEngine
