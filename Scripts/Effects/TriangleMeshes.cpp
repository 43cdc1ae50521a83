/*
 * Builds meshes of single-point triangles and keeps them in a static array shared by all callers.
 * GetMeshes returns that array while its meshes are alive and the point count is unchanged;
 * otherwise it cuts the points into slices and has GetMesh turn each slice into one mesh through a
 * PointBatch. The returned meshes stay in the cache, so a caller must not go on using them after
 * Cleanup.
 */
#include "Scripts/Effects/TriangleMeshes.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/PointBatch.h"

namespace Effects {

using OrvaneEngine::Mesh;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;

TriangleMeshes::MeshArray* TriangleMeshes::meshes = nullptr;
int32_t TriangleMeshes::currentTriangles = 0;

bool TriangleMeshes::HasMeshes() { return PointBatch::AllAlive(meshes); }

void TriangleMeshes::Cleanup()
{
    if (meshes == nullptr)
        return;
    for (int32_t i = 0; i < meshes->Count(); ++i)
    {
        Mesh*& slot = (*meshes)[static_cast<uintptr_t>(i)];
        if (slot != nullptr)
        {
            Object::DestroyImmediate(slot);
            slot = nullptr;
        }
    }
    meshes = nullptr;
}

TriangleMeshes::MeshArray* TriangleMeshes::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    const int32_t total = totalWidth * totalHeight;
    if (HasMeshes() && currentTriangles == total)
        return meshes;
    currentTriangles = total;
    meshes = MeshArray::New(PointBatch::MeshCount(total, kTrianglesPerMesh));
    // For 50000 points the slices start at 0, 21666 and 43332 and hold 21666, 21666 and 6668
    // triangles.
    for (int32_t i = 0; i * kTrianglesPerMesh < total; ++i)
    {
        const int32_t first = i * kTrianglesPerMesh;
        const int32_t size = std::min(std::max(total - first, 0), kTrianglesPerMesh);
        (*meshes)[static_cast<uintptr_t>(i)] = GetMesh(size, first, totalWidth, totalHeight);
    }
    return meshes;
}

Mesh* TriangleMeshes::GetMesh(int32_t triangleCount, int32_t firstTriangle, int32_t totalWidth, int32_t totalHeight)
{
    const intptr_t corners = static_cast<intptr_t>(triangleCount) * 3;
    PointBatch batch(corners, corners);
    static constexpr Vector2 kCorners[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (int32_t i = 0; i < triangleCount; ++i)
    {
        // The vertex slot restarts at 0 in each mesh while the point number runs on through the
        // grid: triangle 0 of the second mesh stands for point 21666.
        batch.WriteCorners(i * 3, firstTriangle + i, totalWidth, totalHeight, kCorners);
        // Triangles share no corners, so index and vertex numbers are equal.
        for (int32_t corner = 0; corner < 3; ++corner)
            batch.SetIndex(i * 3 + corner, i * 3 + corner);
    }
    return batch.Finish();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::TriangleMeshes, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(meshes),
                    STATIC_FIELD(currentTriangles), METHOD(HasMeshes), METHOD(Cleanup), METHOD(GetMeshes),
                    METHOD(GetMesh), METHOD(Main));
