#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How a force pushed onto a rigid body is applied; the physics kit takes the
// number unchanged.
enum class ForceMode : int32_t {
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    SmoothImpulse = 3,
    SmoothVelocityChange = 4,
    Acceleration = 5,
};

}  // namespace OrvaneEngine
