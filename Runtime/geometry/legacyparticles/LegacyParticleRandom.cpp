/*
 * Keeps one random generator per kind of legacy particle work and puts them back to fixed seeds
 * through the level-loaded hook. The accessors hand out references into a single function-local
 * static, so a draw by one caller advances the sequence that later callers of that generator see.
 * Separate generators keep draws of one kind from shifting the others.
 */
#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"

#include "Runtime/core/objects/EngineHookList.h"

namespace LegacyParticleRandom {

namespace {

constexpr uint32_t kEmitterRateSeed = 5;
constexpr uint32_t kEllipsoidSeed = 3;
constexpr uint32_t kMeshSeed = 4;
constexpr uint32_t kAnimatorSeed = 2;

struct Generators {
    RandomGenerator emitterRate{kEmitterRateSeed};
    RandomGenerator ellipsoid{kEllipsoidSeed};
    RandomGenerator mesh{kMeshSeed};
    RandomGenerator animator{kAnimatorSeed};
};

// Built on the first call, so even code that runs during static initialization gets seeded
// generators.
Generators& AllGenerators()
{
    static Generators generators;
    return generators;
}

}  // namespace

RandomGenerator& EmitterRate() { return AllGenerators().emitterRate; }
RandomGenerator& Ellipsoid() { return AllGenerators().ellipsoid; }
RandomGenerator& Mesh() { return AllGenerators().mesh; }
RandomGenerator& Animator() { return AllGenerators().animator; }

void ReseedAll()
{
    Generators& generators = AllGenerators();
    generators.emitterRate.Seed(kEmitterRateSeed);
    generators.ellipsoid.Seed(kEllipsoidSeed);
    generators.mesh.Seed(kMeshSeed);
    generators.animator.Seed(kAnimatorSeed);
}

void AddLevelLoadedHook()
{
    // Never twice: a second start-up in the same process keeps one slot.
    GetEngineHookLists()[kHookLevelLoaded].Remove(&ReseedAll);
    GetEngineHookLists()[kHookLevelLoaded].Add(&ReseedAll);
}

void RemoveLevelLoadedHook()
{
    GetEngineHookLists()[kHookLevelLoaded].Remove(&ReseedAll);
}

}  // namespace LegacyParticleRandom
