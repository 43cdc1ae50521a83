// The animation runtime's two hottest kernels beside plain loops over the
// same data: the local-to-global pass of a 100-node skeleton against 100
// transform compositions, and a blend of 4 value arrays (200 floats and 50
// quaternions) against a plain weighted sum of the same floats. Neither
// kernel may call its allocator or malloc while it runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"
#include "Runtime/core/memory/AllocationManager.h"

namespace {

using namespace gaitwork;

// Counts the requests made of the allocator it forwards to.
class CountingAllocator final : public memory::Allocator {
public:
    // The inner allocator is held by reference and must outlive this object; both scenes declare
    // their heap before the counter for that reason.
    explicit CountingAllocator(memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        ++calls;
        return m_Inner.Allocate(size, align);
    }
    void Deallocate(void* pointer) override
    {
        // Releases count as well, so a kernel that only frees memory also changes the total that
        // the benchmarks compare.
        ++calls;
        m_Inner.Deallocate(pointer);
    }
    uint64_t calls = 0;

private:
    memory::Allocator& m_Inner;
};

xform RandomTransform(std::mt19937& engine)
{
    std::uniform_real_distribution<float> range(-1.0f, 1.0f);
    xform x;
    x.t = float4(range(engine), range(engine), range(engine), 0.0f);
    // The fixed fourth component of 2 keeps the length at 2 or more, so normalize never meets a
    // vector near zero.
    x.q = normalize(float4(range(engine), range(engine), range(engine), 2.0f));
    // Only x is scaled unevenly, between 0.9 and 1.1, which keeps products along a deep chain of
    // parents moderate.
    x.s = float4(1.0f + 0.1f * range(engine), 1.0f, 1.0f, 1.0f);
    return x;
}

// Builds the same random skeleton for the kernel and its baseline: the engine's seed is fixed, so
// both get equal parents and equal local transforms. The skeleton and both poses come from the
// counting allocator, whose total is therefore above zero before a benchmark starts.
struct SkeletonScene {
    memory::ChainedAllocator heap{64 * 1024};
    CountingAllocator counting{heap};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    std::vector<int32_t> parents;

    SkeletonScene()
    {
        GetAllocationManager().ThreadInitialize();
        std::mt19937 engine(5);
        skeleton = CreateSkeleton(100, 0, counting);
        // A parent is drawn from the lower indices only, so node 1 hangs below node 0 and node 5
        // below one of 0 to 4. The baseline relies on this order: one ascending loop finds each
        // parent's global transform already computed.
        for (int32_t i = 1; i < 100; ++i)
            skeleton->m_Node[i].m_ParentId = std::uniform_int_distribution<int32_t>(0, i - 1)(engine);
        local = CreateSkeletonPose(*skeleton, counting);
        global = CreateSkeletonPose(*skeleton, counting);
        for (uint32_t i = 0; i < 100; ++i) {
            local->m_X[i] = RandomTransform(engine);
            // The baseline reads parents from this plain vector instead of the skeleton's nodes.
            parents.push_back(skeleton->m_Node[i].m_ParentId);
        }
    }
};

void BM_SkeletonPoseLocalToGlobal100(benchmark::State& state)
{
    SkeletonScene scene;
    // Both counters are read after the scene is built, so the comparison after the loop sees only
    // what happened since then.
    const uint64_t allocatorCalls = scene.counting.calls;
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        SkeletonPoseLocalToGlobal(*scene.skeleton, *scene.local, *scene.global);
        benchmark::DoNotOptimize(scene.global->m_X.Get());
        benchmark::ClobberMemory();
    }
    // Equality is required: a single request or release in the whole run fails the benchmark
    // instead of just slowing it.
    if (scene.counting.calls != allocatorCalls || t_MallocCalls != mallocs)
        state.SkipWithError("the local-to-global pass allocated");
}
BENCHMARK(BM_SkeletonPoseLocalToGlobal100);

// The same 100 compositions over plain arrays.
void BM_BaselineXformComposition100(benchmark::State& state)
{
    SkeletonScene scene;
    std::vector<xform> local(scene.local->m_X.Get(), scene.local->m_X.Get() + 100);
    std::vector<xform> global(100);
    for (auto _ : state) {
        // Node 0 has no parent to compose with, so its global transform is its local one and the
        // loop starts at 1.
        global[0] = local[0];
        for (int i = 1; i < 100; ++i)
            global[i] = xformCompose(global[scene.parents[i]], local[i]);
        benchmark::DoNotOptimize(global.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineXformComposition100);

constexpr uint32_t kFloats = 200;
constexpr uint32_t kQuaternions = 50;
constexpr uint32_t kInputs = 4;

// Holds four random inputs, their weights and one output, all laid out by the same constant. The
// fixed seed gives the kernel and the weighted sum the same floats.
struct BlendScene {
    memory::ChainedAllocator heap{256 * 1024};
    CountingAllocator counting{heap};
    ValueArrayConstant* constant = nullptr;
    ValueArrayMask* mask = nullptr;
    ValueArray* inputs[kInputs] = {};
    ValueArray* output = nullptr;
    // The weights add up to 1, so four inputs that all hold 1 blend to 1.
    float weights[kInputs] = {0.1f, 0.2f, 0.3f, 0.4f};

    BlendScene()
    {
        GetAllocationManager().ThreadInitialize();
        constant = CreateValueArrayConstant(kFloatType, kFloats + kQuaternions, counting);
        // All 250 entries start as floats; the last 50 are turned into quaternions here. Their
        // index counts from 0 again, so entry 200 is quaternion 0 and entry 249 is quaternion 49.
        // This comes before the mask and the arrays are made, because they are created from the
        // constant.
        for (uint32_t i = 0; i < kQuaternions; ++i) {
            constant->m_ValueArray[kFloats + i].m_Type = kQuaternionType;
            constant->m_ValueArray[kFloats + i].m_Index = i;
        }
        mask = CreateValueArrayMask(*constant, counting);
        ValueArrayMaskFill(*mask, 1);
        std::mt19937 engine(9);
        std::uniform_real_distribution<float> range(-1.0f, 1.0f);
        for (ValueArray*& input : inputs) {
            input = CreateValueArray(*constant, counting);
            for (uint32_t i = 0; i < kFloats; ++i)
                input->m_FloatValues[i] = range(engine);
            // A fourth component of 1 before normalizing rules out a zero length and keeps that
            // component positive in all the inputs.
            for (uint32_t i = 0; i < kQuaternions; ++i)
                input->m_QuaternionValues[i] = normalize(float4(range(engine), range(engine), range(engine), 1.0f));
        }
        output = CreateValueArray(*constant, counting);
    }
};

void BM_ValueArrayBlend4Inputs(benchmark::State& state)
{
    BlendScene scene;
    const uint64_t allocatorCalls = scene.counting.calls;
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        ValueArrayBlend(nullptr, *scene.output, scene.inputs, scene.weights, kInputs, *scene.mask);
        benchmark::DoNotOptimize(scene.output->m_FloatValues.Get());
        benchmark::ClobberMemory();
    }
    if (scene.counting.calls != allocatorCalls || t_MallocCalls != mallocs)
        state.SkipWithError("the blend allocated");
}
BENCHMARK(BM_ValueArrayBlend4Inputs);

// A weighted sum of the same four inputs' floats into plain arrays.
void BM_BaselineWeightedSum4Inputs(benchmark::State& state)
{
    BlendScene scene;
    // Only the floats are copied; the 50 quaternions have no counterpart in the baseline, so it
    // does less work than the blend.
    std::vector<std::vector<float>> floats;
    for (ValueArray* input : scene.inputs)
        floats.emplace_back(input->m_FloatValues.Get(), input->m_FloatValues.Get() + kFloats);
    std::vector<float> output(kFloats);
    for (auto _ : state) {
        // For one float with inputs 1, 2, 3 and 4 the sum is 0.1 + 0.4 + 0.9 + 1.6 = 3.
        for (uint32_t i = 0; i < kFloats; ++i) {
            float sum = 0.0f;
            for (uint32_t j = 0; j < kInputs; ++j)
                sum += scene.weights[j] * floats[j][i];
            output[i] = sum;
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineWeightedSum4Inputs);

} // namespace

BENCHMARK_MAIN();
