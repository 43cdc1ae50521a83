#pragma once

namespace OrvaneEngine {

// Four floats (homogeneous points, tangents, shader parameters), laid out like
// the engine's Vector4f.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
};

}  // namespace OrvaneEngine
