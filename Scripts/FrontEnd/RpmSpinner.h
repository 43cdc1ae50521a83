#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Spins its object about its own y axis at rpm revolutions a minute of game
// time (one a minute is 6 degrees a second).
class RpmSpinner : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kDegreesPerSecondPerRpm = 6.0f;

    float rpm = 10.0f;

    void Start() {}
    void Update();
};

}  // namespace FrontEnd
