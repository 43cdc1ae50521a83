#pragma once

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
struct VertexBufferData;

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

// Mesh vertices for dynamic batching: vertices first .. first + count of
// `vertices`, for each of the six default channels (position, normal,
// colour, uv, uv2, tangent) in channelMask, read from its stream (the
// stream's offset + the channel's offset + first × the stream's stride) and
// written packed by the mesh vertex transformer (TransformVertices of
// geometry/mesh): positions as points, normals and tangents by the matrix's
// 3x3, colours and texture coordinates copied. A channel outside the mask is
// left out. The channels must be stored as floats (colours as 8-bit RGBA).
// Returns the vertex count.
uint32_t TransformBatchVertices(void* output, const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask);

// One sprite of a run appended to a batch at once: its packed 20-byte
// vertices, the matrix that places them (identity when null), its colour and
// its indices. A plain record: `BatchSpriteSource source{}` is empty.
struct BatchSpriteSource {
    const Matrix4x4f* matrix;
    const void* vertices;
    const uint16_t* indices;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t color;
};

// Writes the sprites one after the other as the functions above do (the
// output layout chosen by withNormal and withTangent; a tangent needs the
// normal), and their indices rebased onto the vertices written before them,
// the first sprite's by firstVertex. The caller has checked the room and the
// geometry; nothing is written past the last sprite.
void TransformBatchSprites(const BatchSpriteSource* sprites, size_t count, void* vertexOutput,
                           uint16_t* indexOutput, uint32_t firstVertex, bool withNormal, bool withTangent);
