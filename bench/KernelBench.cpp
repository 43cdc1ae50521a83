// The vertex transform and skinning kernels, each beside a plain scalar loop
// doing the same work on the same data in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/SkinVerticesKernel.h"
#include "Runtime/core/math/TransformVerticesKernel.h"

namespace {

// Size of the bone palette. SkinData draws its bone indices from 0 to kBoneCount - 1, so every
// index a vertex carries lies inside the palette.
constexpr int kBoneCount = 32;

// One generator serves the whole process and is seeded once, so the data a benchmark gets depends
// on how many numbers were drawn before it. A run on its own repeats exactly, but choosing other
// benchmarks or another order changes the values.
std::mt19937& Engine()
{
    static std::mt19937 engine(7);
    return engine;
}

float RandomFloat() { return std::uniform_real_distribution<float>(-2.0f, 2.0f)(Engine()); }

// Fills all 16 elements, the bottom row included. The scalar loops read rows 0 to 2 only, so for
// them that row has no effect.
Matrix4x4f RandomMatrix()
{
    Matrix4x4f m;
    for (float& f : m.m_Data)
        f = RandomFloat();
    return m;
}

std::vector<float> RandomFloats(size_t count)
{
    std::vector<float> v(count);
    for (float& f : v)
        f = RandomFloat();
    return v;
}

// Mesh vertices: position, normal, texture coordinate, tangent (48 bytes).
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[4];
};
// Both transform benchmarks copy a flat float array over the vertices, 12 floats or 48 bytes each.
// Padding or a new field would shift every later vertex, so the copy size and this check must
// change together.
static_assert(sizeof(MeshVertex) == 48);

// The vertex count of a run is its argument; items are vertices.
int VertexCount(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Counts vertices over the whole run: 500 iterations at argument 1000 report 500,000 items.
void SetVerticesProcessed(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TransformVerticesScalarLoop(benchmark::State& state)
{
    const int vertexCount = VertexCount(state);
    // 12 floats per vertex fill the source exactly: 1000 vertices take 12,000 floats, or 48,000
    // bytes.
    const std::vector<float> floats = RandomFloats(vertexCount * 12);
    std::vector<MeshVertex> source(vertexCount), output(vertexCount);
    std::memcpy(source.data(), floats.data(), floats.size() * sizeof(float));
    const Matrix4x4f matrix = RandomMatrix();
    for (auto _ : state) {
        // Elements are stored by column: row r of column c is m[4 * c + r], which puts the
        // translation in m[12] to m[14].
        const float* m = matrix.m_Data;
        for (int v = 0; v < vertexCount; ++v) {
            const MeshVertex& in = source[v];
            MeshVertex& out = output[v];
            for (int r = 0; r < 3; ++r) {
                out.position[r] = m[r] * in.position[0] + m[4 + r] * in.position[1] + m[8 + r] * in.position[2] +
                                  m[12 + r];
                // Directions leave out the translation column and are not renormalised, so their
                // length follows the matrix.
                out.normal[r] = m[r] * in.normal[0] + m[4 + r] * in.normal[1] + m[8 + r] * in.normal[2];
                out.tangent[r] = m[r] * in.tangent[0] + m[4 + r] * in.tangent[1] + m[8 + r] * in.tangent[2];
            }
            out.uv[0] = in.uv[0];
            out.uv[1] = in.uv[1];
            out.tangent[3] = in.tangent[3];
        }
        // Makes the output count as read and memory as changed, so the compiler can't drop the
        // stores or merge iterations.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    SetVerticesProcessed(state);
}
BENCHMARK(BM_TransformVerticesScalarLoop)->Arg(1000)->Arg(10000);

void BM_TransformVerticesKernel(benchmark::State& state)
{
    const int vertexCount = VertexCount(state);
    const std::vector<float> floats = RandomFloats(vertexCount * 12);
    std::vector<MeshVertex> source(vertexCount), output(vertexCount);
    std::memcpy(source.data(), floats.data(), floats.size() * sizeof(float));
    const Matrix4x4f matrix = RandomMatrix();
    // Looked up once, before the timed loop, so the figure holds only the calls themselves.
    const TransformVerticesKernel kernel = GetTransformVerticesKernel(true, true, 2);
    const MeshVertex* begin = source.data();
    for (auto _ : state) {
        // The input is a half-open range of vertices. The texture coordinate and tangent pointers
        // are those of the first vertex, and the output is interleaved like the source.
        kernel(begin, begin + vertexCount, begin->uv, matrix, output.data(), sizeof(MeshVertex), begin->tangent);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    SetVerticesProcessed(state);
}
BENCHMARK(BM_TransformVerticesKernel)->Arg(1000)->Arg(10000);

// Skinned vertices: position, normal, tangent (40 bytes).
struct SkinVertex {
    float position[3];
    float normal[3];
    float tangent[4];
};
// Ten floats per vertex, the count SkinData multiplies by when it fills the source with a raw
// copy.
static_assert(sizeof(SkinVertex) == 40);

struct SkinData {
    std::vector<Matrix4x4f> bones;
    std::vector<SkinVertex> source;
    std::vector<SkinVertex> output;
    std::vector<BoneInfluence4> influences;

    // Bones are drawn first, then vertices, then indices, all from the shared generator, so
    // reordering these steps changes the data.
    explicit SkinData(int vertexCount)
        : bones(kBoneCount), source(vertexCount), output(vertexCount), influences(vertexCount)
    {
        for (Matrix4x4f& m : bones)
            m = RandomMatrix();
        const std::vector<float> floats = RandomFloats(source.size() * 10);
        std::memcpy(source.data(), floats.data(), floats.size() * sizeof(float));
        std::uniform_int_distribution<int32_t> bone(0, kBoneCount - 1);
        // The weights add up to 1, so the blend is an average of four bones. The four indices are
        // drawn independently and may repeat; a repeated bone then simply counts with both
        // weights.
        for (BoneInfluence4& b : influences)
            b = {0.4f, 0.3f, 0.2f, 0.1f, bone(Engine()), bone(Engine()), bone(Engine()), bone(Engine())};
    }
};

void BM_Skin4BonesScalarLoop(benchmark::State& state)
{
    const int vertexCount = VertexCount(state);
    SkinData data(vertexCount);
    for (auto _ : state) {
        for (int v = 0; v < vertexCount; ++v) {
            const BoneInfluence4& b = data.influences[v];
            const float* m0 = data.bones[b.index0].m_Data;
            const float* m1 = data.bones[b.index1].m_Data;
            const float* m2 = data.bones[b.index2].m_Data;
            const float* m3 = data.bones[b.index3].m_Data;
            float m[16];
            // Blends the four matrices before touching the vertex, so each vertex needs one
            // transform instead of four. Elements 1, 2, 3 and 4 give 0.4 + 0.6 + 0.6 + 0.4 = 2.
            for (int i = 0; i < 16; ++i)
                m[i] = m0[i] * b.weight0 + m1[i] * b.weight1 + m2[i] * b.weight2 + m3[i] * b.weight3;
            const SkinVertex& in = data.source[v];
            SkinVertex& out = data.output[v];
            for (int r = 0; r < 3; ++r) {
                out.position[r] = m[r] * in.position[0] + m[4 + r] * in.position[1] + m[8 + r] * in.position[2] +
                                  m[12 + r];
                out.normal[r] = m[r] * in.normal[0] + m[4 + r] * in.normal[1] + m[8 + r] * in.normal[2];
                out.tangent[r] = m[r] * in.tangent[0] + m[4 + r] * in.tangent[1] + m[8 + r] * in.tangent[2];
            }
            // The fourth tangent component is no part of the direction, so it passes through
            // unblended.
            out.tangent[3] = in.tangent[3];
        }
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    SetVerticesProcessed(state);
}
BENCHMARK(BM_Skin4BonesScalarLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Skin4BonesKernel(benchmark::State& state)
{
    const int vertexCount = VertexCount(state);
    SkinData data(vertexCount);
    const SkinVerticesKernel kernel = GetSkinVerticesKernel(4, true, true);
    const SkinVertex* begin = data.source.data();
    for (auto _ : state) {
        // Takes the whole palette with its size; influences run parallel to the vertices, one
        // entry for each.
        kernel(data.bones.data(), kBoneCount, begin, begin + vertexCount, data.influences.data(),
               data.output.data());
        benchmark::DoNotOptimize(data.output.data());
        benchmark::ClobberMemory();
    }
    SetVerticesProcessed(state);
}
BENCHMARK(BM_Skin4BonesKernel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
