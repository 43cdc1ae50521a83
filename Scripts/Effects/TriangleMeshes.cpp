#include "Scripts/Effects/TriangleMeshes.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"

namespace Effects {

using OrvaneEngine::Mesh;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

TriangleMeshes::MeshArray* TriangleMeshes::meshes = nullptr;
int32_t TriangleMeshes::currentTriangles = 0;

bool TriangleMeshes::HasMeshes()
{
    if (meshes == nullptr)
        return false;
    for (int32_t i = 0; i < meshes->Count(); ++i)
        if (Object::op_Equality((*meshes)[static_cast<uintptr_t>(i)], nullptr))
            return false;
    return true;
}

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
    const auto count = static_cast<intptr_t>(std::ceil(static_cast<float>(total) / 21666.0f));
    meshes = MeshArray::New(std::max<intptr_t>(count, 0));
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
    Mesh* mesh = Mesh::New();
    mesh->set_hideFlags(4);
    const intptr_t corners = static_cast<intptr_t>(triangleCount) * 3;
    auto* vertices = Array<Vector3>::New(corners);
    auto* uvs = Array<Vector2>::New(corners);
    auto* uvs2 = Array<Vector2>::New(corners);
    auto* indices = Array<int32_t>::New(corners);
    static constexpr Vector2 kCorners[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (int32_t i = 0; i < triangleCount; ++i)
    {
        const int32_t k = firstTriangle + i;
        const float x = static_cast<float>(k % totalWidth) / static_cast<float>(totalWidth);
        const float y = static_cast<float>(k / totalWidth) / static_cast<float>(totalHeight);
        const Vector3 point{2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f};
        for (int32_t corner = 0; corner < 3; ++corner)
        {
            const auto index = static_cast<uintptr_t>(i * 3 + corner);
            (*vertices)[index] = point;
            (*uvs)[index] = kCorners[corner];
            (*uvs2)[index] = Vector2{x, y};
            (*indices)[index] = i * 3 + corner;
        }
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(indices);
    mesh->set_uv(uvs);
    mesh->set_uv2(uvs2);
    return mesh;
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::TriangleMeshes, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(meshes),
                    STATIC_FIELD(currentTriangles), METHOD(HasMeshes), METHOD(Cleanup), METHOD(GetMeshes),
                    METHOD(GetMesh), METHOD(Main));
