#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

struct Color;

// A colour of four byte channels, laid out like the engine's ColorRGBA32:
// one 32-bit word with red in the lowest byte.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    // Float to bytes: each channel clamped to [0, 1], times 255, truncated
    // (NaN gives 0). Bytes to float: each divided by 255.
    static Color32 op_Implicit(Color c);
    static Color op_Implicit(Color32 c);

    ScriptString* ToString() const;
};

}  // namespace OrvaneEngine
