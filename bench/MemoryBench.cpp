// Allocation costs of the engine's heaps, each beside the system heap doing the
// same work in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/LabelledAllocation.h"

namespace {
// One block size for the rows of this file, so their times differ by heap and not by request.
constexpr size_t kSmall = 64;

// Called before the timed loop by the rows that use the engine's memory. The library may enter a
// benchmark function several times while it settles on an iteration count, so this can run
// repeatedly on one thread.
void SetUpMemory() { GetAllocationManager().ThreadInitialize(); }

void BM_SystemMallocFree(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = std::malloc(kSmall);
        // Lets the pointer escape; otherwise the compiler may remove a malloc and free pair whose
        // block is never used.
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_SystemMallocFree);

void BM_TempAllocPair(benchmark::State& state)
{
    SetUpMemory();
    for (auto _ : state) {
        void* p = AllocateWithLabel(kSmall, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        // The block is released under the label it was allocated with; the two must be changed
        // together.
        FreeWithLabel(p, MemoryLabel::TempAlloc);
    }
}
BENCHMARK(BM_TempAllocPair);

void BM_DefaultHeapPair(benchmark::State& state)
{
    SetUpMemory();
    for (auto _ : state) {
        void* p = AllocateWithLabel(kSmall, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        FreeWithLabel(p, MemoryLabel::Default);
    }
}
BENCHMARK(BM_DefaultHeapPair);

void BM_GlobalNewDelete(benchmark::State& state)
{
    SetUpMemory();
    for (auto _ : state) {
        void* p = ::operator new(kSmall);
        benchmark::DoNotOptimize(p);
        ::operator delete(p);
    }
}
BENCHMARK(BM_GlobalNewDelete);

// Many live blocks: the ownership structures are exercised beyond one hot entry.
constexpr int kBatch = 1024;

void BM_SystemMallocFreeBatch(benchmark::State& state)
{
    // The pointers live on the stack, 8 KB of them with 8-byte pointers, so keeping track of the
    // blocks adds no heap traffic to the measurement.
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = std::malloc(kSmall);
        benchmark::DoNotOptimize(blocks);
        // Blocks go back in the order they were handed out, so the first one freed is the oldest
        // and not the one most recently allocated.
        for (void* p : blocks)
            std::free(p);
    }
    // One iteration handles 1024 blocks, so 10 iterations report 10,240 items. The rate is then
    // per allocate and free pair, as in the single-block rows.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SystemMallocFreeBatch);

void BM_DefaultHeapBatch(benchmark::State& state)
{
    SetUpMemory();
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = AllocateWithLabel(kSmall, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            FreeWithLabel(p, MemoryLabel::Default);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DefaultHeapBatch);

void BM_GlobalNewDeleteBatch(benchmark::State& state)
{
    SetUpMemory();
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = ::operator new(kSmall);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            ::operator delete(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_GlobalNewDeleteBatch);
}  // namespace

BENCHMARK_MAIN();
