// Packing a program's parameter values before a draw: PrepareValues for 10
// vectors, 2 matrices and 2 textures from a material's property sheet, beside
// a plain loop writing the same value bytes from arrays. The packing row also
// reports the heap allocations per call after the first ("allocations per
// call"), and fails when there is any. They are counted as malloc calls on a
// fresh thread: until a thread first frees a block, every operator new of
// that thread reaches malloc (the allocator's per-thread cache of freed
// blocks is set up on the first release), so an allocation in the steady
// state shows as at least one call.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"

#include "MallocCounter.h"

namespace {

constexpr int kVectors = 10;
constexpr int kMatrices = 2;
constexpr int kTextures = 2;
constexpr int kMatrixBytes = 4 + 64;
constexpr int kTextureBytes = 88;

// The malloc calls f makes on a thread of its own.
template <class F>
uint64_t MallocCallsOnFreshThread(F f)
{
    uint64_t calls = 0;
    std::thread thread([&] {
        const uint64_t before = t_MallocCalls;
        f();
        calls = t_MallocCalls - before;
    });
    thread.join();
    return calls;
}

std::string Name(const char* prefix, int i) { return prefix + std::to_string(i); }

// A program of the parameters and a sheet that holds every value.
struct Material {
    GpuProgramParameters params;
    Tintscript::PropertySheet sheet;

    Material()
    {
        for (int i = 0; i < kVectors; ++i) {
            params.AddVectorParam(Name("_Vector", i).c_str(), i, 0, 4, -1, nullptr);
            sheet.SetVector(ShaderPropertyID::FromName(Name("_Vector", i).c_str()), Vector4f(i, i + 1, i + 2, i + 3));
        }
        for (int i = 0; i < kMatrices; ++i) {
            params.AddMatrixParam(Name("_Matrix", i).c_str(), 20 + i, 0, 4, 4, -1, nullptr);
            Matrix4x4f matrix;
            matrix.MakeIdentity();
            matrix[12] = static_cast<float>(i);
            sheet.SetMatrix(ShaderPropertyID::FromName(Name("_Matrix", i).c_str()), matrix);
        }
        for (int i = 0; i < kTextures; ++i) {
            params.AddTextureParam(Name("_Texture", i).c_str(), i, i, 2, nullptr);
            sheet.AddTextureProperty(ShaderPropertyID::FromName(Name("_Texture", i).c_str()), 11 + i, 2);
        }
        params.MakeReady();
    }
};

void BM_PrepareValues10Vectors2Matrices2Textures(benchmark::State& state)
{
    GetAllocationManager().ThreadInitialize();
    Material material;
    std::vector<uint8_t> buffer(static_cast<size_t>(material.params.GetValuesSize()));
    const auto prepare = [&] {
        benchmark::DoNotOptimize(
            material.params.PrepareValues(&material.sheet, buffer.data(), buffer.data(), nullptr, nullptr));
    };
    prepare();
    // The count must see an operator new, or it means nothing.
    if (MallocCallsOnFreshThread([] { delete new std::vector<int>(4); }) == 0) {
        state.SkipWithError("malloc calls are not counted");
        return;
    }
    constexpr int kCountedCalls = 1000;
    const uint64_t made = MallocCallsOnFreshThread([&] {
        for (int i = 0; i < kCountedCalls; ++i)
            prepare();
    });
    state.counters["allocations per call"] = static_cast<double>(made) / kCountedCalls;
    if (made != 0) {
        state.SkipWithError("PrepareValues allocated in the steady state");
        return;
    }
    for (auto _ : state) {
        prepare();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrepareValues10Vectors2Matrices2Textures);

// Two materials of one program drawn in turn: every call resolves its
// sources again (no goal; for comparison with the row above).
void BM_PrepareValuesAlternatingSheets(benchmark::State& state)
{
    Material material;
    Material other;
    std::vector<uint8_t> buffer(static_cast<size_t>(material.params.GetValuesSize()));
    const Tintscript::PropertySheet* sheets[2] = {&material.sheet, &other.sheet};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            material.params.PrepareValues(sheets[next], buffer.data(), buffer.data(), nullptr, nullptr));
        benchmark::ClobberMemory();
        next ^= 1;
    }
}
BENCHMARK(BM_PrepareValuesAlternatingSheets);

// The plain baseline: the same bytes in the same layout, copied from arrays.
void BM_PlainLoopWritingSameValueBytes(benchmark::State& state)
{
    Vector4f vectors[kVectors];
    float matrices[kMatrices][16];
    Tintscript::TexEnvData textures[kTextures];
    for (int i = 0; i < kVectors; ++i)
        vectors[i] = Vector4f(i, i + 1, i + 2, i + 3);
    for (int i = 0; i < kMatrices; ++i)
        for (int j = 0; j < 16; ++j)
            matrices[i][j] = j % 5 == 0 ? 1.0f : 0.0f;
    std::memset(textures, 0, sizeof(textures));
    std::vector<uint8_t> buffer(kVectors * 16 + kMatrices * kMatrixBytes + kTextures * kTextureBytes);
    for (auto _ : state) {
        uint8_t* out = buffer.data();
        benchmark::DoNotOptimize(vectors);
        for (const Vector4f& vector : vectors) {
            std::memcpy(out, &vector, 16);
            out += 16;
        }
        for (const auto& matrix : matrices) {
            const int32_t count = 16;
            std::memcpy(out, &count, 4);
            std::memcpy(out + 4, matrix, 64);
            out += kMatrixBytes;
        }
        for (const Tintscript::TexEnvData& texture : textures) {
            std::memcpy(out, &texture, kTextureBytes);
            out += kTextureBytes;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopWritingSameValueBytes);

}  // namespace

BENCHMARK_MAIN();
