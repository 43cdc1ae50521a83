#pragma once

#include <cstddef>
#include <cstdint>

// Vertex normals from triangles: every normal is zeroed, each triangle
// (i0, i1, i2) adds its unnormalised (p1 - p0) x (p2 - p0) to its three
// vertices, then every normal is normalised (a zero normal stays zero).
// Positions and normals are 3 floats at their strides; triangles whose
// indices reach vertexCount are skipped.
void RecalculateNormalsFromTriangles(const uint8_t* positions, size_t positionStride, const uint32_t* triangles,
                                     size_t triangleCount, uint32_t vertexCount, uint8_t* normals,
                                     size_t normalStride);
