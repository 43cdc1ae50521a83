#pragma once

#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// An axis-aligned box: its centre and its extents (half the size on each
// axis), laid out like the engine's AABB.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 inCenter, Vector3 inExtents) : center(inCenter), extents(inExtents) {}
};

}  // namespace OrvaneEngine
