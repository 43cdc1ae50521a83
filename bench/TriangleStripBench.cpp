// Strip building must stay linear in the triangle count: the same number of
// triangles is stripped as one 256 x 256 grid and as sixteen 64 x 64 grids
// (the baseline), so a ratio near 1 means equal time per triangle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/geometry/mesh/TriangleStrips.h"

namespace {

// The two triangles of every cell of an n x n grid, row by row.
std::vector<uint32_t> GridList(uint32_t n)
{
    std::vector<uint32_t> list;
    list.reserve(size_t(n) * n * 6);
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            const uint32_t v = y * (n + 1) + x;
            list.insert(list.end(), {v, v + 1, v + n + 1, v + 1, v + n + 2, v + n + 1});
        }
    }
    return list;
}

void StripGrids(benchmark::State& state, uint32_t n, int grids)
{
    const std::vector<uint32_t> list = GridList(n);
    std::vector<uint32_t> strip;
    for (auto _ : state) {
        for (int i = 0; i < grids; ++i) {
            TriangleStrips::FromTriangleList(list.data(), list.size(), strip);
            benchmark::DoNotOptimize(strip.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.size() / 3) * grids);
}

void BM_FromTriangleListGrid256(benchmark::State& state) { StripGrids(state, 256, 1); }
BENCHMARK(BM_FromTriangleListGrid256)->Unit(benchmark::kMillisecond);

void BM_FromTriangleListSixteenGrids64(benchmark::State& state) { StripGrids(state, 64, 16); }
BENCHMARK(BM_FromTriangleListSixteenGrids64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
