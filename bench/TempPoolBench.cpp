// The temporary render-texture pool on the null device: handing out and
// taking back a released 256 x 256 texture whose surfaces exist, compared
// with what a frame would do without the pool: make a RenderTexture of that
// shape from code, create its surfaces on first use and destroy it. The pooled row reports the heap
// allocations per round after warm-up ("allocations per call", malloc calls
// on a fresh thread) and fails when there is any.
#include <benchmark/benchmark.h>

#include <thread>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

#include "MallocCounter.h"

namespace {

void StartRuntime()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        static GfxDeviceNull device;
        SetCurrentGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 2048;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        return true;
    }();
    (void)started;
}

void RoundTrip(TempRenderTexturePool& pool)
{
    RenderTexture* texture = pool.GetTemporary(256, 256, 2, 0, 0, 1, 1);
    benchmark::DoNotOptimize(texture);
    pool.Release(texture);
}

// Registered first: the CSV report takes its counter columns from the first run.
void BM_TempPoolGetAndRelease(benchmark::State& state)
{
    StartRuntime();
    TempRenderTexturePool pool;
    RenderTexture* warm = pool.GetTemporary(256, 256, 2, 0, 0, 1, 1);
    warm->Create();
    pool.Release(warm);
    constexpr int kCountedCalls = 64;
    uint64_t made = 0;
    std::thread counter([&] {
        GetAllocationManager().ThreadInitialize();
        RoundTrip(pool);
        const uint64_t before = t_MallocCalls;
        for (int i = 0; i < kCountedCalls; ++i)
            RoundTrip(pool);
        made = t_MallocCalls - before;
        GetAllocationManager().ThreadCleanup();
    });
    counter.join();
    for (auto _ : state)
        RoundTrip(pool);
    state.counters["allocations per call"] = static_cast<double>(made) / kCountedCalls;
    if (made != 0)
        state.SkipWithError("a pooled round trip allocated");
    pool.DestroyAll();
}
BENCHMARK(BM_TempPoolGetAndRelease);

void BM_ConstructAndDestroyRenderTexture(benchmark::State& state)
{
    StartRuntime();
    for (auto _ : state) {
        Object* texture =
            Object::CreateByClassID(ClassIDs::RenderTexture, 0, MemoryLabel::Texture, ObjectCreationMode::Register);
        auto* rt = static_cast<RenderTexture*>(texture);
        rt->Reset();
        rt->SetWidth(256);
        rt->SetHeight(256);
        rt->OnAwake(4);
        rt->Create();
        benchmark::DoNotOptimize(rt);
        DestroyObjectAndFree(texture);
    }
}
BENCHMARK(BM_ConstructAndDestroyRenderTexture);

}  // namespace

BENCHMARK_MAIN();
