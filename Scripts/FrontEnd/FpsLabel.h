#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A frame-rate read-out on the UILabel of its object: every updateInterval
// seconds of real time it shows the mean of time scale / frame time over the
// frames since the last read-out, red below 10, yellow below 30, else green.
// A frame of zero (or negative) frame time is skipped: it says nothing of the
// rate and would divide by zero.
class FpsLabel : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kSlow = 10.0f;
    static constexpr float kFair = 30.0f;
    static OrvaneEngine::Color SlowColor() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static OrvaneEngine::Color FairColor() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static OrvaneEngine::Color FastColor() { return {0.0f, 1.0f, 0.0f, 1.0f}; }

    float updateInterval = 0.5f;
    float accumulated = 0.0f;
    int32_t frames = 0;
    float timeLeft = 0.0f;

    void Start();
    // One frame with the engine's real frame time and time scale.
    void Update();
    // One frame of frameTime seconds at the time scale.
    void Tick(float frameTime, float timeScale);
};

}  // namespace FrontEnd
