#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxMath.h"

class NxStream;

// A cooked convex hull, shared by the convex shapes made from it: its
// points, its faces as triangles, and its solid's volume, centre and inertia
// per unit mass. Made from a cooked stream and released by NxPhysicsSDK; not
// released while a shape uses it.
class NxConvexMesh : public NxKitObject {
public:
    // Null when the stream does not hold a whole, consistent cooked convex mesh.
    static NxConvexMesh* read(NxStream& stream);

    uint32_t getNbVertices() const { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t getNbTriangles() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const NxVec3* getVertices() const { return m_Points.data(); }
    const uint32_t* getTriangles() const { return m_Indices.data(); }
    uint32_t getReferenceCount() const { return m_References; }

    // Inside the kit.
    float volume() const { return m_Volume; }
    NxVec3 centre() const { return m_Centre; }
    // Inertia of a unit mass about the centre, in the mesh's axes.
    const NxMat33& unitInertia() const { return m_UnitInertia; }
    void addReference() { ++m_References; }
    void removeReference() { --m_References; }

private:
    NxConvexMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices);
    void computeMassProperties();

    std::vector<NxVec3> m_Points;
    std::vector<uint32_t> m_Indices;
    float m_Volume = 0.0f;
    NxVec3 m_Centre;
    NxMat33 m_UnitInertia;
    uint32_t m_References = 0;
};
