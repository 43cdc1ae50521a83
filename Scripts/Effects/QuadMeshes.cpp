#include "Scripts/Effects/QuadMeshes.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"

namespace Effects {

using OrvaneEngine::Mesh;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

QuadMeshes::MeshArray* QuadMeshes::meshes = nullptr;
int32_t QuadMeshes::currentQuads = 0;

bool QuadMeshes::HasMeshes()
{
    if (meshes == nullptr)
        return false;
    for (int32_t i = 0; i < meshes->Count(); ++i)
        if (Object::op_Equality((*meshes)[static_cast<uintptr_t>(i)], nullptr))
            return false;
    return true;
}

void QuadMeshes::Cleanup()
{
    if (meshes == nullptr)
        return;
    for (int32_t i = 0; i < meshes->Count(); ++i)
    {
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
    const auto count = static_cast<intptr_t>(std::ceil(static_cast<float>(total) / static_cast<float>(kQuadsPerMesh)));
    meshes = MeshArray::New(std::max<intptr_t>(count, 0));
    for (int32_t first = 0; first < total; first += kQuadsPerMesh)
    {
        const int32_t quads = std::clamp(total - first, 0, kQuadsPerMesh);
        (*meshes)[static_cast<uintptr_t>(first / kQuadsPerMesh)] = GetMesh(quads, first, width, height);
    }
    return meshes;
}

Mesh* QuadMeshes::GetMesh(int32_t quads, int32_t firstQuad, int32_t width, int32_t height)
{
    Mesh* mesh = Mesh::New();
    mesh->set_hideFlags(4);
    const intptr_t corners = static_cast<intptr_t>(quads) * 4;
    auto* vertices = Array<Vector3>::New(corners);
    auto* uvs = Array<Vector2>::New(corners);
    auto* uvs2 = Array<Vector2>::New(corners);
    auto* indices = Array<int32_t>::New(static_cast<intptr_t>(quads) * 6);
    static constexpr Vector2 kCorners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    static constexpr int32_t kCornerOrder[6] = {0, 1, 2, 1, 2, 3};
    for (int32_t q = 0; q < quads; ++q)
    {
        const int32_t n = firstQuad + q;
        const float x = static_cast<float>(n % width) / static_cast<float>(width);
        const float y = static_cast<float>(n / width) / static_cast<float>(height);
        const Vector3 point{2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f};
        const int32_t k = q * 4;
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const auto index = static_cast<uintptr_t>(k + corner);
            (*vertices)[index] = point;
            (*uvs)[index] = kCorners[corner];
            (*uvs2)[index] = Vector2{x, y};
        }
        for (int32_t i = 0; i < 6; ++i)
            (*indices)[static_cast<uintptr_t>(q * 6 + i)] = k + kCornerOrder[i];
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(indices);
    mesh->set_uv(uvs);
    mesh->set_uv2(uvs2);
    return mesh;
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::QuadMeshes, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(meshes),
                    STATIC_FIELD(currentQuads), METHOD(Start), METHOD(HasMeshes), METHOD(Cleanup),
                    METHOD(GetMeshes), METHOD(GetMesh), METHOD(Main));
