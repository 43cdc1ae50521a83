/*
 * Times CreateBlendState on the null device for descriptors it has already been given, beside a
 * std::map lookup of the same hundred keys. Descriptors builds the keys for both rows, and both
 * step through them in the same cyclic order.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "Runtime/devices/GfxDeviceNull.h"

namespace {

constexpr int kDescriptorCount = 100;

// A hundred distinct blend descriptors, as a scene's materials make them.
std::vector<BlendSetup> Descriptors()
{
    std::vector<BlendSetup> descriptors;
    for (int i = 0; i < kDescriptorCount; ++i) {
        BlendSetup desc;
        // The two factors are the base-11 digits of i, which keeps the hundred descriptors
        // distinct: i = 25 gives srcBlend 3 and dstBlend 2.
        desc.srcBlend = i % 11;
        desc.dstBlend = (i / 11) % 11;
        desc.alphaToMask = i % 2;
        descriptors.push_back(desc);
    }
    return descriptors;
}

void BM_CreateBlendStateHit100(benchmark::State& state)
{
    GfxDeviceNull device;
    const std::vector<BlendSetup> descriptors = Descriptors();
    // Creates the states before timing, so that the timed calls repeat known descriptors.
    for (const BlendSetup& desc : descriptors)
        device.CreateBlendState(desc);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(device.CreateBlendState(descriptors[next]));
        // Wraps from 99 to 0 without a division in the timed loop.
        next = next + 1 == descriptors.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_CreateBlendStateHit100);

// The plain baseline: a lookup in a std::map of the same hundred keys.
void BM_StdMapLookup100(benchmark::State& state)
{
    const std::vector<BlendSetup> descriptors = Descriptors();
    std::map<BlendSetup, int> map;
    for (int i = 0; i < kDescriptorCount; ++i)
        map.emplace(descriptors[i], i);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(descriptors[next]));
        next = next + 1 == descriptors.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_StdMapLookup100);

}  // namespace

BENCHMARK_MAIN();
