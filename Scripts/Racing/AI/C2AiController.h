#pragma once

#include <cstdint>

#include "Scripts/Racing/Car/C2CarController.h"

namespace Racing {

class RaceManager;
class RacerRegister;

// The car controller an AI driver commands (implements AiCarControl): the
// base's ramps and lights, with the race gating that holds the car before
// the start, lets it coast after the finish and makes a knocked-out car stop
// with random steering. It has no frame update of its own: everything
// happens in Drive.
//
// The start step finds the race manager by RaceManagerObjectName (none: Drive
// does nothing) and the car's RacerRegister; a missing register, set-up or
// engine fails Drive with a null-reference error.
class C2AiController : public C2CarController {
public:
    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    bool reverseRequested = false;
    bool brakePassThrough = false;
    // Set by SetReversing or a reverse request: the next Drive without a
    // reverse request engages first gear. (The base's flag of this name
    // follows the reverse lights.)
    bool reversing = false;
    bool raceStartLatched = false;
    float steerFactor = 1.0f;

    // The highest throttle command; the lowest is -1.
    static constexpr float kMaxThrottle = 1.5f;

    void Start();
    // Empty: the base's pedal frame step must not run for an AI-driven car.
    void Update() {}

    // ---- AiCarControl ----
    float GetSpeed();
    float GetEngineRpm();
    int32_t GetGear();
    void SetGear(int32_t gear);
    void SetReverse(bool reverse);
    void SetReversing(bool value);
    void SetBrakePassThrough(bool value);
    float GetControlFactor() { return 1.0f; }
    void Drive(bool handbrakeWish, float throttleIn, float brakeIn);
    void SetSteer(float value);
    void Tick() {}

private:
    ORVANE_SCRIPT_ACCESS;

    void GateByRace();
};

}  // namespace Racing
