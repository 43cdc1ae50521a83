#pragma once

namespace OrvaneEngine {

// A 3D point, direction, scale or set of Euler angles: three floats, laid out
// like the engine's Vector3f.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
};

}  // namespace OrvaneEngine
