#pragma once

#include <cstdint>

#include "Runtime/geometry/mesh/VertexData.h"

class Matrix4x4f;
struct ColorRGBA32;
struct Vector2f;
struct Vector3f;
struct Vector4f;

// Transforms count vertices into a packed buffer for batched drawing: per
// vertex, only for the channels given (null iterators are left out), in this
// order: position (M·(x, y, z, 1), 3 floats), normal (3 floats), colour (4
// bytes), uv, uv2 (2 floats each), tangent (xyz transformed, w copied).
//
// Channels of one stream (multiStream false), tangents only with normals, and
// not colour with uv2 but without uv, go through the core kernels: normals
// and tangents by the upper 3x3 as it is. Otherwise the generic loop runs,
// which divides the upper 3x3 by the length of its first column (when above
// 1e-6) for normals and tangents, so a uniform scale leaves them unit length.
void TransformVertices(StrideIterator<Vector3f> vertices, StrideIterator<Vector3f> normals,
                       StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv,
                       StrideIterator<Vector2f> uv2, StrideIterator<Vector4f> tangents, uint8_t* output,
                       const Matrix4x4f& matrix, uint32_t count, bool multiStream);

// The generic loop of TransformVertices, whatever the channels.
void TransformVerticesGeneric(StrideIterator<Vector3f> vertices, StrideIterator<Vector3f> normals,
                              StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv,
                              StrideIterator<Vector2f> uv2, StrideIterator<Vector4f> tangents, uint8_t* output,
                              const Matrix4x4f& matrix, uint32_t count);

// Sprite vertices (20-byte records: position, uv) with one colour: position
// M·(x, y, z, 1); with normals the negated third column; the colour; the uv;
// with normals and tangents the first column with w = -1. Tangents without
// normals are not written.
void TransformSpriteVertices(const void* source, uint32_t count, const Matrix4x4f& matrix, uint32_t color,
                             bool normals, bool tangents, uint8_t* output);
