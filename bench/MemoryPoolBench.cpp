/*
 * Times bursts of 1024 allocations, each burst freed in allocation order, once through a
 * MemoryPool and once through malloc. Both rows size their pointer vector before the timed loop
 * and count one item per block, so their item rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/core/memory/MemoryPool.h"

// Event-list sized nodes: a burst of allocations, then all freed, with the
// system heap side by side as the baseline.

namespace {

constexpr int kBurst = 1024;

void BM_MemoryPoolBurst(benchmark::State& state)
{
    // The pool outlives the iterations, so its construction is not timed. Its 24 has to stay equal
    // to the malloc row's 24.
    MemoryPool pool("EventManager", 24, 4096, MemoryLabel::PoolAlloc);
    std::vector<void*> blocks(kBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = pool.AllocateBlock();
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            pool.Deallocate(block);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_MemoryPoolBurst);

void BM_MallocBurst(benchmark::State& state)
{
    std::vector<void*> blocks(kBurst);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = std::malloc(24);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_MallocBurst);

}  // namespace

BENCHMARK_MAIN();
