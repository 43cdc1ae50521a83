// Curve sampling beside a plain scalar baseline (a linear search for the
// segment and the Hermite basis evaluated inline) on the same keys.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/core/curves/AnimationCurve.h"

namespace {

std::vector<Keyframe> MakeKeys(int count)
{
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> range(-1.0f, 1.0f);
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i)
        keys.emplace_back(float(i), range(engine), range(engine), range(engine));
    return keys;
}

AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

// The baseline: scan for the segment, then the Hermite basis.
float ScalarSample(const std::vector<Keyframe>& keys, float t)
{
    size_t r = 1;
    while (r + 1 < keys.size() && keys[r].time <= t)
        ++r;
    const Keyframe& a = keys[r - 1];
    const Keyframe& b = keys[r];
    const float dx = b.time - a.time;
    const float s = (t - a.time) / dx;
    const float s2 = s * s, s3 = s2 * s;
    return a.value * (2 * s3 - 3 * s2 + 1) + dx * a.outSlope * (s3 - 2 * s2 + s) + dx * b.inSlope * (s3 - s2) +
           b.value * (3 * s2 - 2 * s3);
}

// Times inside one segment: every curve sample after the first hits the cache.
void BM_ScalarSampleOneSegment(benchmark::State& state)
{
    const std::vector<Keyframe> keys = MakeKeys(4);
    float t = 1.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(ScalarSample(keys, t));
    }
}
BENCHMARK(BM_ScalarSampleOneSegment);

void BM_CurveSampleCacheHit(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(MakeKeys(4));
    float t = 1.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(curve.SampleAt(t));
    }
}
BENCHMARK(BM_CurveSampleCacheHit);

// A sweep over 100 keys, 1000 samples per pass.
constexpr int kSweepSamples = 1000;

void BM_ScalarSweep100Keys(benchmark::State& state)
{
    const std::vector<Keyframe> keys = MakeKeys(100);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kSweepSamples; ++i)
            sum += ScalarSample(keys, float(i) * 0.099f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSweepSamples);
}
BENCHMARK(BM_ScalarSweep100Keys);

void BM_CurveSweep100Keys(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(MakeKeys(100));
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kSweepSamples; ++i)
            sum += curve.SampleAt(float(i) * 0.099f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSweepSamples);
}
BENCHMARK(BM_CurveSweep100Keys);

} // namespace

BENCHMARK_MAIN();
