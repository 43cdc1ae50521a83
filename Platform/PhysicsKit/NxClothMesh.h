#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxMath.h"

class NxStream;

// A cooked cloth mesh: the rest shape cloths are made from (points, 32-bit
// triangle indices) and whether it was cooked tearable. Made from a cooked
// stream and released by NxPhysicsSDK; not released while a cloth uses it.
class NxClothMesh : public NxKitObject {
public:
    // Null when the stream does not hold a whole, consistent cooked cloth mesh.
    static NxClothMesh* read(NxStream& stream);

    uint32_t getNbVertices() const { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t getNbTriangles() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const NxVec3* getVertices() const { return m_Points.data(); }
    const uint32_t* getTriangles() const { return m_Indices.data(); }
    // The NxClothMeshFlags it was cooked with (NxClothMeshTearable or 0).
    uint32_t getFlags() const { return m_Flags; }
    uint32_t getReferenceCount() const { return m_References; }

    // Inside the kit.
    void addReference() { ++m_References; }
    void removeReference() { --m_References; }

private:
    NxClothMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices, uint32_t flags);

    std::vector<NxVec3> m_Points;
    std::vector<uint32_t> m_Indices;
    uint32_t m_Flags;
    uint32_t m_References = 0;
};
