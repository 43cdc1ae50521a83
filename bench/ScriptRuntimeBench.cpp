/*
 * Sets operations of the script runtime beside plain C++ counterparts: a method call, the read of
 * a wrapper's cached pointer, and the release of 100,000 small objects. The single-object
 * benchmarks on the runtime hold their target with a strong handle from before the loop until
 * after it. The reclaim benchmarks do the opposite and keep no reference, so that the collection
 * has objects to free.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace BenchScripts {

class Counter : public ScriptObject {
public:
    int32_t ticks;
    // Not set by the benchmarks, but it counts towards sizeof(Counter), which is also the block
    // size of the malloc baselines.
    ScriptObject* link;
    void Tick() { ++ticks; }
};

}  // namespace BenchScripts

ORVANE_SCRIPT_CLASS(BenchScripts::Counter, System::Object, FIELD(ticks), FIELD(link), METHOD(Tick));

namespace {

constexpr int kReclaimCount = 100000;

ScriptClass* CounterClass() { return ScriptClassOf<BenchScripts::Counter*>(); }

void BM_InvokeCachedMethod(benchmark::State& state)
{
    ScriptMethod* tick = ScriptApi::FindMethod(CounterClass(), "Tick", 0, 0);
    ScriptObject* target = ScriptApi::NewObject(CounterClass());
    const uint32_t handle = ScriptApi::NewStrongHandle(target);
    ScriptObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptApi::RuntimeInvoke(tick, target, nullptr, &exception));
    ScriptApi::FreeHandle(handle);
}
BENCHMARK(BM_InvokeCachedMethod);

// Without noinline the compiler could merge the increment into the loop, and no call would be left
// to time.
__attribute__((noinline)) void DirectTick(BenchScripts::Counter* counter) { counter->Tick(); }

void BM_DirectCallBaseline(benchmark::State& state)
{
    auto* counter = static_cast<BenchScripts::Counter*>(ScriptApi::NewObject(CounterClass()));
    const uint32_t handle = ScriptApi::NewStrongHandle(counter);
    for (auto _ : state)
    {
        DirectTick(counter);
        // Forces the new tick count out to memory in each iteration, so the increments cannot be
        // gathered into one.
        benchmark::ClobberMemory();
    }
    ScriptApi::FreeHandle(handle);
}
BENCHMARK(BM_DirectCallBaseline);

void BM_WrapperCachedPointer(benchmark::State& state)
{
    ScriptClass* wrapperClass = ScriptClassOf<OrvaneEngine::Object*>();
    ScriptObject* wrapper = ScriptApi::NewObject(wrapperClass);
    const uint32_t handle = ScriptApi::NewStrongHandle(wrapper);
    // The address is only a marker: the loop reads the pointer value back and does not dereference
    // it.
    ScriptApi::SetWrapperCachedPointer(wrapper, reinterpret_cast<Object*>(uintptr_t(0x1000)));
    for (auto _ : state)
    {
        // Makes the compiler treat the pointer as changed, so the load below is repeated in each
        // iteration and not moved out of the loop.
        benchmark::DoNotOptimize(wrapper);
        benchmark::DoNotOptimize(ScriptApi::WrapperCachedPointer(wrapper));
    }
    ScriptApi::FreeHandle(handle);
}
BENCHMARK(BM_WrapperCachedPointer);

// Stands in for a wrapper in the baseline: an ID followed by the pointer that is loaded.
struct PlainWrapper {
    int32_t instanceID;
    void* cached;
};

void BM_PlainFieldLoadBaseline(benchmark::State& state)
{
    PlainWrapper plain{1, reinterpret_cast<void*>(uintptr_t(0x1000))};
    PlainWrapper* pointer = &plain;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pointer);
        benchmark::DoNotOptimize(pointer->cached);
    }
}
BENCHMARK(BM_PlainFieldLoadBaseline);

// Time of one collection that reclaims 100k small unreachable objects.
void BM_Reclaim100kObjects(benchmark::State& state)
{
    ScriptClass* counter = CounterClass();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The returned pointers are dropped at once, which leaves the objects unreachable. This
        // runs with the timer paused, so allocation does not count towards the collection.
        for (int i = 0; i < kReclaimCount; ++i)
            ScriptApi::NewObject(counter);
        state.ResumeTiming();
        ScriptApi::CollectGarbage(0);
    }
    // Turns the time into a rate per object: a collection of 2 ms shows as 50 million items per
    // second.
    state.SetItemsProcessed(state.iterations() * kReclaimCount);
}
BENCHMARK(BM_Reclaim100kObjects)->Unit(benchmark::kMillisecond);

void BM_Free100kBlocksBaseline(benchmark::State& state)
{
    std::vector<void*> blocks(kReclaimCount);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each iteration refills all slots, because the timed loop below leaves them pointing at
        // freed blocks.
        for (void*& block : blocks)
            block = std::malloc(sizeof(BenchScripts::Counter));
        state.ResumeTiming();
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kReclaimCount);
}
BENCHMARK(BM_Free100kBlocksBaseline)->Unit(benchmark::kMillisecond);

// Allocation and reclaim together, beside malloc and free of as many blocks.
void BM_AllocateAndReclaim100kObjects(benchmark::State& state)
{
    ScriptClass* counter = CounterClass();
    for (auto _ : state)
    {
        for (int i = 0; i < kReclaimCount; ++i)
            benchmark::DoNotOptimize(ScriptApi::NewObject(counter));
        ScriptApi::CollectGarbage(0);
    }
    state.SetItemsProcessed(state.iterations() * kReclaimCount);
}
BENCHMARK(BM_AllocateAndReclaim100kObjects)->Unit(benchmark::kMillisecond);

void BM_MallocFree100kBlocksBaseline(benchmark::State& state)
{
    std::vector<void*> blocks(kReclaimCount);
    for (auto _ : state)
    {
        for (void*& block : blocks)
        {
            block = std::malloc(sizeof(BenchScripts::Counter));
            // Compilers may drop a malloc and free pair whose block is never used; letting the
            // pointer escape keeps both calls.
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kReclaimCount);
}
BENCHMARK(BM_MallocFree100kBlocksBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
