#pragma once

#include <cstdint>

class BlendShapeData;
class GPUSkinningInfo;
class Matrix4x4f;

// What one skinning job reads: the vertices of one mesh (interleaved, the
// position as three floats at offset 0, a normal of three floats and a
// tangent of four at their offsets), its per-vertex bone influences for 1, 2
// or 4 bones per vertex (an int32 index; two weights then two indices; four
// weights then four indices: SkinVerticesKernel.h), the skin matrices and
// the blend-shape weights to apply, and where the result goes. Cleared to
// zero before use. The job reads only this record and the mesh data it
// points at and writes only `destination`.
struct SkinningJobInput {
    int32_t bonesPerVertex = 0;
    const void* influences = nullptr;
    int32_t boneCount = 0;  // 0: no bone skinning
    const void* source = nullptr;
    void* destination = nullptr;
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    int32_t vertexCount = 0;
    // One 64-byte aligned block: boneCount matrices, then the weights.
    void* scratch = nullptr;
    Matrix4x4f* skinMatrices = nullptr;
    float* blendShapeWeights = nullptr;
    int32_t blendShapeCount = 0;  // 0: no blend shapes
    const BlendShapeData* blendShapeData = nullptr;
    bool onGPU = false;
    GPUSkinningInfo* gpuSkinningInfo = nullptr;

    // Allocates the scratch block for boneCount matrices and blendShapeCount
    // weights (none when both are 0) and points the two arrays into it.
    void AllocateBuffer();
    // Frees the scratch block; the arrays point nowhere afterwards.
    void ReleaseBuffer();
};

// The body of a skinning job: blend shapes first (into a temporary block),
// then bones into the destination; with neither, a byte copy of the source.
// Bytes of a vertex other than the position, normal and tangent go over
// unchanged. Always 0.
int SkinMeshJob(const SkinningJobInput& input);
