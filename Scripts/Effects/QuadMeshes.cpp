/*
 * Splits a grid of points into quad meshes and shares the result through a static array. GetMeshes
 * either returns that array or replaces it, calling GetMesh for each batch, which fills a
 * PointBatch with corners and indices.
 */
#include "Scripts/Effects/QuadMeshes.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/PointBatch.h"

namespace Effects {

using OrvaneEngine::Mesh;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;

QuadMeshes::MeshArray* QuadMeshes::meshes = nullptr;
int32_t QuadMeshes::currentQuads = 0;

bool QuadMeshes::HasMeshes() { return PointBatch::AllAlive(meshes); }

void QuadMeshes::Cleanup()
{
    if (meshes == nullptr)
        return;
    for (int32_t i = 0; i < meshes->Count(); ++i)
    {
        // A reference into the array, so clearing it also shows up for a caller still holding the
        // array.
        Mesh*& slot = (*meshes)[static_cast<uintptr_t>(i)];
        if (Object::op_Implicit(slot))
            Object::DestroyImmediate(slot);
        slot = nullptr;
    }
    meshes = nullptr;
}

QuadMeshes::MeshArray* QuadMeshes::GetMeshes(int32_t width, int32_t height)
{
    const int32_t total = width * height;
    if (HasMeshes() && currentQuads == total)
        return meshes;
    currentQuads = total;
    meshes = MeshArray::New(PointBatch::MeshCount(total, kQuadsPerMesh));
    // For 25000 points the batches hold 10833, 10833 and 3334 quads, starting at 0, 10833 and
    // 21666, and the division below turns those starts into slots 0, 1 and 2.
    for (int32_t first = 0; first < total; first += kQuadsPerMesh)
    {
        const int32_t quads = std::clamp(total - first, 0, kQuadsPerMesh);
        (*meshes)[static_cast<uintptr_t>(first / kQuadsPerMesh)] = GetMesh(quads, first, width, height);
    }
    return meshes;
}

Mesh* QuadMeshes::GetMesh(int32_t quads, int32_t firstQuad, int32_t width, int32_t height)
{
    PointBatch batch(static_cast<intptr_t>(quads) * 4, static_cast<intptr_t>(quads) * 6);
    static constexpr Vector2 kCorners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // Two triangles sharing the diagonal between corners 1 and 2. Quad 2 starts at vertex 8 and
    // fills indices 12 to 17 with 8, 9, 10, 9, 10, 11.
    static constexpr int32_t kCornerOrder[6] = {0, 1, 2, 1, 2, 3};
    for (int32_t q = 0; q < quads; ++q)
    {
        const int32_t k = q * 4;
        // Vertex numbers restart in each mesh, while firstQuad + q counts points over the whole
        // grid.
        batch.WriteCorners(k, firstQuad + q, width, height, kCorners);
        for (int32_t i = 0; i < 6; ++i)
            batch.SetIndex(q * 6 + i, k + kCornerOrder[i]);
    }
    return batch.Finish();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::QuadMeshes, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(meshes),
                    STATIC_FIELD(currentQuads), METHOD(Start), METHOD(HasMeshes), METHOD(Cleanup),
                    METHOD(GetMeshes), METHOD(GetMesh), METHOD(Main));
