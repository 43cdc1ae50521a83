// Particle system billboards: 10,000 camera-facing quads with the texture
// sheet on (rotated, and unrotated: no sine or cosine), beside a plain loop
// writing the same 40,000 vertices; distance
// sorting of 10,000 particles beside std::sort of 10,000 ints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"

namespace {

// Times the static geometry and sorting functions of ParticleSystemRenderer on made-up particles,
// with no scene or camera behind them. One BillboardInput, built on first use, supplies the
// particles, colours, sizes and constants, and its vertex buffer is overwritten by each quad
// benchmark. Benchmarks that need other particle data work on a copy, so the shared input stays
// the same whatever order they run in.
constexpr size_t kParticles = 10000;

struct BillboardInput {
    BillboardInput()
    {
        // The fixed seed makes positions, rotations and lifetimes the same in every run.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-10.0f, 10.0f);
        particles.Resize(kParticles);
        colors.assign(kParticles, ColorRGBA32(255, 255, 255, 255));
        sizes.assign(kParticles, 0.5f);
        sheet.resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i) {
            // Depths fall between -40 and -20, so with the identity view every particle lies on
            // the negative z side of the origin.
            particles.position[i] = Vector3f(spread(random), spread(random), -30.0f + spread(random));
            particles.velocity[i] = particles.animatedVelocity[i] = Vector3f();
            particles.rotation[i] = spread(random);
            particles.startLifetime[i] = 2.0f;
            // Between 0.5 and 1.5 s remaining, always inside the start lifetime of 2 s.
            particles.lifetime[i] = 1.0f + spread(random) * 0.05f;
            // Runs from 0 to 96/97 and stays below 1, spreading the particles over the sheet.
            sheet[i] = float(i % 97) / 97.0f;
        }
        k.toCamera.MakeIdentity();
        k.view.MakeIdentity();
        k.renderMode = kParticleBillboard;
        k.maxSizeSlope = -0.5f;
        k.tilesX = k.tilesY = 4;
        k.hasSheet = true;
        // Called after the matrices and the render mode are filled in, since it works on the
        // constants as they stand.
        ParticleSystemRenderer::SetUpAxesAndNormals(k, 0.5f);
        out.resize(kParticles * 4);
    }
    ParticleArrays particles;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes, sheet;
    ParticleGeometryConstants k;
    std::vector<ParticleBillboardVertex> out;
};

BillboardInput& Input()
{
    static BillboardInput input;
    return input;
}

void BM_ParticleBillboards10000(benchmark::State& state)
{
    BillboardInput& in = Input();
    for (auto _ : state) {
        ParticleSystemRenderer::WriteQuads(in.k, in.particles, in.colors.data(), in.sizes.data(), in.sheet.data(), 0,
                                           kParticles, in.out.data());
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleBillboards10000);

void BM_ParticleBillboardsUnrotated10000(benchmark::State& state)
{
    BillboardInput& in = Input();
    ParticleArrays particles = in.particles;
    // Changes only the copy, so the rotated benchmark keeps its angles and everything else matches
    // between the two.
    std::fill(particles.rotation.begin(), particles.rotation.end(), 0.0f);
    for (auto _ : state) {
        ParticleSystemRenderer::WriteQuads(in.k, particles, in.colors.data(), in.sizes.data(), in.sheet.data(), 0,
                                           kParticles, in.out.data());
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleBillboardsUnrotated10000);

// The same 40,000 vertices, each corner an offset of the centre.
void BM_BaselineBillboardLoop10000(benchmark::State& state)
{
    BillboardInput& in = Input();
    for (auto _ : state) {
        ParticleBillboardVertex* out = in.out.data();
        for (size_t i = 0; i < kParticles; ++i, out += 4) {
            const Vector3f p = in.particles.position[i];
            const float h = in.sizes[i] * 0.5f;
            // Bit 0 of c picks right, bit 1 picks bottom. Corner 0 is (-h, +h) with coordinates
            // (0, 0); corner 3 is (+h, -h) with (1, 1).
            for (int c = 0; c < 4; ++c)
                out[c] = {p + Vector3f(c & 1 ? h : -h, c & 2 ? -h : h, 0.0f), Vector3f(0, 0, 1), in.colors[i],
                          float(c & 1), float(c >> 1), 0.0f, 0.0f, 0.0f, 0.0f};
        }
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineBillboardLoop10000);

void BM_ParticleDistanceSort10000(benchmark::State& state)
{
    BillboardInput& in = Input();
    ParticleArrays shuffled = in.particles;
    Matrix4x4f view;
    view.MakeIdentity();
    for (auto _ : state) {
        // The sort works in place, so each iteration needs a fresh unsorted copy; otherwise all
        // but the first would sort data already in order. The pause keeps the copying out of the
        // figure.
        state.PauseTiming();
        ParticleArrays particles = shuffled;
        state.ResumeTiming();
        ParticleSystemRenderer::SortParticles(particles, kParticleSortDistance, view);
        benchmark::DoNotOptimize(particles.position.data());
    }
}
BENCHMARK(BM_ParticleDistanceSort10000);

void BM_BaselineStdSortInts10000(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<int> source(kParticles);
    // The generator yields 32 unsigned bits, so about half the values become negative ints.
    for (int& v : source)
        v = int(random());
    for (auto _ : state) {
        // Restores the unsorted order outside the timing, as the particle sort does.
        state.PauseTiming();
        std::vector<int> values = source;
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_BaselineStdSortInts10000);

} // namespace

BENCHMARK_MAIN();
