#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"

namespace Racing {

// How an AI driver commands a car: through its controller, never the engine
// directly. A script interface: a pointer to it is the implementing
// controller itself, and each call runs that class's method, looked up once
// per class (a null controller raises "System"."NullReferenceException").
//
// Gears are the engine's: 0 reverse, 1 neutral, 2 first forward gear.
class AiCarControl : public ScriptObject {
public:
    static constexpr int32_t kReverseGear = 0;
    static constexpr int32_t kNeutral = 1;
    static constexpr int32_t kFirstGear = 2;

    float GetSpeed();
    float GetEngineRpm();
    int32_t GetGear();
    void SetGear(int32_t gear);
    void SetReverse(bool reverse);
    void SetReversing(bool reversing);
    void SetBrakePassThrough(bool passThrough);
    float GetControlFactor();
    // The drive command: throttle (limited to -1 .. 1.5) and brake, gated by
    // the race state. The handbrake wish is not used by the controllers.
    void Drive(bool handbrakeWish, float throttleIn, float brakeIn);
    void SetSteer(float steer);
    // Called every frame while racing.
    void Tick();
};

}  // namespace Racing
