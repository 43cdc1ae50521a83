#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The colour space the player renders in.
enum class ColorSpace : int32_t {
    Gamma = 0,
    Linear = 1,
};

}  // namespace OrvaneEngine
