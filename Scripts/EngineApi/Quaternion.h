#pragma once

namespace OrvaneEngine {

// A rotation: x, y, z (vector part) and w (scalar part), laid out like the
// engine's Quaternionf. Default construction gives all zeros, as the
// runtime's zeroed memory does; use Identity() for no rotation.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
};

}  // namespace OrvaneEngine
