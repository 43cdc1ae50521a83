#pragma once

#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// A point of a route and the way the route runs there (a unit vector, or
// zero where the route does not move).
struct RouteSample {
    OrvaneEngine::Vector3 position;
    OrvaneEngine::Vector3 direction;

    RouteSample() = default;
    RouteSample(OrvaneEngine::Vector3 atPosition, OrvaneEngine::Vector3 towards)
        : position(atPosition), direction(towards)
    {
    }
};

}  // namespace Racing
