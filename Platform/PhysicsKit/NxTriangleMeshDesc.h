#pragma once

#include <cstdint>

// NxTriangleMeshDesc::flags.
enum NxMeshFlags : uint32_t {
    NxMeshFlipNormals = 0x1,    // triangles wind the other way
    NxMesh16BitIndices = 0x2,   // three 16-bit indices a triangle, else three 32-bit
};

// A triangle mesh to cook, handed over by pointers and strides.
struct NxTriangleMeshDesc {
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;     // three floats each
    const void* triangles = nullptr;  // three indices each
    uint32_t flags = 0;
};

// NxConvexMeshDesc::flags.
enum NxConvexFlags : uint32_t {
    NxConvexComputeConvex = 0x4,  // the kit builds the hull of the points
};

// Points whose convex hull is cooked into a convex mesh. The kit always
// builds the hull from the points; it reads no triangles.
struct NxConvexMeshDesc {
    uint32_t numVertices = 0;
    uint32_t pointStrideBytes = 12;
    const void* points = nullptr;
    uint32_t flags = 0;
};
