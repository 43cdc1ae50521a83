#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A colour of four byte channels, laid out like the engine's ColorRGBA32
// (red in the lowest byte).
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
};

}  // namespace OrvaneEngine
