#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Color.h"

namespace OrvaneEngine {

// A light: its colour, intensity and shadow settings.
class Light : public Behaviour {
public:
    Color get_color();
    void set_color(Color value);
    float get_intensity();
    void set_intensity(float value);
    // Shadows rendered after a change use the new value.
    float get_shadowStrength();
    void set_shadowStrength(float value);
    void set_shadowBias(float value);

    // ---- The engine calls that carry value types; the members above go
    // through them ----
    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
};

}  // namespace OrvaneEngine
