/*
 * Turns the steps of a four-word xorshift state into floats, ranged integers and points on a
 * sphere. Seeding fills all four words from one number and draws then move that state on, so
 * results depend on the seed and on the order and number of calls.
 */
#include "Runtime/core/math/RandomGenerator.h"

#include <cmath>

namespace {

constexpr float kUnitScale = 1.0f / 8388608.0f;  // 2^-23
constexpr uint32_t kUnitMask = 0x7FFFFFu;

}  // namespace

void RandomGenerator::Seed(uint32_t seed)
{
    m_State.x = seed;
    // The + 1 keeps the state from being all zero at seed 0, where xorshift would stay at zero.
    m_State.y = seed * 1812433253u + 1u;
    m_State.z = seed * 88293849u + 1812433254u;
    m_State.w = seed * 1790253981u + 1900727103u;
}

float RandomGenerator::NextUnit() { return static_cast<float>(NextStep() & kUnitMask) * kUnitScale; }

float RandomGenerator::Range(float min, float max)
{
    const float u = NextUnit();
    return u * min + (1.0f - u) * max;
}

int32_t RandomGenerator::RangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t r = NextStep();
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + r % span);
    }
    const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
    // With min 5 and max 2 the span is 3, so the result is 5, 4 or 3.
    return static_cast<int32_t>(static_cast<uint32_t>(min) - r % span);
}

Vector3f RandomGenerator::OnUnitSphere()
{
    const float z = 1.0f - 2.0f * NextUnit();
    const float angle = (1.0f - NextUnit()) * 6.2831855f;
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}
