#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/BasicCar.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerRegister.h"

namespace Racing {

// Keyboard driving of the sample car: the vertical axis is throttle (up) or
// brake (down), the horizontal axis steers, space is the handbrake. In a
// race the car holds on its handbrake until the start and after its finish;
// with no race manager or racer it drives always. A car lying on its side or
// roof (local z angle strictly between 80° and 280°) for longer than
// resetDelay seconds is set upright, lifted 0.3 m and moved 0.5 m along +x.
class BasicRacer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kThrottleAxis = "Vertical";
    static constexpr const char* kSteerAxis = "Horizontal";
    // Air drag per m/s of speed.
    static constexpr float kDragPerSpeed = 1.0f / 250.0f;

    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    BasicCar* car = nullptr;
    // Seconds the car has lain on its side or roof.
    float upsideDownTime = 0.0f;
    float resetDelay = 2.0f;

    void Start();
    // Driving, once per physics step.
    void FixedUpdate();
    // The upside-down reset, each frame.
    void Update();

private:
    void DriveByKeys();
    void ResetUpright();
};

}  // namespace Racing
