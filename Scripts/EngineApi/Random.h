#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The engine's random numbers: one sequence shared by every script, seeded
// when the program starts. Main thread.
class Random {
public:
    // In [0, 1).
    static float get_value();
    // Between min and max: (min, max] when min < max.
    static float Range(float min, float max);
    // [min, max) when min < max, (max, min] when min > max, min when equal.
    static int32_t Range(int32_t min, int32_t max);
    // A point on the sphere of radius 1.
    static Vector3 get_onUnitSphere();

private:
    static int32_t RandomRangeInt(int32_t min, int32_t max);

    // ---- The engine calls that carry value types; the members above go
    // through them ----
    static void INTERNAL_get_onUnitSphere(Vector3* value);
};

}  // namespace OrvaneEngine
