#include "Platform/PhysicsKit/NxClothMesh.h"

#include "Platform/PhysicsKit/KitCookedFormat.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"

using namespace kit_cooked;

NxClothMesh* NxClothMesh::read(NxStream& stream)
{
    Reader reader(stream);
    if (reader.dword() != kClothMeshTag || reader.dword() != kVersion)
        return nullptr;
    const uint32_t flags = reader.dword();
    const uint32_t vertexCount = reader.dword();
    const uint32_t triangleCount = reader.dword();
    if ((flags & ~uint32_t(NxClothMeshTearable)) != 0 || vertexCount == 0 || vertexCount > kMaxClothVertices ||
        triangleCount == 0 || triangleCount > kMaxTriangles)
        return nullptr;
    std::vector<NxVec3> points(vertexCount);
    reader.bytes(points.data(), sizeof(NxVec3) * points.size());
    std::vector<uint32_t> indices(size_t(triangleCount) * 3);
    reader.bytes(indices.data(), sizeof(uint32_t) * indices.size());
    if (!reader.finish() || !PointsAreFinite(points) || !IndicesNamePoints(indices, vertexCount))
        return nullptr;
    return new NxClothMesh(std::move(points), std::move(indices), flags);
}

NxClothMesh::NxClothMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices, uint32_t flags)
    : m_Points(std::move(points)), m_Indices(std::move(indices)), m_Flags(flags)
{
}
