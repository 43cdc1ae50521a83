// Sampling a clip's 200 curves: the dense table beside a plain lerp of the
// same two frames (400 floats), and forward playback of the same curves as a
// key stream beside the dense sampling. Playback must read each key once
// (counted over a whole pass) and neither kernel may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <algorithm>
#include <random>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/core/memory/AllocationManager.h"

namespace {

using namespace gaitwork;

constexpr uint32_t kCurves = 200;
constexpr int32_t kFrames = 301;  // 10 s at 30 frames a second
constexpr float kRate = 30.0f;
constexpr float kDuration = 10.0f;
constexpr float kStep = 1.0f / 60.0f;

uint32_t Bits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct ClipScene {
    memory::ChainedAllocator heap{1 << 20};
    std::vector<float> samples;
    std::vector<uint32_t> stream;
    uint64_t keyCount = 0;
    Clip dense{};
    Clip streamed{};
    ClipMemory* denseMemory = nullptr;
    ClipMemory* streamedMemory = nullptr;
    std::vector<float> output = std::vector<float>(kCurves);

    ClipScene()
    {
        GetAllocationManager().ThreadInitialize();
        std::mt19937 engine(11);
        std::uniform_real_distribution<float> range(-1.0f, 1.0f);
        samples.resize(static_cast<std::size_t>(kFrames) * kCurves);
        for (float& s : samples)
            s = range(engine);
        // Curve c is keyed every 3 + c % 6 frames (0.1 to 0.27 s a cubic).
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            const std::size_t header = stream.size();
            stream.push_back(Bits(static_cast<float>(frame) / kRate));
            stream.push_back(0);
            for (uint32_t c = 0; c < kCurves; ++c) {
                if (frame % static_cast<int32_t>(3 + c % 6) != 0)
                    continue;
                stream.push_back(c);
                for (int k = 0; k < 4; ++k)
                    stream.push_back(Bits(range(engine)));
                ++stream[header + 1];
                ++keyCount;
            }
        }
        stream.push_back(Bits(1e9f));
        stream.push_back(0);

        dense.m_DenseClip.m_FrameCount = kFrames;
        dense.m_DenseClip.m_CurveCount = kCurves;
        dense.m_DenseClip.m_SampleRate = kRate;
        dense.m_DenseClip.m_SampleArraySize = static_cast<uint32_t>(samples.size());
        dense.m_DenseClip.m_SampleArray.Set(samples.data());
        streamed.m_StreamedClip.m_DataSize = static_cast<uint32_t>(stream.size());
        streamed.m_StreamedClip.m_Data.Set(stream.data());
        streamed.m_StreamedClip.m_CurveCount = kCurves;
        denseMemory = CreateClipMemory(dense, kCurves, heap);
        streamedMemory = CreateClipMemory(streamed, kCurves, heap);
    }
};

float Advance(float time)
{
    time += kStep;
    return time >= kDuration ? 0.0f : time;
}

// Samples the clip at times moving forward a frame of 60 a second, from the
// start again past the end; false when anything allocated.
bool PlayForward(benchmark::State& state, const Clip& clip, ClipMemory& clipMemory, float* output)
{
    const uint64_t mallocs = t_MallocCalls;
    float time = 0.0f;
    for (auto _ : state) {
        SampleClip(clip, clipMemory, time, output);
        benchmark::DoNotOptimize(output);
        benchmark::ClobberMemory();
        time = Advance(time);
    }
    return t_MallocCalls == mallocs;
}

void BM_DenseClipSample200(benchmark::State& state)
{
    ClipScene scene;
    if (!PlayForward(state, scene.dense, *scene.denseMemory, scene.output.data()))
        state.SkipWithError("dense sampling allocated");
}
BENCHMARK(BM_DenseClipSample200);

// The two frames around the same times lerped over plain arrays.
void BM_BaselineLerp400Floats(benchmark::State& state)
{
    ClipScene scene;
    float time = 0.0f;
    float* out = scene.output.data();
    for (auto _ : state) {
        const float frame = time * kRate;
        const auto i = static_cast<int32_t>(frame);
        const float r = frame - static_cast<float>(i);
        const float* s0 = scene.samples.data() + static_cast<std::size_t>(i) * kCurves;
        const float* s1 = s0 + (i + 1 < kFrames ? kCurves : 0);
        for (uint32_t c = 0; c < kCurves; ++c)
            out[c] = s0[c] + r * (s1[c] - s0[c]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        time = Advance(time);
    }
}
BENCHMARK(BM_BaselineLerp400Floats);

// Keys read during one forward pass over the clip, from the stream positions
// the memory moves through.
uint64_t KeysReadInOnePass(ClipScene& scene)
{
    ClipMemory& memory = *scene.streamedMemory;
    memory.m_CachedTime = -std::numeric_limits<float>::infinity();
    memory.m_Position = 0;
    uint64_t keys = 0;
    for (int step = 0; step <= static_cast<int>(kDuration / kStep) + 1; ++step) {
        const float time = std::min(static_cast<float>(step) * kStep, kDuration);
        uint32_t word = memory.m_Position / 4;
        SampleClip(scene.streamed, memory, time, scene.output.data());
        const uint32_t end = memory.m_Position / 4;
        if (end < word)
            return 0;  // restarted: keys would be read twice
        for (; word < end; word += 2 + 5 * scene.stream[word + 1])
            keys += scene.stream[word + 1];
    }
    return keys;
}

void BM_StreamedClipForward200(benchmark::State& state)
{
    ClipScene scene;
    if (!PlayForward(state, scene.streamed, *scene.streamedMemory, scene.output.data()))
        state.SkipWithError("streamed sampling allocated");
    const uint64_t keys = KeysReadInOnePass(scene);
    state.counters["keys read per key"] = static_cast<double>(keys) / static_cast<double>(scene.keyCount);
    if (keys != scene.keyCount)
        state.SkipWithError("a forward pass did not read each key once");
}
BENCHMARK(BM_StreamedClipForward200);

} // namespace

BENCHMARK_MAIN();
