#pragma once

#include <bit>
#include <cstdint>

#include "Runtime/core/math/Vector3f.h"

// The engine's own random numbers: a xorshift generator over four 32-bit
// words. Each step yields a 32-bit value; unit values keep its low 23 bits and
// lie in [0, 1). Not thread-safe: one generator is meant for one thread.
class RandomGenerator {
public:
    struct State {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t z = 0;
        uint32_t w = 0;
        bool operator==(const State&) const = default;
    };

    // Seeded with 0.
    RandomGenerator() { Seed(0); }
    explicit RandomGenerator(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed);
    const State& GetState() const { return m_State; }

    // Advances the state one step and returns the new last word. Inline: hot
    // particle loops draw several values per particle.
    uint32_t NextStep()
    {
        const uint32_t t = m_State.x ^ (m_State.x << 11);
        m_State.x = m_State.y;
        m_State.y = m_State.z;
        m_State.z = m_State.w;
        m_State.w = m_State.w ^ (m_State.w >> 19) ^ t ^ (t >> 8);
        return m_State.w;
    }
    // The low 23 bits of the next step scaled by 2^-23: [0, 1).
    float NextUnit();
    // The low 23 bits of the next step mapped onto [0, 1] the particle way:
    // times the float of bits 0x34000001, so 0x7FFFFF gives exactly 1.0.
    float NextParticleUnit();  // defined below
    // Bits 15 … 22 of the next step: a random byte.
    uint32_t NextByte() { return (NextStep() >> 15) & 0xFFu; }
    // u * min + (1 - u) * max for the next unit value u: (min, max] when min < max.
    float Range(float min, float max);
    // [min, max) when min < max, (max, min] when min > max; min itself, without
    // advancing, when they are equal.
    int32_t RangeInt(int32_t min, int32_t max);
    // A point on the unit sphere from two unit values.
    Vector3f OnUnitSphere();

private:
    State m_State;
};

// A step's low 23 bits mapped onto [0, 1] as particle randomness does it:
// times the float of bits 0x34000001, just above 2^-23.
inline float ParticleUnitFromBits(uint32_t bits)
{
    return static_cast<float>(bits & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u);
}

inline float RandomGenerator::NextParticleUnit()
{
    return ParticleUnitFromBits(NextStep());
}
