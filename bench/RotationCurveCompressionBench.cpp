// A compressed clip's rotation curves: unpacking and packing 10,000 keys
// (random unit rotations, 30 keys a second, broken tangents) beside copying
// as many quaternions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"

namespace {

// At 30 keys a second the last key, index 9999, lies at 333.3 seconds.
constexpr int kKeys = 10000;

// Four independent normal samples scaled to unit length point in every direction of 4D space
// equally, so no rotation is favoured. Uniform samples from a cube would crowd towards its
// corners.
Quaternionf RandomRotation(std::mt19937& engine)
{
    std::normal_distribution<float> normal;
    Quaternionf q(normal(engine), normal(engine), normal(engine), normal(engine));
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// The fixed seed gives all three rows the same keys. Each row calls this first, so the thread's
// allocation setup comes before any curve or record is built.
QuaternionCurve MakeCurve()
{
    GetAllocationManager().ThreadInitialize();
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> slope(-2.0f, 2.0f);
    QuaternionCurve curve;
    curve.path = "Body/Arm/Hand";
    for (int i = 0; i < kKeys; ++i) {
        // The in and out slopes are drawn separately, so a key's two sides do not match and
        // neither follows from the neighbouring keys.
        const Quaternionf in(slope(engine), slope(engine), slope(engine), slope(engine));
        const Quaternionf out(slope(engine), slope(engine), slope(engine), slope(engine));
        curve.curve.GetKeys().push_back(KeyframeQuat{float(i) / 30.0f, RandomRotation(engine), in, out});
    }
    return curve;
}

void BM_UnpackRotationKeys10k(benchmark::State& state)
{
    const QuaternionCurve source = MakeCurve();
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(source);
    // Declared outside the loop, so each pass after the first unpacks into a curve that already
    // holds the keys.
    QuaternionCurve curve;
    for (auto _ : state) {
        // A failed unpack marks the row as an error, so its time is not reported as a result.
        if (!record.ToQuaternionCurve(curve))
            state.SkipWithError("the record did not unpack");
        benchmark::DoNotOptimize(curve.curve.GetKeys().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnpackRotationKeys10k);

void BM_PackRotationKeys10k(benchmark::State& state)
{
    const QuaternionCurve source = MakeCurve();
    CompressedAnimationCurve record;
    for (auto _ : state) {
        record.FromQuaternionCurve(source);
        benchmark::DoNotOptimize(record.GetValues().GetData().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackRotationKeys10k);

// Only the rotation values are copied, without times or slopes, so this is less data than the
// other rows handle.
void BM_BaselineCopyQuaternions10k(benchmark::State& state)
{
    const QuaternionCurve source = MakeCurve();
    std::vector<Quaternionf> values;
    for (const KeyframeQuat& key : source.curve.GetKeys())
        values.push_back(key.value);
    // Already at full size, so assign() in the loop copies without allocating.
    std::vector<Quaternionf> copy(values.size());
    for (auto _ : state) {
        copy.assign(values.begin(), values.end());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineCopyQuaternions10k);

} // namespace

BENCHMARK_MAIN();
