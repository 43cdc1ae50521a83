#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A set of layers, one bit per layer (bit n: layer n), laid out like the
// engine's BitField.
struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int32_t bits) : value(bits) {}
};

}  // namespace OrvaneEngine
