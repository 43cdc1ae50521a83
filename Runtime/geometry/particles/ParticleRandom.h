#pragma once

#include <cstdint>

#include "Runtime/core/math/RandomGenerator.h"

// A particle's repeatable random value in 0 … 1 for one property: the first
// xorshift128 step of a generator seeded with seed + offset (32-bit wrap),
// mapped as RandomGenerator::NextParticleUnit maps. Each module fixes one
// offset per property, so one particle's properties draw independent values
// that stay the same for its whole life.
inline uint32_t ParticleRandomBits(uint32_t seed, uint32_t offset)
{
    const uint32_t x = seed + offset;
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t s = x ^ (x << 11);
    return w ^ (w >> 19) ^ s ^ (s >> 8);
}

inline float ParticleRandom01(uint32_t seed, uint32_t offset)
{
    return ParticleUnitFromBits(ParticleRandomBits(seed, offset));
}

// The random byte of the same draw: bits 15 … 22.
inline uint32_t ParticleRandomByte(uint32_t seed, uint32_t offset)
{
    return (ParticleRandomBits(seed, offset) >> 15) & 0xFFu;
}
