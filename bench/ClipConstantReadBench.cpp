// Reading a clip's muscle constant of about 3 MB of keys (a 1 MB key stream of
// 200 curves and 2 MB of dense samples of 100 more) into one reserved arena
// block, beside a memcpy of the same bytes: the arrays are read as raw blocks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "MemcpyBaseline.h"

namespace {

using namespace gaitwork;
using Bytes = LabeledArray<uint8_t>;

constexpr uint32_t kStreamedCurves = 200;
constexpr uint32_t kStreamFrames = 250;
constexpr uint32_t kDenseCurves = 100;
constexpr int32_t kDenseFrames = 5000;

uint32_t Bits(float f)
{
    // Copying the bytes through memcpy reads the float's bit pattern without breaking the aliasing
    // rules, which a pointer cast would do.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The elements are copied as raw bytes, so T has to be trivially copyable. The storage comes from
// heap, so the array is usable only as long as that allocator lives.
template <class T>
void Fill(OffsetPtr<T>& array, uint32_t& count, const std::vector<T>& values, memory::Allocator& heap)
{
    count = static_cast<uint32_t>(values.size());
    memory::AllocateArray(array, count, T{}, 16, heap);
    std::memcpy(array.Get(), values.data(), values.size() * sizeof(T));
}

// The serialized bytes of the constant.
Bytes WrittenConstant()
{
    GetAllocationManager().ThreadInitialize();
    // The fixed seed makes every call return identical bytes, so the reading benchmark and the
    // memcpy baseline work on the same data.
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> range(-1.0f, 1.0f);
    std::vector<uint32_t> stream;
    // A frame is its time, its key count and then five words a key: the curve index and four
    // random floats. That makes 2 + 200 * 5 = 1,002 words a frame, and 250 frames come to 250,500
    // words or 1,002,000 bytes.
    for (uint32_t frame = 0; frame < kStreamFrames; ++frame) {
        stream.push_back(Bits(static_cast<float>(frame) / 30.0f));
        stream.push_back(kStreamedCurves);
        for (uint32_t curve = 0; curve < kStreamedCurves; ++curve) {
            stream.push_back(curve);
            for (int k = 0; k < 4; ++k)
                stream.push_back(Bits(range(engine)));
        }
    }
    // 5,000 frames of 100 curves are 500,000 floats, or 2,000,000 bytes.
    std::vector<float> samples(static_cast<std::size_t>(kDenseFrames) * kDenseCurves);
    for (float& sample : samples)
        sample = range(engine);

    // The clip and its arrays live in this local allocator, so the constant has to be written out
    // before the function returns. Only the serialized bytes leave it.
    memory::ChainedAllocator heap(1 << 16);
    ClipMuscleConstant constant;
    auto* clip = memory::AllocateZeroedRecord<Clip>(heap, 16);
    Fill(clip->m_StreamedClip.m_Data, clip->m_StreamedClip.m_DataSize, stream, heap);
    clip->m_StreamedClip.m_CurveCount = kStreamedCurves;
    clip->m_DenseClip.m_FrameCount = kDenseFrames;
    clip->m_DenseClip.m_CurveCount = kDenseCurves;
    clip->m_DenseClip.m_SampleRate = 30.0f;
    Fill(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, samples, heap);
    // The binding and the deltas below both cover the streamed and the dense curves together, 200
    // + 100 = 300 values.
    clip->m_Binding.Set(CreateValueArrayConstant(kFloatType, kStreamedCurves + kDenseCurves, heap));
    constant.m_Clip.Set(clip);
    Fill(constant.m_ValueArrayDelta, constant.m_ValueArrayDeltaCount,
         std::vector<ValueDelta>(kStreamedCurves + kDenseCurves, ValueDelta{0.0f, 1.0f}), heap);

    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    ClipMuscleConstantTransfer view{constant};
    transfer.Transfer(view, "m_MuscleClip");
    transfer.GetCursor().Complete();
    return bytes;
}

void BM_ReadMuscleConstant3MB(benchmark::State& state)
{
    const Bytes bytes = WrittenConstant();
    // The records beside the arrays take far less than the serialized bytes again.
    const std::size_t reserve = 2 * bytes.size();
    memory::ChainedAllocator arena(4096);
    MemoryCacheReader source(bytes);
    for (auto _ : state) {
        // Resetting first gives back the previous iteration's records, so the arena does not grow
        // from one iteration to the next. The constant read before this point is no longer valid
        // afterwards.
        arena.Reset();
        // Reserving happens inside the timed loop, so its cost is part of the figure.
        arena.Reserve(reserve);
        BinaryReadTransfer transfer;
        // The one reader serves all iterations, since each transfer begins again at offset 0 and
        // spans the whole buffer.
        transfer.GetCursor().Begin(source, 0, bytes.size());
        ClipMuscleConstant* constant = ReadClipMuscleConstant(transfer, arena);
        transfer.GetCursor().End();
        if (constant == nullptr)
            state.SkipWithError("the constant was refused");
        benchmark::DoNotOptimize(constant);
        benchmark::ClobberMemory();
    }
    // Throughput counts the serialized size, not the reserved one, which keeps it comparable with
    // the memcpy baseline.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMuscleConstant3MB);

void BM_BaselineMemcpy3MB(benchmark::State& state)
{
    const Bytes bytes = WrittenConstant();
    RunMemcpyBaseline(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_BaselineMemcpy3MB);

} // namespace

BENCHMARK_MAIN();
