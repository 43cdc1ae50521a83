#pragma once

#include <cstdint>

namespace OrvaneEngine {

// When a source's velocity, for the Doppler shift, is measured; the engine
// takes the number unchanged.
enum class AudioVelocityUpdateMode : int32_t {
    Auto = 0,
    Fixed = 1,
    Dynamic = 2,
};

}  // namespace OrvaneEngine
