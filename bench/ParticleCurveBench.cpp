// Per-particle curve evaluation: the polynomial fast forms beside the keyframe
// fallback of the same curves, over the same particles (normalized ages and
// random values), as the over-lifetime modules evaluate them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleRandom.h"

namespace {

constexpr int kParticles = 100000;

struct Particles {
    std::vector<float> age;
    std::vector<uint32_t> seed;
    std::vector<float> out;
};

const Particles& SameParticles()
{
    static const Particles particles = [] {
        Particles p;
        std::mt19937 engine(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kParticles; ++i) {
            p.age.push_back(unit(engine));
            p.seed.push_back(uint32_t(engine()));
        }
        p.out.resize(kParticles);
        return p;
    }();
    return particles;
}

// Random between two three-key curves: fast forms build for it.
MinMaxCurve RandomBetweenCurves()
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxRandomCurves;
    curve.scalar = 2.0f;
    curve.maxCurve = AnimationCurve();
    curve.maxCurve.AddKey(Keyframe(0.0f, 0.0f, 0.0f, 3.0f));
    curve.maxCurve.AddKey(Keyframe(0.4f, 1.0f, 0.5f, -0.5f));
    curve.maxCurve.AddKey(Keyframe(1.0f, 0.2f, -1.0f, 0.0f));
    curve.minCurve = AnimationCurve();
    curve.minCurve.AddKey(Keyframe(0.0f, 0.5f, 0.0f, 1.0f));
    curve.minCurve.AddKey(Keyframe(1.0f, 0.0f, -1.0f, 0.0f));
    curve.BuildFastForms();
    return curve;
}

void EvaluateAll(benchmark::State& state, bool optimized)
{
    Particles particles = SameParticles();
    MinMaxCurve curve = RandomBetweenCurves();
    curve.isOptimized = optimized;
    // As the modules do: the curve's form is chosen once per range.
    for (auto _ : state) {
        if (curve.UsesFastForms()) {
            for (int i = 0; i < kParticles; ++i)
                particles.out[size_t(i)] =
                    curve.EvaluateFast(particles.age[size_t(i)], ParticleRandom01(particles.seed[size_t(i)], 0x8A34D2E1u));
        } else {
            for (int i = 0; i < kParticles; ++i)
                particles.out[size_t(i)] =
                    curve.Evaluate(particles.age[size_t(i)], ParticleRandom01(particles.seed[size_t(i)], 0x8A34D2E1u));
        }
        benchmark::DoNotOptimize(particles.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_ParticleCurveFastForms(benchmark::State& state)
{
    EvaluateAll(state, true);
}

void BM_ParticleCurveKeyframeFallback(benchmark::State& state)
{
    EvaluateAll(state, false);
}

} // namespace

BENCHMARK(BM_ParticleCurveFastForms);
BENCHMARK(BM_ParticleCurveKeyframeFallback);
BENCHMARK_MAIN();
