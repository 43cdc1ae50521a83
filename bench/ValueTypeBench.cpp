// orvane-test: engine-api
// The script value types' math beside the engine's own math types on the
// same data in the same run: Vector3 arithmetic beside Vector3f, a rotation
// applied to a vector beside RotateVectorByQuat, a 4x4 product beside
// Matrix4x4f's, and a rotation slerp through its engine call beside the
// kernel it reaches. Every benchmark reports the script objects made per
// call ("allocations per call").
#include <benchmark/benchmark.h>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace {

using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector3;

// Script objects made since construction, per benchmark iteration.
class AllocationCounter {
public:
    // Takes the heap's object count as the starting point, so anything made before construction is
    // left out. Where the counter is declared therefore decides what is measured.
    AllocationCounter() : m_Start(ScriptRuntime::Get().Heap().ObjectCount()) {}
    // Call it after the loop, when state.iterations() holds the full count: 2,000 new objects over
    // 1,000 iterations are reported as 2.
    void Report(benchmark::State& state) const
    {
        // The subtraction is done in size_t before the cast, so it relies on the count not having
        // dropped below m_Start.
        const double made = static_cast<double>(ScriptRuntime::Get().Heap().ObjectCount() - m_Start);
        state.counters["allocations per call"] = made / static_cast<double>(state.iterations());
    }

private:
    size_t m_Start;
};

// Each benchmark calls this first, since the order and choice of benchmarks can change from run to
// run. The static's initialiser runs once per process, however often the function is called.
void StartScripting()
{
    static const bool started = [] {
        ScriptRuntime::Get();
        RegisterAllScriptCallables();
        return true;
    }();
    (void)started;
}

// ---- Vector3: a + b·s, the cross and dot products ----

void BM_EngineVector3Ops(benchmark::State& state)
{
    StartScripting();
    // Made after StartScripting, so that objects created while the runtime starts and the
    // callables are registered are not charged to the loop.
    const AllocationCounter counter;
    Vector3f a(1.0f, 2.0f, 3.0f), b(-0.5f, 0.25f, 4.0f);
    float s = 0.75f;
    for (auto _ : state) {
        // Passing the inputs through DoNotOptimize makes the compiler treat them as unknown in
        // each iteration. Without it the whole calculation could be folded into constants or moved
        // out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(s);
        // With these inputs the sum is (0.625, 2.1875, 6) and its cross product with b is (7.25,
        // -5.5, 1.25). The dot product with a is then 7.25 - 11 + 3.75 = 0, as it must be, because
        // a + b·s lies in the plane of a and b.
        const Vector3f sum = a + b * s;
        const Vector3f cross = Cross(sum, b);
        const float dot = Dot(cross, a);
        benchmark::DoNotOptimize(cross);
        benchmark::DoNotOptimize(dot);
    }
    counter.Report(state);
}
BENCHMARK(BM_EngineVector3Ops);

void BM_ScriptVector3Ops(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    // The same numbers and order of steps as in BM_EngineVector3Ops. Change both together, or the
    // two timings no longer compare like with like.
    Vector3 a(1.0f, 2.0f, 3.0f), b(-0.5f, 0.25f, 4.0f);
    float s = 0.75f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(s);
        const Vector3 sum = a + b * s;
        const Vector3 cross = Vector3::CrossProduct(sum, b);
        const float dot = Vector3::DotProduct(cross, a);
        benchmark::DoNotOptimize(cross);
        benchmark::DoNotOptimize(dot);
    }
    counter.Report(state);
}
BENCHMARK(BM_ScriptVector3Ops);

// ---- A rotation applied to a vector ----

void BM_EngineRotateVectorByQuat(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    // The raw components have length sqrt(0.9), about 0.949, and a quaternion must have unit
    // length to stand for a pure rotation. Normalising happens outside the loop, so it is not
    // timed.
    Quaternionf q = Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f));
    Vector3f v(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(v);
        const Vector3f rotated = RotateVectorByQuat(q, v);
        benchmark::DoNotOptimize(rotated);
    }
    counter.Report(state);
}
BENCHMARK(BM_EngineRotateVectorByQuat);

void BM_ScriptQuaternionTimesVector3(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    const Quaternionf unit = Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f));
    // Copied from the engine's normalised result, so both benchmarks rotate by exactly the same
    // floats.
    Quaternion q(unit.x, unit.y, unit.z, unit.w);
    Vector3 v(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(v);
        const Vector3 rotated = q * v;
        benchmark::DoNotOptimize(rotated);
    }
    counter.Report(state);
}
BENCHMARK(BM_ScriptQuaternionTimesVector3);

// ---- 4x4 products ----

Matrix4x4f EngineMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = seed + 0.25f * static_cast<float>(i % 5) - 0.5f * static_cast<float>(i % 3);
    return m;
}

// Copies EngineMatrix element by element through the flat index, so that both product benchmarks
// start from the same 16 numbers.
Matrix4x4 ScriptMatrix(float seed)
{
    const Matrix4x4f engine = EngineMatrix(seed);
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i)
        m.set_Item(i, engine.m_Data[i]);
    return m;
}

void BM_EngineMatrixProduct(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    Matrix4x4f a = EngineMatrix(1.0f), b = EngineMatrix(-2.0f), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.m_Data);
        benchmark::DoNotOptimize(b.m_Data);
        MultiplyMatrices4x4(a, b, out);
        benchmark::DoNotOptimize(out.m_Data);
        // Makes the compiler finish writing out to memory, so that a product overwritten by the
        // next iteration still has to be stored.
        benchmark::ClobberMemory();
    }
    counter.Report(state);
}
BENCHMARK(BM_EngineMatrixProduct);

void BM_ScriptMatrixProduct(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    Matrix4x4 a = ScriptMatrix(1.0f), b = ScriptMatrix(-2.0f), out;
    for (auto _ : state) {
        // Here the address is passed, not the value. That exposes the matrix to the compiler's
        // view of outside memory, and the ClobberMemory at the end of the loop then makes it
        // assume that a and b may have changed.
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        out = a * b;
        benchmark::DoNotOptimize(&out);
        benchmark::ClobberMemory();
    }
    counter.Report(state);
}
BENCHMARK(BM_ScriptMatrixProduct);

// ---- Slerp: the engine call through its filled slot beside the kernel ----

void BM_EngineQuaternionSlerp(benchmark::State& state)
{
    StartScripting();
    const AllocationCounter counter;
    // The two rotations are well apart: the cosine between the normalised quaternions is about
    // 0.44, an angle of some 64 degrees, so the blend is a real one.
    Quaternionf a = Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f));
    Quaternionf b = Normalize(Quaternionf(-0.2f, 0.7f, 0.1f, 0.5f));
    float t = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(t);
        const Quaternionf q = QuaternionSlerp(a, b, t);
        benchmark::DoNotOptimize(q);
    }
    counter.Report(state);
}
BENCHMARK(BM_EngineQuaternionSlerp);

void BM_ScriptQuaternionSlerp(benchmark::State& state)
{
    StartScripting();
    const Quaternionf ua = Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f));
    const Quaternionf ub = Normalize(Quaternionf(-0.2f, 0.7f, 0.1f, 0.5f));
    Quaternion a(ua.x, ua.y, ua.z, ua.w), b(ub.x, ub.y, ub.z, ub.w);
    float t = 0.3f;
    benchmark::DoNotOptimize(Quaternion::Slerp(a, b, t));  // fills the slot
    // Made after the warm-up call, unlike in the other benchmarks, so that whatever the first call
    // allocates while filling the slot is not counted.
    const AllocationCounter counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(t);
        const Quaternion q = Quaternion::Slerp(a, b, t);
        benchmark::DoNotOptimize(q);
    }
    counter.Report(state);
}
BENCHMARK(BM_ScriptQuaternionSlerp);

}  // namespace

BENCHMARK_MAIN();
