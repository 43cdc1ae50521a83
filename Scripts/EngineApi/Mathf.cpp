/*
 * Supplies the float maths that scripts call, with edge cases pinned down so results do not depend
 * on undefined conversions. The integer roundings funnel through one saturating conversion, the
 * array minimum and maximum share one scan, and both interpolations rely on ClampUnit. The
 * functions keep no state; damping stores its speed in the caller's variable, which must be passed
 * back on the next call.
 */
#include "Scripts/EngineApi/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine {

namespace {

constexpr float kNearlyEqualFactor = 1e-6f;
// Keeps the tolerance above zero. Comparing 0 with 0 gives a scaled tolerance of 0, and the strict
// test 0 < 0 would call them different.
constexpr float kNearlyEqualFloor = 9.403955e-38f;
constexpr float kMinimumSmoothTime = 0.0001f;

// Rounds toward the nearest int limit when out of range; NaN gives 0.
int32_t SaturatingInt(double value)
{
    // Tested first because NaN fails both range checks below and would reach the cast, where
    // converting it is undefined.
    if (std::isnan(value))
        return 0;
    // Double holds both int limits exactly, so the bounds are sharp: 3e9 gives 2147483647, while
    // 2147483646.0 passes through to the cast.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}


// The first value, replaced by each later one that `replaces` it.
template <class Replaces>
float PickFrom(Array<float>* values, Replaces replaces)
{
    if (values == nullptr)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        // The reads below need a real array, so Raise has to leave this function.
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException", "");
    }
    const int32_t count = values->Count();
    if (count == 0)
        return 0.0f;
    // A NaN in first place stays, since no comparison with it succeeds: {NaN, 1} gives NaN, but
    // {1, NaN} gives 1.
    float result = (*values)[0];
    for (int32_t i = 1; i < count; ++i)
        if (replaces((*values)[static_cast<uintptr_t>(i)], result))
            result = (*values)[static_cast<uintptr_t>(i)];
    return result;
}

}  // namespace

float Mathf::Sine(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cosine(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tangent(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::ArcSine(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::ArcCosine(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::ArcTangent(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }

float Mathf::ArcTangent2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf::SquareRoot(float f) { return std::sqrt(f); }

float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }

float Mathf::Exponential(float f) { return static_cast<float>(std::exp(static_cast<double>(f))); }

float Mathf::NaturalLog(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }

float Mathf::LogBase(float f, float base)
{
    const float result = static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(base)));
    // Minus zero compares equal to 0, so this catches it. For f = 1 and base = 0.5, 0 / -0.693 is
    // -0 and comes out as plus 0.
    return result == 0.0f ? 0.0f : result;
}

float Mathf::Abs(float f) { return std::fabs(f); }

int32_t Mathf::Abs(int32_t value)
{
    // Negating in unsigned arithmetic wraps, where negating the smallest int as a signed value
    // would overflow.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::Minimum(Array<float>* values)
{
    return PickFrom(values, [](float candidate, float current) { return candidate < current; });
}

float Mathf::Maximum(Array<float>* values)
{
    return PickFrom(values, [](float candidate, float current) { return candidate > current; });
}

float Mathf::FloorOf(float f) { return std::floor(f); }

float Mathf::RoundToNearest(float f)
{
    // Halves go to the even neighbour: the processor's own rounding (the
    // engine never changes the rounding mode). A zero, either sign, gives
    // plus zero.
    if (f == 0.0f)
        return 0.0f;
    return std::rint(f);
}

int32_t Mathf::CeilingAsInt(float f) { return SaturatingInt(std::ceil(static_cast<double>(f))); }

int32_t Mathf::FloorAsInt(float f) { return SaturatingInt(std::floor(static_cast<double>(f))); }

int32_t Mathf::RoundAsInt(float f) { return SaturatingInt(RoundToNearest(f)); }

float Mathf::SignNonZero(float f) { return f < 0.0f ? -1.0f : 1.0f; }

// NaN fails both tests and gives 1, so an interpolation with a NaN t ends at b.
float Mathf::ClampUnit(float f) { return f < 0.0f ? 0.0f : (f < 1.0f ? f : 1.0f); }

float Mathf::Interpolate(float a, float b, float t) { return a + (b - a) * ClampUnit(t); }

float Mathf::InterpolateAngle(float a, float b, float t)
{
    // From 350 to 10 the raw difference is -340, which wraps to 20, so t = 0.5 gives 360. The sum
    // is not wrapped again and may lie outside 0 to 360.
    float difference = Wrap(b - a, 360.0f);
    if (difference > 180.0f)
        difference -= 360.0f;
    return a + difference * ClampUnit(t);
}

float Mathf::InverseInterpolate(float a, float b, float v)
{
    if (a < b)
    {
        if (v < a)
            return 0.0f;
        if (v > b)
            return 1.0f;
        return (v - a) / (b - a);
    }
    if (a > b)
    {
        if (v < b)
            return 1.0f;
        if (v > a)
            return 0.0f;
        // Descending ranges count from the far end: a = 10, b = 0, v = 2.5 gives 1 - 0.25 = 0.75.
        return 1.0f - (v - b) / (a - b);
    }
    return 0.0f;
}

bool Mathf::NearlyEqual(float a, float b)
{
    const float larger = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(kNearlyEqualFactor * larger, kNearlyEqualFloor);
}

// Floor, unlike truncation, brings negative input into range: Wrap(-30, 360) is -30 + 360 = 330.
float Mathf::Wrap(float t, float length) { return t - std::floor(t / length) * length; }

float Mathf::DampToward(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // Keeps the division below finite, and keeps an infinite maxSpeed times smoothTime from
    // becoming NaN.
    smoothTime = std::max(kMinimumSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    float change = current - target;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;

    // The spring aims at a point at most maxChange away. From 0 to 100 with maxSpeed 10 and
    // smoothTime 1, it aims at 10. The overshoot test below still uses the real target.
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    float result = clampedTarget + (change + temp) * decay;
    if ((target - current > 0.0f) == (result > target))
    {
        // Reached or passed: stop on the target. The speed to get there is
        // (result - target) / deltaTime, which is 0 (and must not become
        // 0 / 0 when time stands still).
        result = target;
        velocity = 0.0f;
    }
    else
        velocity = (velocity - omega * temp) * decay;
    return result;
}

float Mathf::DampToward(float current, float target, float& velocity, float smoothTime)
{
    // Each call advances by a whole frame's time, so calling it twice in one frame moves twice as
    // far in time.
    return DampToward(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                      Time::get_deltaTime());
}

}  // namespace OrvaneEngine
