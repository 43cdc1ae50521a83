/*
 * Both rows fill the smaller mip levels in place, in a buffer that Chain makes before the timed
 * loop; its fixed seed gives them the same top level to start from.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageLayout.h"

// The full mip chain of a 1024 x 1024 RGBA32 texture, each level halved
// bilinearly by the blit engine, against a plain 2 x 2 box filter walking
// the same chain.
namespace {

// A power of two, so every level above 1 x 1 has an even side and each box covers four whole
// texels; ten halvings lead from 1024 to 1.
constexpr int kSize = 1024;

std::vector<uint8_t> Chain()
{
    std::vector<uint8_t> bytes(size_t(FullMipChainByteSize(kSize, kSize, TextureFormat::RGBA32)) + 16);
    uint32_t seed = 99;
    for (size_t i = 0; i < size_t(kSize) * kSize * 4; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // the top.
        bytes[i] = uint8_t(seed >> 24);
    }
    return bytes;
}

void BM_BuildMipChain1024(benchmark::State& state)
{
    GetAllocationManager().ThreadInitialize();
    std::vector<uint8_t> chain = Chain();
    for (auto _ : state)
    {
        BuildMipChain(chain.data(), kSize, kSize, 1, TextureFormat::RGBA32);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildMipChain1024)->Unit(benchmark::kMicrosecond);

void BM_BoxFilterMipChain1024(benchmark::State& state)
{
    std::vector<uint8_t> chain = Chain();
    for (auto _ : state)
    {
        uint8_t* level = chain.data();
        for (int size = kSize; size > 1; size /= 2)
        {
            const int half = size / 2;
            const size_t row = size_t(size) * 4;
            // Levels lie back to back: level 0 takes 4096 * 1024 = 4,194,304 bytes, and level 1
            // starts right after it.
            uint8_t* next = level + row * size_t(size);
            for (int y = 0; y < half; ++y)
            {
                const uint8_t* top = level + size_t(2 * y) * row;
                const uint8_t* bottom = top + row;
                uint8_t* d = next + size_t(y) * half * 4;
                // The four bytes are summed as int, at most 1020, and the shift rounds down: 1, 2,
                // 2 and 2 give 7 >> 2 = 1.
                for (int x = 0; x < half; ++x)
                    for (int c = 0; c < 4; ++c)
                        d[x * 4 + c] = uint8_t((top[x * 8 + c] + top[x * 8 + 4 + c] + bottom[x * 8 + c] +
                                                bottom[x * 8 + 4 + c]) >> 2);
            }
            level = next;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoxFilterMipChain1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
