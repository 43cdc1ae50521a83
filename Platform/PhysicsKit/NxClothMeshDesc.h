#pragma once

#include <cstdint>

// NxClothMeshDesc::flags (besides NxMesh16BitIndices, 0x2).
enum NxClothMeshFlags : uint32_t {
    NxClothMeshTearable = 0x100,  // cloths made from the mesh may split vertices
};

// A triangle mesh to cook into a cloth mesh, handed over by pointers and
// strides: three floats a point, three 16- or 32-bit indices a triangle.
struct NxClothMeshDesc {
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};
