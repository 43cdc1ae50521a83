/*
 * Turns a cooked stream into a mesh that Bullet can collide with. The static read checks tag,
 * version, counts and contents before it constructs anything, and the constructor then describes
 * the moved-in vectors to Bullet and builds the tree over them. Bullet works on the vectors' own
 * memory, so they must stay unchanged as long as the shape lives.
 */
#include "Platform/PhysicsKit/NxTriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "Platform/PhysicsKit/KitCookedFormat.h"

using namespace kit_cooked;

NxTriangleMesh* NxTriangleMesh::read(NxStream& stream)
{
    Reader reader(stream);
    if (reader.dword() != kTriangleMeshTag || reader.dword() != kVersion)
        return nullptr;
    const uint32_t vertexCount = reader.dword();
    const uint32_t triangleCount = reader.dword();
    // Checked before the counts size any allocation.
    if (vertexCount == 0 || vertexCount > kMaxVertices || triangleCount == 0 || triangleCount > kMaxTriangles)
        return nullptr;
    std::vector<NxVec3> points(vertexCount);
    reader.bytes(points.data(), sizeof(NxVec3) * points.size());
    std::vector<uint32_t> indices(size_t(triangleCount) * 3);
    reader.bytes(indices.data(), sizeof(uint32_t) * indices.size());
    if (!reader.finish() || !PointsAreFinite(points) || !IndicesNamePoints(indices, vertexCount))
        return nullptr;
    return new NxTriangleMesh(std::move(points), std::move(indices));
}

NxTriangleMesh::NxTriangleMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices)
    : m_Points(std::move(points)), m_Indices(std::move(indices))
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_Indices.size() / 3);
    // Bullet keeps these pointers rather than copying, so they are taken from the members, after
    // the move.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(m_Points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Points.data());
    part.m_vertexStride = sizeof(NxVec3);
    m_Array = std::make_unique<btTriangleIndexVertexArray>();
    m_Array->addIndexedMesh(part, PHY_INTEGER);
    // Inverted bounds, so the first point sets both corners.
    btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
    for (const NxVec3& p : m_Points) {
        min.setMin(btVector3(p.x, p.y, p.z));
        max.setMax(btVector3(p.x, p.y, p.z));
    }
    // Must come before the shape is made, whose constructor takes these bounds instead of scanning
    // the triangles itself.
    m_Array->setPremadeAabb(min, max);
    m_Shape = std::make_unique<btBvhTriangleMeshShape>(m_Array.get(), true, true);
}

NxTriangleMesh::~NxTriangleMesh() = default;
