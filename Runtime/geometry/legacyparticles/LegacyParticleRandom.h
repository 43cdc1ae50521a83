#pragma once

#include "Runtime/core/math/RandomGenerator.h"

// The four process-wide generators of the legacy particle classes, seeded at
// program start and again after every level load, so a level plays the same
// particles each time it is loaded. Main thread only, unguarded.
namespace LegacyParticleRandom {

RandomGenerator& EmitterRate();  // seed 5: emission rates
RandomGenerator& Ellipsoid();    // seed 3: ellipsoid placement
RandomGenerator& Mesh();         // seed 4: mesh placement
RandomGenerator& Animator();     // seed 2: the animator's random force

// Seeds all four generators with their own seeds.
void ReseedAll();
// Adds ReseedAll to the level-loaded hook list, or removes it.
void AddLevelLoadedHook();
void RemoveLevelLoadedHook();

// a × r + b × (1 − r) for the generator's next value r in [0, 1].
inline float Between(RandomGenerator& random, float a, float b)
{
    const float r = random.NextParticleUnit();
    return a * r + b * (1.0f - r);
}

}  // namespace LegacyParticleRandom
