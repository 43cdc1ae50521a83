#pragma once

#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// The steering law the car controllers share. Steering moves toward its
// target at a rate that falls with speed and rises with the distance from
// the counter-steer angle (the steering that points the wheels along the
// direction of travel), and never passes the target.
class SteeringRamp {
public:
    // Times in seconds for a full-lock sweep away from the centre and back
    // toward it, seconds added per m/s, the counter-steer gain and a rate factor.
    static constexpr float kRadiansPerDegree = 0.017453292f;

    struct Settings {
        float steerTime;
        float steerReturnTime;
        float steerTimePerSpeed;
        float steerReturnTimePerSpeed;
        float counterSteerGain;
        float steerSpeed;
    };

    // The counter-steer angle as a fraction of full lock (maxSteeringRadians);
    // 0 below 1 m/s.
    static float CounterSteer(OrvaneEngine::Vector3 velocity, OrvaneEngine::Vector3 forward, float maxSteeringRadians);
    // The steering after dt seconds, from `steer` toward `target` at `speed` m/s.
    static float Step(float steer, float target, float speed, float counterSteer, const Settings& settings, float dt);
};

}  // namespace Racing
