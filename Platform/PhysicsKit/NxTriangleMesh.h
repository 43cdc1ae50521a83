#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxMath.h"

class NxStream;
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

// A cooked triangle mesh, shared by the triangle-mesh shapes made from it:
// its points, its triangles and Bullet's tree over them, built when read. Made from a cooked
// stream and released by NxPhysicsSDK; not released while a shape uses it.
class NxTriangleMesh : public NxKitObject {
public:
    // Null when the stream does not hold a whole, consistent cooked triangle mesh.
    static NxTriangleMesh* read(NxStream& stream);
    ~NxTriangleMesh();
    NxTriangleMesh(const NxTriangleMesh&) = delete;
    NxTriangleMesh& operator=(const NxTriangleMesh&) = delete;

    uint32_t getNbVertices() const { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t getNbTriangles() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const NxVec3* getVertices() const { return m_Points.data(); }
    // Three indices a triangle.
    const uint32_t* getTriangles() const { return m_Indices.data(); }
    // The shapes made from the mesh.
    uint32_t getReferenceCount() const { return m_References; }

    // Inside the kit.
    btBvhTriangleMeshShape& bulletShape() const { return *m_Shape; }
    void addReference() { ++m_References; }
    void removeReference() { --m_References; }

private:
    NxTriangleMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices);

    std::vector<NxVec3> m_Points;
    std::vector<uint32_t> m_Indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
    uint32_t m_References = 0;
};
