#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/HalfConversionTables.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"

// Mesh vertex data beside memcpy of the same bytes: re-laying out a
// 65,535-vertex mesh of all six channels from one stream to the skinned
// split, a count-only resize of one stream (nothing moves), converting a
// half-float uv channel to floats, and reading the mesh from its serialized
// form.

namespace {

constexpr uint32_t kVertices = 65535;

void Start()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        return true;
    }();
    (void)started;
}

void FillBytes(uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
}

// The baseline of the rows: memcpy of size bytes from source each iteration.
void CopyEachIteration(benchmark::State& state, const uint8_t* source, size_t size)
{
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        std::memcpy(destination.data(), source, size);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_MemcpyVertexBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kVertices) * 60);
    FillBytes(source.data(), source.size());
    CopyEachIteration(state, source.data(), source.size());
}
BENCHMARK(BM_MemcpyVertexBytes);

// Each iteration re-lays out once, alternating default -> skinned -> default.
void BM_RelayoutDefaultToSkinned(benchmark::State& state)
{
    Start();
    VertexData data;
    data.Resize(kVertices, kAllChannelsMask, kDefaultStreamLayout, kFullChannelFormats);
    FillBytes(data.GetDataPtr(), data.GetDataSize());
    bool skinned = false;
    for (auto _ : state) {
        skinned = !skinned;
        data.Resize(kVertices, kAllChannelsMask, skinned ? kSkinnedStreamLayout : kDefaultStreamLayout,
                    kFullChannelFormats);
        benchmark::DoNotOptimize(data.GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.GetDataSize()));
}
BENCHMARK(BM_RelayoutDefaultToSkinned);

// One stream, the count alternating by one vertex: reallocated in place.
void BM_CountOnlyResizeOneStream(benchmark::State& state)
{
    Start();
    VertexData data;
    data.Resize(kVertices, kAllChannelsMask, kDefaultStreamLayout, kFullChannelFormats);
    FillBytes(data.GetDataPtr(), data.GetDataSize());
    uint32_t count = kVertices;
    for (auto _ : state) {
        count = count == kVertices ? kVertices - 1 : kVertices;
        data.Resize(count, kAllChannelsMask, kDefaultStreamLayout, kFullChannelFormats);
        benchmark::DoNotOptimize(data.GetDataPtr());
    }
}
BENCHMARK(BM_CountOnlyResizeOneStream);

void BM_MemcpyUVBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kVertices) * 8);
    FillBytes(source.data(), source.size());
    CopyEachIteration(state, source.data(), source.size());
}
BENCHMARK(BM_MemcpyUVBytes);

// A half-float uv channel to floats (8 output bytes a vertex).
void BM_HalfToFloatUV(benchmark::State& state)
{
    Start();
    VertexData half;
    half.Resize(kVertices, 0x09, kDefaultStreamLayout, kHalfChannelFormats);
    for (uint32_t i = 0; i < kVertices; ++i) {
        const uint16_t uv[2] = {uint16_t(0x3000 + (i & 0x3FF)), uint16_t(0x3800 + (i & 0x1FF))};
        std::memcpy(half.ChannelPointer(kChannelUV) + size_t(i) * half.ChannelStride(kChannelUV), uv, 4);
    }
    VertexData full;
    full.Resize(kVertices, 0x08, kDefaultStreamLayout, kFullChannelFormats);
    for (auto _ : state) {
        VertexData::CopyChannels(kVertices, 0x08, half.GetStreams(), half.GetChannels(), half.GetDataPtr(),
                                 full.GetStreams(), full.GetChannels(), full.GetDataPtr());
        benchmark::DoNotOptimize(full.GetDataPtr());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HalfToFloatUV);

// The serialized bytes of an all-channel 65,535-vertex mesh with 65,535
// triangles' worth of indices, stored raw or packed at a compression level.
LabeledArray<uint8_t> MeshBytes(uint8_t compression = 0)
{
    Start();
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    std::vector<Vector3f> points(kVertices);
    std::vector<Vector4f> tangents(kVertices, Vector4f(1, 0, 0, 1));
    std::vector<Vector2f> uv(kVertices);
    std::vector<ColorRGBA32> colors(kVertices, ColorRGBA32(1, 2, 3, 4));
    for (uint32_t i = 0; i < kVertices; ++i) {
        points[i] = Vector3f(float(i % 256), float(i / 256), 0.0f);
        uv[i] = Vector2f(float(i % 256) / 255.0f, float(i / 256) / 255.0f);
    }
    mesh->SetVertices(points.data(), kVertices);
    mesh->SetNormals(points.data(), kVertices);
    mesh->SetTangents(tangents.data(), kVertices);
    mesh->SetUV(0, uv.data(), kVertices);
    mesh->SetUV(1, uv.data(), kVertices);
    mesh->SetColors32(colors.data(), kVertices);
    std::vector<uint16_t> indices(3 * kVertices);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t((i * 7) % kVertices);
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetMeshCompression(compression);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*mesh, bytes, 0);
    DestroyObjectAndFree(mesh);
    return bytes;
}

void BM_MemcpyMeshBytes(benchmark::State& state)
{
    const LabeledArray<uint8_t> bytes = MeshBytes();
    CopyEachIteration(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_MemcpyMeshBytes);

void BM_ReadRawMesh(benchmark::State& state)
{
    const LabeledArray<uint8_t> bytes = MeshBytes();
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    for (auto _ : state) {
        ReadObjectFromBytes(*mesh, bytes, 0);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroyObjectAndFree(mesh);
}
BENCHMARK(BM_ReadRawMesh);

// The same mesh stored packed at level 1 (the highest precision), rebuilt
// on reading; set beside the memcpy of the raw form's bytes.
void BM_ReadPackedMesh(benchmark::State& state)
{
    const LabeledArray<uint8_t> bytes = MeshBytes(1);
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    for (auto _ : state) {
        ReadObjectFromBytes(*mesh, bytes, 0);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroyObjectAndFree(mesh);
}
BENCHMARK(BM_ReadPackedMesh);

// Drawing an unchanged mesh: EnsureVBO finds nothing to upload, beside an
// empty call through a function pointer.
void EmptyCall(Mesh*, ChannelMask) {}

void BM_EmptyCall(benchmark::State& state)
{
    void (*call)(Mesh*, ChannelMask) = &EmptyCall;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call);
        call(nullptr, ChannelBit(kChannelVertex));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyCall);

void BM_EnsureVBOUnchanged(benchmark::State& state)
{
    Start();
    GfxDeviceNull device;
    SetCurrentGfxDevice(&device);
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(points, 3);
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetTrianglesFromScript(triangle, 3);
    mesh->EnsureVBO(ChannelBit(kChannelVertex));
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh->EnsureVBO(ChannelBit(kChannelVertex)));
        benchmark::ClobberMemory();
    }
    DestroyObjectAndFree(mesh);
    SetCurrentGfxDevice(nullptr);
}
BENCHMARK(BM_EnsureVBOUnchanged);

} // namespace

BENCHMARK_MAIN();
