#pragma once

#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

// A lens-flare source.
class LensFlare : public Behaviour {
public:
    // Takes effect from the next flare render.
    void set_brightness(float value);
};

}  // namespace OrvaneEngine
