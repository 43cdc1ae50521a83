// Reading an animation clip holding about 3 MB of rotation and position keys
// beside a memcpy of the same bytes: the key arrays are read as raw blocks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "MemcpyBaseline.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

// 30 * 1,000 rotation keys and 40 * 1,000 position keys make 70,000 keys in the clip.
constexpr int kRotationCurves = 30;
constexpr int kPositionCurves = 40;
constexpr int kKeysPerCurve = 1000;

AnimationClip* NewClip()
{
    // The static's initializer runs once, on the first call, so the runtime is started before the
    // first object is created and not started again for later clips.
    static const bool started = [] {
        StartDataBuilderRuntime();
        return true;
    }();
    (void)started;
    return static_cast<AnimationClip*>(
        Object::CreateByClassID(ClassIDs::AnimationClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The object data of a clip of 30 rotation and 40 position curves of 1,000 keys.
const Bytes& WrittenClip()
{
    // Built on the first call and kept, so the read and the memcpy baseline work on the very same
    // bytes whichever benchmark runs first.
    static const Bytes bytes = [] {
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> range(-1.0f, 1.0f);
        AnimationClip* clip = NewClip();
        clip->SetName("keys");
        for (int c = 0; c < kRotationCurves; ++c) {
            QuaternionCurve curve;
            curve.path = ("Body/Part" + std::to_string(c)).c_str();
            // Keys lie 1/30 apart, from 0 to 999 / 30 = 33.3. The quaternions are not normalized,
            // as they serve only as data to be read.
            for (int k = 0; k < kKeysPerCurve; ++k)
                curve.curve.GetKeys().push_back(KeyframeQuat(k / 30.0f, Quaternionf(range(engine), range(engine),
                                                                                 range(engine), range(engine))));
            clip->GetRotationCurves().push_back(std::move(curve));
        }
        for (int c = 0; c < kPositionCurves; ++c) {
            Vector3Curve curve;
            curve.path = ("Body/Part" + std::to_string(c)).c_str();
            for (int k = 0; k < kKeysPerCurve; ++k)
                curve.curve.GetKeys().push_back(
                    KeyframeVec3(k / 30.0f, Vector3f(range(engine), range(engine), range(engine))));
            clip->GetPositionCurves().push_back(std::move(curve));
        }
        Bytes written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*clip, written, 0);
        // The clip can go here because the written bytes are what the callers use.
        DestroyObjectAndFree(clip);
        return written;
    }();
    return bytes;
}

void BM_ReadClipKeys3MB(benchmark::State& state)
{
    const Bytes& bytes = WrittenClip();
    // One clip serves all the iterations, which keeps its creation and destruction out of the
    // measured time.
    AnimationClip* clip = NewClip();
    MemoryCacheReader source(bytes);
    for (auto _ : state) {
        BinaryReadTransfer transfer;
        // Each iteration starts a new transfer at offset 0 and covers the whole object data.
        transfer.GetCursor().Begin(source, 0, bytes.size());
        clip->TransferRead(transfer);
        transfer.GetCursor().End();
        benchmark::DoNotOptimize(clip->GetRotationCurves().data());
        benchmark::ClobberMemory();
    }
    // A read that stopped early would look fast, so the curve count is checked once after the
    // loop; anything but 40 marks the run as failed.
    if (clip->GetPositionCurves().size() != kPositionCurves)
        state.SkipWithError("the clip was not read");
    DestroyObjectAndFree(clip);
    // Turns the time into bytes per second over the written size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadClipKeys3MB);

void BM_BaselineMemcpyClip3MB(benchmark::State& state)
{
    const Bytes& bytes = WrittenClip();
    RunMemcpyBaseline(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_BaselineMemcpyClip3MB);

}  // namespace

BENCHMARK_MAIN();
