#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"

// The engine's own random numbers, as scripts draw them: a xorshift generator
// over four 32-bit words. Each step yields a 32-bit value; unit values keep
// its low 23 bits and lie in [0, 1). Not thread-safe: one generator is meant
// for one thread (the process-wide one for the main thread).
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

    // Advances the state one step and returns the new last word.
    uint32_t NextStep();
    // The low 23 bits of the next step scaled by 2^-23: [0, 1).
    float NextUnit();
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

// The process-wide generator behind the script random functions, seeded from
// the current time in seconds when first used. Main thread.
RandomGenerator& EngineRandomGenerator();
