/*
 * Fills one mesh by way of arrays: the constructor sizes them, WriteCorners and SetIndex fill the
 * slots, and Finish, which must come last, assigns them to the mesh.
 */
#include "Scripts/Effects/PointBatch.h"

#include <algorithm>
#include <cmath>

namespace Effects {

using OrvaneEngine::Mesh;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

PointBatch::PointBatch(intptr_t corners, intptr_t indexCount) : m_Mesh(Mesh::New())
{
    m_Mesh->set_hideFlags(4);
    m_Vertices = Array<Vector3>::New(corners);
    m_Uvs = Array<Vector2>::New(corners);
    m_Uvs2 = Array<Vector2>::New(corners);
    m_Indices = Array<int32_t>::New(indexCount);
}

void PointBatch::WriteCorners(int32_t first, int32_t point, int32_t width, int32_t height,
                              std::span<const Vector2> cornerCoordinates)
{
    // Point 5 of a 4 x 2 grid is column 1, row 1: x = 0.25, y = 0.5, position (-0.5, 0). The last
    // column stays below 1.
    const float x = static_cast<float>(point % width) / static_cast<float>(width);
    const float y = static_cast<float>(point / width) / static_cast<float>(height);
    const Vector3 position{2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f};
    for (size_t corner = 0; corner < cornerCoordinates.size(); ++corner)
    {
        const auto index = static_cast<uintptr_t>(first) + corner;
        (*m_Vertices)[index] = position;
        (*m_Uvs)[index] = cornerCoordinates[corner];
        (*m_Uvs2)[index] = Vector2{x, y};
    }
}

Mesh* PointBatch::Finish()
{
    m_Mesh->set_vertices(m_Vertices);
    m_Mesh->set_triangles(m_Indices);
    m_Mesh->set_uv(m_Uvs);
    m_Mesh->set_uv2(m_Uvs2);
    return m_Mesh;
}

bool PointBatch::AllAlive(const Array<Mesh*>* meshes)
{
    if (meshes == nullptr)
        return false;
    // An empty array passes as alive.
    for (int32_t i = 0; i < meshes->Count(); ++i)
        if (OrvaneEngine::Object::op_Equality((*meshes)[static_cast<uintptr_t>(i)], nullptr))
            return false;
    return true;
}

intptr_t PointBatch::MeshCount(int32_t total, int32_t perMesh)
{
    // Dividing as floats lets ceil count a part-filled mesh: 10 shapes at 4 each give 2.5, so 3. A
    // negative total ends as 0.
    const auto count = static_cast<intptr_t>(std::ceil(static_cast<float>(total) / static_cast<float>(perMesh)));
    return std::max<intptr_t>(count, 0);
}

}  // namespace Effects
