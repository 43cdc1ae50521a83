#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxMath.h"

// A triangle mesh handed to the kit by pointers and strides: numVertices
// points of three floats, numTriangles triangles of three 32-bit indices.
struct NxSimpleTriangleMesh {
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// The inner outline of a shape for continuous collision: a body whose shapes
// carry skeletons is swept as a sphere that encloses them, so that it does not
// pass through thin shapes in one step. Made and released by NxPhysicsSDK.
class NxCCDSkeleton : public NxKitObject {
public:
    NxCCDSkeleton(std::vector<NxVec3> points, std::vector<uint32_t> triangles);

    uint32_t getNbPoints() const { return static_cast<uint32_t>(m_Points.size()); }
    const std::vector<NxVec3>& points() const { return m_Points; }
    const std::vector<uint32_t>& triangles() const { return m_Triangles; }
    // Distance of the farthest point from the shape's origin.
    float radius() const { return m_Radius; }

private:
    std::vector<NxVec3> m_Points;
    std::vector<uint32_t> m_Triangles;
    float m_Radius = 0.0f;
};
