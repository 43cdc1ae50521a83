// One frame of a legacy particle emitter holding its 16,250 particles, with an
// animator (force, damping, growth, colour keys) and a world collider whose
// ray casts never hit, beside a plain loop integrating the same 48-byte
// records. And the system font table: the first lookup (which fills band G)
// beside a lookup of the filled table.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"
#include "Runtime/geometry/legacyparticles/WorldParticleCollider.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/text/SystemFontTable.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A physics scene with nothing in it: every ray misses.
class EmptyRaycast : public IRaycast {
public:
    int BatchIntersect(const RaycastSegment*, int, BatchedRaycastResult*, uint32_t, bool) override { return 0; }
    bool Raycast(const Ray&, float, uint32_t, RaycastServiceHit&) override { return false; }
};

ParticleEmitter& FullEmitter()
{
    static ParticleEmitter* emitter = [] {
        static EmptyRaycast raycast;
        StartSceneRuntime();
        SetRaycastInterface(&raycast);
        GameObject* go = MakeGameObject("sparks", false, true);
        go->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
        auto* e = CreateSceneObject<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter);
        go->AddComponentInternal(e);
        ParticleEmitterSettings& s = e->GetSettings();
        s.minEmission = s.maxEmission = 1.0e6f;
        s.minEnergy = s.maxEnergy = 1.0e6f;
        s.rndVelocity = Vector3f(1, 1, 1);
        e->OnAwake(4);
        auto* animator = CreateSceneObject<ParticleAnimator>(ClassIDs::ParticleAnimator);
        go->AddComponentInternal(animator);
        animator->GetSettings().force = Vector3f(0, -9.81f, 0);
        animator->GetSettings().damping = 0.9f;
        animator->GetSettings().sizeGrow = 0.1f;
        auto* collider = CreateSceneObject<WorldParticleCollider>(ClassIDs::WorldParticleCollider);
        go->AddComponentInternal(collider);
        collider->Reset();
        ParticleEmitter::UpdateAllEmitters(kFrame);
        return e;
    }();
    return *emitter;
}

void BM_LegacyParticleFrame16250(benchmark::State& state)
{
    ParticleEmitter& emitter = FullEmitter();
    for (auto _ : state)
        ParticleEmitter::UpdateAllEmitters(kFrame);
    state.counters["particles"] = double(emitter.GetParticles().size());
}

// The plain baseline: the same records aged, accelerated, damped, moved and
// grown, with the bounds widened, no colours, randomness or ray casts.
void BM_LegacyParticlePlainLoop16250(benchmark::State& state)
{
    std::vector<LegacyParticle> particles(kMaxLegacyParticles);
    for (LegacyParticle& p : particles) {
        p.energy = p.startEnergy = 1.0e6f;
        p.size = 0.1f;
        p.velocity = Vector3f(0.5f, 1.0f, 0.25f);
    }
    const Vector3f force(0, -9.81f * kFrame, 0);
    const float damp = 0.998f;
    const float grow = 1.0016f;
    LegacyParticleBounds bounds;
    for (auto _ : state) {
        bounds.Reset();
        for (LegacyParticle& p : particles) {
            p.energy -= kFrame;
            p.velocity = p.velocity * damp + force;
            p.position += p.velocity * kFrame;
            p.size *= grow;
            bounds.Encapsulate(p.position);
            p.rotation += p.angularVelocity * kFrame;
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(bounds);
    }
}

void BM_SystemFontFirstLookup(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<SystemFontTable> table(std::in_place);
        FillSystemFontTable(*table, SystemFontBand::G);
        benchmark::DoNotOptimize(LookupSystemFontFace(*table, "AcademyEngraved", 0));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void BM_SystemFontSecondLookup(benchmark::State& state)
{
    SystemFontTable table;
    FillSystemFontTable(table, SystemFontBand::G);
    for (auto _ : state)
        benchmark::DoNotOptimize(LookupSystemFontFace(table, "AcademyEngraved", 0));
}

}  // namespace

BENCHMARK(BM_LegacyParticleFrame16250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegacyParticlePlainLoop16250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFontFirstLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemFontSecondLookup)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
