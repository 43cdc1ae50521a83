// 4x4 matrix products and inverses beside a plain triple-loop scalar product
// on the same data in the same run.
#include <benchmark/benchmark.h>

#include <random>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MatrixKernels.h"

namespace {

// Column order does not matter here, as the loop fills the sixteen floats in storage order with
// values from -2 up to 2. The seed fixes the sequence, so rows that ask for seeds 1 and 2 multiply
// the same pair.
Matrix4x4f RandomMatrix(unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> range(-2.0f, 2.0f);
    Matrix4x4f m;
    for (float& entry : m.m_Data)
        entry = range(engine);
    return m;
}

Matrix4x4f RandomAffine(unsigned seed)
{
    Matrix4x4f m;
    m.ComposeTRS({1.0f, -2.0f, 3.0f}, Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f)), {1.5f, 0.7f, 2.0f});
    m *= RandomMatrix(seed).ScaleAxes({0.1f, 0.1f, 0.1f}).Translate({0.0f, 0.0f, 0.0f});
    // The random factor has an arbitrary bottom row that the product picks up, so it is
    // overwritten with 0, 0, 0, 1 to make the result affine again.
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

// The baseline: out(r, c) = Σ a(r, k)·b(k, c), three nested loops.
void ScalarTripleLoopMultiply(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            // Both inputs and the output are stored column by column, so element (r, c) sits at 4
            // * c + r. For r = 1, c = 2 the sum is a[1]*b[8] + a[5]*b[9] + a[9]*b[10] +
            // a[13]*b[11], written to out[9].
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
    }
}

void BM_ScalarTripleLoopMultiply(benchmark::State& state)
{
    Matrix4x4f a = RandomMatrix(1), b = RandomMatrix(2), out;
    for (auto _ : state) {
        // Marking the inputs as used makes the compiler treat them as possibly changed, so it
        // cannot compute the product once and reuse it. ClobberMemory then forces the stores to
        // out to really happen.
        benchmark::DoNotOptimize(a.m_Data);
        benchmark::DoNotOptimize(b.m_Data);
        ScalarTripleLoopMultiply(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out.m_Data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScalarTripleLoopMultiply);

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    Matrix4x4f a = RandomMatrix(1), b = RandomMatrix(2), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.m_Data);
        benchmark::DoNotOptimize(b.m_Data);
        MultiplyMatrices4x4(a, b, out);
        benchmark::DoNotOptimize(out.m_Data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_MultiplyAssign(benchmark::State& state)
{
    const Matrix4x4f start = RandomMatrix(1);
    Matrix4x4f a = start, b = RandomMatrix(2);
    for (auto _ : state) {
        // The product overwrites its left operand, so it starts again from the same matrix each
        // time. Without this the factors of b would pile up and the entries could run off to
        // infinity or towards zero. The copy is part of the measured time.
        a.Copy(start);
        benchmark::DoNotOptimize(b.m_Data);
        a *= b;
        benchmark::DoNotOptimize(a.m_Data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyAssign);

void BM_MultiplyAffineMatrices(benchmark::State& state)
{
    Matrix4x4f a = RandomAffine(1), b = RandomAffine(2), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.m_Data);
        benchmark::DoNotOptimize(b.m_Data);
        MultiplyAffineMatrices(a, b, out);
        benchmark::DoNotOptimize(out.m_Data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyAffineMatrices);

void BM_InvertGeneral(benchmark::State& state)
{
    Matrix4x4f m = RandomMatrix(3), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.m_Data);
        benchmark::DoNotOptimize(Matrix4x4f::InvertGeneral(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertGeneral);

void BM_InvertAffine(benchmark::State& state)
{
    Matrix4x4f m = RandomAffine(3), out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.m_Data);
        benchmark::DoNotOptimize(Matrix4x4f::InvertAffine(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertAffine);

} // namespace

BENCHMARK_MAIN();
