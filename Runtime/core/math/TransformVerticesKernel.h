#pragma once

class Matrix4x4f;

// Transforms a strided vertex stream by one matrix into a packed output
// stream (static and dynamic batching, combining meshes).
//
// The source position, the copy block and the tangent pointers all advance
// by `sourceStride` bytes per vertex; `sourceEnd` is the position pointer
// plus count·stride. Per vertex the output is written packed, in order:
//   1. position = M·p with the translation added first, 12 bytes;
//   2. with normals: normal = upper 3x3 of M times the 3 floats following
//      the position in the source (not normalised), 12 bytes;
//   3. the copy block: 4·copyWords bytes copied unchanged (colour, texture
//      coordinates, ...);
//   4. with tangents: tangent = upper 3x3 of M times tangent.xyz, w copied
//      unchanged, 16 bytes.
// Only whole strides are processed; an empty range, or a stride below 1,
// does nothing. Nothing is written past the last vertex. An output element
// may coincide with its own source vertex but must not overlap a later one.
// `copyBlock` may be null when copyWords is 0, `tangent` when tangents are
// not transformed.
using TransformVerticesKernel = void (*)(const void* sourcePosition, const void* sourceEnd, const void* copyBlock,
                                         const Matrix4x4f& matrix, void* output, int sourceStride,
                                         const void* tangent);

// The most words a copy block may have.
constexpr int kMaxTransformCopyWords = 5;

// Picks the kernel for the channels and the copy block size (0 … 5 words):
// position only (12 + 4k bytes per output vertex), position and normal
// (24 + 4k) or position, normal and tangent (40 + 4k). Tangents without
// normals, or a copy block size out of range, have no kernel: null.
TransformVerticesKernel GetTransformVerticesKernel(bool normals, bool tangents, int copyWords);
