#pragma once

namespace OrvaneEngine {

// A colour of four float channels, usually 0 … 1, laid out like the engine's
// ColorRGBA.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
};

}  // namespace OrvaneEngine
