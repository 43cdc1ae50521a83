#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"

// One input: a byte of options (bit 0: read as a clone) and then the bytes of
// a mesh's object data. The mesh is read, then every operation that walks its
// stored data runs: triangles, bounds, normals, skin reductions, bone
// bounds, blend shapes, writing it again, and edits that re-lay it out.
// Shared by the libFuzzer target and the corpus replay test.

inline void StartMeshDataFuzzRuntime()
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

inline void WalkMeshData(Mesh& mesh)
{
    std::vector<uint32_t> triangles;
    mesh.GetAllTriangles(triangles);
    mesh.PrimitiveCount();
    const uint32_t count = mesh.GetVertexCount();
    std::vector<Vector3f> positions(count);
    std::vector<Vector2f> uv(count);
    const bool hasPositions = mesh.GetVertices(positions.data());
    mesh.GetUV(0, uv.data());
    mesh.GetUV(1, uv.data());
    mesh.MaxBoneIndex();
    for (int bones : {1, 2, 4})
        mesh.SkinForBonesPerVertex(bones);
    mesh.CachedBoneBounds();
    const BlendShapeData& shapes = mesh.GetBlendShapeData();
    if (hasPositions && !shapes.channels.empty()) {
        std::vector<float> weights(shapes.channels.size());
        for (size_t i = 0; i < weights.size(); ++i)
            weights[i] = 30.0f * float(i % 5);
        std::vector<Vector3f> output(count);
        ApplyBlendShapes(shapes, weights.data(), int(weights.size()), positions.data(), output.data(), int(count),
                         int(sizeof(Vector3f)), -1, -1);
    }
    mesh.RecomputeBounds();
    mesh.RecalculateNormals();
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(mesh, bytes, kSkipHierarchyLinks);
    if (hasPositions) {
        positions.resize(count + 1);
        mesh.SetVertices(positions.data(), count + 1);
        mesh.SetVertices(positions.data(), count);
    }
    mesh.Clear(true);
}

inline int FeedMeshDataInput(const uint8_t* data, size_t size)
{
    StartMeshDataFuzzRuntime();
    if (size == 0)
        return 0;
    const uint32_t options = (data[0] & 1) != 0 ? uint32_t(kSkipHierarchyLinks) : 0u;
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data + 1, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    Object* object = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Mesh& mesh = *static_cast<Mesh*>(object);
    ReadObjectFromBytes(mesh, bytes, options);
    WalkMeshData(mesh);
    DestroyObjectAndFree(object);
    return 0;
}

// ---- Seeds: meshes written by the engine's writer ----

// A grid of n x n quads in the xy plane: every channel, two sub-meshes
// (triangles, then quads of the last row), a skin of two bones, bind poses and
// one blend-shape channel of two frames when skinned.
inline void FillSeedMesh(Mesh& mesh, uint32_t n, bool skinned)
{
    const uint32_t side = n + 1;
    const uint32_t count = side * side;
    std::vector<Vector3f> points(count);
    std::vector<Vector2f> uv(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector4f> tangents(count, Vector4f(1, 0, 0, 1));
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const uint32_t i = y * side + x;
            points[i] = Vector3f(float(x), float(y), 0.1f * float((x * y) % 3));
            uv[i] = Vector2f(float(x) / float(n), float(y) / float(n));
            colors[i] = ColorRGBA32(uint8_t(x * 40), uint8_t(y * 40), 7, 255);
        }
    mesh.SetVertices(points.data(), count);
    mesh.SetUV(0, uv.data(), count);
    mesh.SetUV(1, uv.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetTangents(tangents.data(), count);
    std::vector<uint16_t> triangles;
    std::vector<uint16_t> quads;
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const uint16_t a = uint16_t(y * side + x), b = uint16_t(a + 1), c = uint16_t(a + side + 1),
                           d = uint16_t(a + side);
            if (y + 1 < n)
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            else
                quads.insert(quads.end(), {a, b, c, d});
        }
    mesh.SetSubMeshCount(2, false);
    mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.SetTriangles(quads.data(), uint32_t(quads.size()), 1, kPrimitiveQuads, Mesh::kIndices16Bit);
    mesh.RecalculateNormals();
    if (!skinned)
        return;
    std::vector<BoneInfluence> skin(count);
    for (uint32_t i = 0; i < count; ++i)
        skin[i] = {{0.75f, 0.25f, 0, 0}, {int32_t(i % 2), int32_t(1 - i % 2), 0, 0}};
    mesh.SetBoneWeights(skin.data(), count);
    Matrix4x4f poses[2];
    poses[0].MakeIdentity();
    poses[1].MakeTranslation(Vector3f(0, 0, -1));
    mesh.SetBindPoses(poses, 2);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0.1f, 0), Vector3f(), 0});
    shapes.vertices.push_back({Vector3f(0, 0, 2), Vector3f(0, 0.2f, 0), Vector3f(), count - 1});
    shapes.shapes.push_back({0, 1, true, false});
    shapes.shapes.push_back({0, 2, true, false});
    shapes.fullWeights.assign({50.0f, 100.0f});
    shapes.channels.resize(1);
    shapes.channels[0].name.Assign("bulge", MemoryLabel::Geometry);
    shapes.channels[0].nameHash = 0x1234;
    shapes.channels[0].frameCount = 2;
    mesh.ResizeVertexData(count, mesh.ChannelMask());
    mesh.RecomputeBounds();
}

// The seed inputs: an empty mesh, a raw grid, a skinned grid with blend
// shapes, and that grid marked compressed: written and read as a clone, and
// written to a file.
inline std::vector<std::vector<uint8_t>> MeshDataSeeds()
{
    StartMeshDataFuzzRuntime();
    std::vector<std::vector<uint8_t>> seeds;
    auto add = [&](Mesh& mesh, uint8_t options, uint32_t writeOptions) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(mesh, bytes, writeOptions);
        std::vector<uint8_t> seed{options};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(std::move(seed));
    };
    auto make = [] {
        return static_cast<Mesh*>(
            Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    };
    Mesh* empty = make();
    add(*empty, 0, 0);
    Mesh* grid = make();
    grid->SetName("grid");
    FillSeedMesh(*grid, 3, false);
    add(*grid, 0, 0);
    Mesh* skinned = make();
    skinned->SetName("skinned");
    FillSeedMesh(*skinned, 2, true);
    add(*skinned, 0, 0);
    skinned->SetMeshCompression(1);
    add(*skinned, 1, kSkipHierarchyLinks);
    add(*skinned, 0, 0);
    for (Mesh* mesh : {empty, grid, skinned})
        DestroyObjectAndFree(mesh);
    return seeds;
}
