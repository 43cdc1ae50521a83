#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How a source's volume falls off with distance; the engine takes the number
// unchanged.
enum class AudioRolloffMode : int32_t {
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
};

}  // namespace OrvaneEngine
