/*
 * Computes car steering as plain arithmetic, with no state kept between calls. CounterSteer turns
 * the car's sideways slip into a fraction of full lock, and Step takes such a fraction as the
 * angle toward which steering is sped up.
 */
#include "Scripts/Racing/Car/SteeringRamp.h"

#include <algorithm>
#include <cmath>

namespace Racing {

using OrvaneEngine::Vector3;

namespace {

// Below this speed (m/s) there is no counter-steer.
constexpr float kCounterSteerSpeed = 1.0f;

}  // namespace

float SteeringRamp::CounterSteer(Vector3 velocity, Vector3 forward, float maxSteeringRadians)
{
    const float speed = velocity.get_length();
    if (speed < kCounterSteerSpeed)
        return 0.0f;
    const Vector3 direction = velocity * (1.0f / speed);
    const float cross = Vector3::CrossProduct(direction, forward).y;
    // Rounding can push the sine of two unit vectors just past 1, where asin gives NaN.
    const float slip = std::asin(std::clamp(cross, -1.0f, 1.0f));
    return -slip / maxSteeringRadians;
}

float SteeringRamp::Step(float steer, float target, float speed, float counterSteer, const Settings& settings, float dt)
{
    const float s = steer;
    const float t = target;
    if (t == s)
        return s;
    // Toward the centre: the return times; away from it: the steering times.
    const bool returning = t < s ? s > 0.0f : s < 0.0f;
    const float baseTime = returning ? settings.steerReturnTime : settings.steerTime;
    const float perSpeed = returning ? settings.steerReturnTimePerSpeed : settings.steerTimePerSpeed;
    float rate = settings.steerSpeed / (baseTime + speed * perSpeed);
    if (t < s)
    {
        // With s 0.5, counterSteer 0.1 and a gain of 4 the rate is multiplied by 0.4 * 4 + 1 =
        // 2.6; the factor shrinks to 1 at the counter-steer angle, so the rate does not jump
        // there.
        if (s > counterSteer)
            rate *= (s - counterSteer) * settings.counterSteerGain + 1.0f;
        return std::max(s - rate * dt, t);
    }
    if (s < counterSteer)
        rate *= (counterSteer - s) * settings.counterSteerGain + 1.0f;
    return std::min(s + rate * dt, t);
}

}  // namespace Racing
