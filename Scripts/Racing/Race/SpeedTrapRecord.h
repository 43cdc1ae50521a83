#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"

namespace Racing {

// One speed measurement of a racer.
class SpeedTrapRecord : public System::Object {
public:
    // The racer's lap when it was recorded.
    int32_t lap = 0;
    // Written as 0; the race does not read it.
    float spare = 0.0f;
    // The car's speed in km/h.
    float speedKmh = 0.0f;

    static SpeedTrapRecord* New(int32_t lap, float speedKmh);
};

}  // namespace Racing
