#pragma once

#include <cstdint>

class Matrix4x4f;

// Vertex generation for dynamic batching with a constant colour, normal and
// tangent. The source is packed 20-byte vertices: a position (3 floats) and
// an 8-byte texture coordinate; `sourceEnd` is `sourceBegin` plus a whole
// number of vertices (a partial vertex at the end is ignored, an empty range
// does nothing). Per vertex the output is written packed:
//   position = M·p with the translation added first, 12 bytes;
//   (with normal) normal = −(column 2 of M).xyz, the same for every vertex, 12 bytes;
//   the colour value, 4 bytes;
//   the texture coordinate, copied, 8 bytes;
//   (with tangent) tangent = ((column 0 of M).xyz, −1), the same for every vertex, 16 bytes.
// Nothing is written past the last vertex.

// 24 output bytes per vertex: the batch has no normals.
void TransformBatchVertices(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix, void* output,
                            uint32_t color);

// 36 output bytes per vertex: normals but no tangents.
void TransformBatchVerticesWithNormal(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                                      void* output, uint32_t color);

// 52 output bytes per vertex: normals and tangents.
void TransformBatchVerticesWithNormalTangent(const void* sourceBegin, const void* sourceEnd,
                                             const Matrix4x4f& matrix, void* output, uint32_t color);
