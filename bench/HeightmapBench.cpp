// Height queries the wheels and trees make: 1,000,000 GetInterpolatedHeight
// calls over a 513 x 513 heightmap, beside bilinear sampling of a plain float
// array of the same size at the same positions (the baseline).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/terrain/Heightmap.h"

namespace {

constexpr int kSide = 513;
constexpr int kQueries = 1000000;

// A million u, v pairs between 0 and 1. The fixed seed gives the same positions on each run of a
// build.
struct Positions {
    std::vector<float> u, v;
    Positions()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int k = 0; k < kQueries; ++k) {
            u.push_back(unit(random));
            v.push_back(unit(random));
        }
    }
};

// Built on the first call, which both benchmarks make before their timing loops, and then shared
// by them.
const Positions& QueryPositions()
{
    static const Positions positions;
    return positions;
}

// Seeds its generator afresh on each call, so both benchmarks get the same heights, from 0 to
// 32766.
std::vector<int16_t> Samples()
{
    std::mt19937 random(9);
    std::uniform_int_distribution<int> height(0, 32766);
    std::vector<int16_t> samples(size_t(kSide) * kSide);
    for (int16_t& s : samples)
        s = int16_t(height(random));
    return samples;
}

void BM_HeightmapInterpolatedHeight1M(benchmark::State& state)
{
    Heightmap map(nullptr);
    map.SetData(kSide, kSide, 5, {2.0f, 100.0f, 2.0f}, Samples());
    const Positions& p = QueryPositions();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int k = 0; k < kQueries; ++k)
            sum += map.GetInterpolatedHeight(p.u[size_t(k)], p.v[size_t(k)]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HeightmapInterpolatedHeight1M)->Unit(benchmark::kMillisecond);

// Bilinear sampling of a plain float grid, one past the edge clamped.
void BM_BaselineBilinearFloatArray1M(benchmark::State& state)
{
    std::vector<float> grid(size_t(kSide) * kSide);
    const std::vector<int16_t> samples = Samples();
    // Scales to heights before the timing starts: a sample of 32766 becomes 100 and 16383 becomes
    // 50.
    for (size_t k = 0; k < grid.size(); ++k)
        grid[k] = float(samples[k]) * (100.0f / 32766.0f);
    const Positions& p = QueryPositions();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int k = 0; k < kQueries; ++k) {
            // 513 samples bound 512 cells, so u = 0.3 gives x = 153.6: row 153 with a fraction of
            // 0.6.
            const float x = p.u[size_t(k)] * float(kSide - 1), y = p.v[size_t(k)] * float(kSide - 1);
            const int ix = int(x), iy = int(y);
            // At u = 1, ix is 512 and ix + 1 would lie outside the grid. The neighbour then falls
            // back to the last row, and fx is 0 there, so the result is still that row's value.
            const int nx = ix + 1 < kSide ? ix + 1 : ix, ny = iy + 1 < kSide ? iy + 1 : iy;
            const float fx = x - float(ix), fy = y - float(iy);
            // u picks the row and v the sample within it, so the index is ix * 513 + iy.
            const float* row = grid.data() + size_t(ix) * kSide;
            const float* next = grid.data() + size_t(nx) * kSide;
            // Blends along u at both v neighbours, then along v: low 10, high 20 and fy 0.25 give
            // 12.5.
            const float low = row[iy] + fx * (next[iy] - row[iy]);
            const float high = row[ny] + fx * (next[ny] - row[ny]);
            sum += low + fy * (high - low);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BaselineBilinearFloatArray1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
