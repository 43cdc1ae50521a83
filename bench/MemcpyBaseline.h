#pragma once
// The plain baseline of the read benchmarks: the same bytes copied with
// memcpy into a buffer allocated once, bytes processed counted alike.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void RunMemcpyBaseline(benchmark::State& state, const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> copy(size);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes, size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
