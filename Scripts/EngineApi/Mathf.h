#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"

namespace OrvaneEngine {

// Float functions for scripts: trigonometry and powers in double precision
// narrowed to float, clamps, rounding, angle interpolation and damping.
// Angles are in radians except where a name says so.
class Mathf {
public:
    static float Sine(float f);
    static float Cosine(float f);
    static float Tangent(float f);
    static float ArcSine(float f);
    static float ArcCosine(float f);
    static float ArcTangent(float f);
    static float ArcTangent2(float y, float x);
    // Single precision.
    static float SquareRoot(float f);
    static float Pow(float f, float p);
    static float Exponential(float f);
    static float NaturalLog(float f);
    // ln(f) / ln(base); -0 becomes +0.
    static float LogBase(float f, float base);

    static float Abs(float f);
    // The smallest int stays itself.
    static int32_t Abs(int32_t value);
    static float Minimum(float a, float b) { return a < b ? a : b; }
    static int32_t Minimum(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Maximum(float a, float b) { return a > b ? a : b; }
    static int32_t Maximum(int32_t a, int32_t b) { return a > b ? a : b; }
    // A null array raises "System"."NullReferenceException"; an empty one
    // gives 0. NaN elements never replace the running result.
    static float Minimum(Array<float>* values);
    static float Maximum(Array<float>* values);

    static float FloorOf(float f);
    // Halves go to the even neighbour: 0.5 → 0, 1.5 → 2, -2.5 → -2.
    static float RoundToNearest(float f);
    // Out-of-range results give the nearest int limit; NaN gives 0.
    static int32_t CeilingAsInt(float f);
    static int32_t FloorAsInt(float f);
    static int32_t RoundAsInt(float f);
    // -1 below 0, else 1 (0 and NaN give 1).
    static float SignNonZero(float f);

    static float ClampBetween(float value, float min, float max)
    {
        return value < min ? min : (value > max ? max : value);
    }
    static int32_t ClampBetween(int32_t value, int32_t min, int32_t max)
    {
        return value < min ? min : (value > max ? max : value);
    }
    static float ClampUnit(float f);
    // a + (b - a)·t with t clamped to [0, 1].
    static float Interpolate(float a, float b, float t);
    // Degrees, the shorter way round (a difference of exactly 180 turns
    // positive); t clamped to [0, 1].
    static float InterpolateAngle(float a, float b, float t);
    // Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseInterpolate(float a, float b, float v);
    // |b - a| below 1e-6 of the larger magnitude, or below 9.403955e-38.
    static bool NearlyEqual(float a, float b);
    // t - floor(t / length)·length; a length of 0 gives NaN.
    static float Wrap(float t, float length);

    // Moves `current` toward `target` as a critically damped spring that
    // settles in about `smoothTime`, never faster than `maxSpeed`, over
    // `deltaTime`; `velocity` carries the speed between calls. Never passes
    // the target. A zero time step leaves a velocity of 0.
    static float DampToward(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Unlimited speed over this frame's Time::get_deltaTime().
    static float DampToward(float current, float target, float& velocity, float smoothTime);
};

}  // namespace OrvaneEngine
