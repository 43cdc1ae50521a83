/*
 * Times one million 4-byte reads through the read visitor against a bare memcpy loop, so the gap
 * between the two rows is the visitor's cost per field. Both rows read one shared buffer that is
 * filled on first use, and main sets up the allocation manager before any benchmark can ask for
 * it.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"

namespace {

constexpr size_t kFields = 1000000;

LabeledArray<uint8_t>& Source()
{
    static LabeledArray<uint8_t> bytes = [] {
        LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        data.resize(kFields * 4);
        // Each byte is the low byte of its index, so the pattern repeats every 256 bytes: field 64
        // holds 0, 1, 2, 3 just as field 0 does.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i);
        return data;
    }();
    return bytes;
}

// One million 4-byte fields read through the read visitor from memory.
void BM_ReadTransferInt32Fields(benchmark::State& state)
{
    const LabeledArray<uint8_t>& bytes = Source();
    for (auto _ : state) {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        // The cursor is opened over all 4,000,000 bytes and closed after the last field, so this
        // setup is timed once per million reads.
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        int32_t sum = 0;
        for (size_t i = 0; i < kFields; ++i) {
            int32_t value;
            transfer.Transfer(value, "value");
            sum += value;
        }
        transfer.GetCursor().End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFields));
}
BENCHMARK(BM_ReadTransferInt32Fields)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes copied 4 at a time with memcpy.
void BM_MemcpyInt32Loop(benchmark::State& state)
{
    const LabeledArray<uint8_t>& bytes = Source();
    for (auto _ : state) {
        const uint8_t* p = bytes.data();
        int32_t sum = 0;
        for (size_t i = 0; i < kFields; ++i) {
            int32_t value;
            std::memcpy(&value, p + i * 4, 4);
            // Forces each value to be produced separately; otherwise the compiler could merge the
            // copies into wide vector loads.
            benchmark::DoNotOptimize(value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFields));
}
BENCHMARK(BM_MemcpyInt32Loop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().ThreadInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
