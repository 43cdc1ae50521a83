/*
 * Deforms a mesh's vertices on the CPU with blend shapes, bones or both. SkinMeshJob picks the
 * stages; when both run, the blended vertices go to a temporary block that then serves as the
 * source for bone skinning. SkinVertices chooses among three routes: the kernel straight over the
 * streams when their layout is already packed, the kernel over small gathered blocks when it is
 * not, and a plain scalar kernel when there is no fast one. AllocateBuffer has to run, and its
 * arrays be filled, before the job, and ReleaseBuffer belongs after it.
 */
#include "Runtime/rendering/SkinningJobInput.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/SkinVerticesKernel.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/geometry/mesh/BlendShapeData.h"
#include "Runtime/rendering/ScalarSkinning.h"

namespace {

constexpr size_t kMatrixBytes = 64;
// Vertices gathered at a time when the stream is not packed for the kernel.
constexpr int kGatherChunk = 128;
constexpr int kPackedFloats = 10;

// Size of one vertex's influence record: a lone 4-byte index, or 4-byte weights followed by as
// many 4-byte indices. Counts other than 1 and 2 are treated as 4.
int InfluenceBytes(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 4 : (bonesPerVertex == 2 ? 16 : 32);
}

// With equal strides the whole range moves as one block. Otherwise each vertex copies the smaller
// stride, so a wider destination keeps its trailing bytes and a narrower one loses the source's
// tail. memmove keeps the copy defined when source and destination are the same memory.
void CopyVertices(const uint8_t* source, int sourceStride, uint8_t* destination, int destinationStride, int count)
{
    if (sourceStride == destinationStride) {
        std::memmove(destination, source, static_cast<size_t>(count) * sourceStride);
        return;
    }
    const size_t bytes = static_cast<size_t>(std::min(sourceStride, destinationStride));
    for (int v = 0; v < count; ++v)
        std::memmove(destination + static_cast<size_t>(v) * destinationStride,
                     source + static_cast<size_t>(v) * sourceStride, bytes);
}

// Skins through a packed block of kGatherChunk vertices at a time: the
// whole vertex is carried over first, then the skinned channels written.
void SkinGathered(const SkinningJobInput& input, SkinVerticesKernel kernel, bool normals, bool tangents,
                  const uint8_t* source, uint8_t* destination)
{
    // The packed vertex is 12, 24 or 40 bytes; the largest equals kPackedFloats floats, which
    // sizes the stack block below. The fixed tangent slot at 24 relies on the caller enabling
    // tangents only together with normals.
    const int packedBytes = 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
    const int influenceBytes = InfluenceBytes(input.bonesPerVertex);
    const auto* influences = static_cast<const uint8_t*>(input.influences);
    float packed[kGatherChunk * kPackedFloats];
    auto* packedBytesBase = reinterpret_cast<uint8_t*>(packed);
    // 300 vertices run as blocks of 128, 128 and 44. The influence pointer has to advance in step:
    // with four bones the second block starts 128 x 32 = 4096 bytes in.
    for (int first = 0; first < input.vertexCount; first += kGatherChunk) {
        const int count = std::min(kGatherChunk, input.vertexCount - first);
        const uint8_t* in = source + static_cast<size_t>(first) * input.sourceStride;
        uint8_t* out = destination + static_cast<size_t>(first) * input.destinationStride;
        for (int v = 0; v < count; ++v) {
            const uint8_t* vertex = in + static_cast<size_t>(v) * input.sourceStride;
            uint8_t* slot = packedBytesBase + static_cast<size_t>(v) * packedBytes;
            std::memcpy(slot, vertex, 12);
            if (normals)
                std::memcpy(slot + 12, vertex + input.normalOffset, 12);
            if (tangents)
                std::memcpy(slot + 24, vertex + input.tangentOffset, 16);
        }
        // Comes after the gather, so the inputs are already in the packed block if the destination
        // is the source, and before the scatter, which would otherwise have its skinned channels
        // overwritten by the unskinned ones.
        CopyVertices(in, input.sourceStride, out, input.destinationStride, count);
        // The packed block is both input and output, so the scatter below reads skinned values
        // from the same slots the gather filled. The fourth argument marks the end of the vertices
        // and thereby sets how many are processed.
        kernel(input.skinMatrices, input.boneCount, packed, packedBytesBase + static_cast<size_t>(count) * packedBytes,
               influences + static_cast<size_t>(first) * influenceBytes, packed);
        for (int v = 0; v < count; ++v) {
            uint8_t* vertex = out + static_cast<size_t>(v) * input.destinationStride;
            const uint8_t* slot = packedBytesBase + static_cast<size_t>(v) * packedBytes;
            std::memcpy(vertex, slot, 12);
            if (normals)
                std::memcpy(vertex + input.normalOffset, slot + 12, 12);
            if (tangents)
                std::memcpy(vertex + input.tangentOffset, slot + 24, 16);
        }
    }
}

void SkinVertices(const SkinningJobInput& input, const uint8_t* source, uint8_t* destination)
{
    const bool normals = input.skinNormals;
    // Tangents are skinned only beside normals.
    const bool tangents = normals && input.skinTangents;
    const SkinVerticesKernel kernel = GetSkinVerticesKernel(input.bonesPerVertex, normals, tangents);
    if (kernel == nullptr) {
        // The whole vertex goes over, then the plain kernel (when there is
        // one for the combination) writes the skinned channels.
        CopyVertices(source, input.sourceStride, destination, input.destinationStride, input.vertexCount);
        if (const ScalarSkinKernel scalar = GetScalarSkinKernel(input.bonesPerVertex, normals, tangents))
            scalar(input, source, destination);
        return;
    }
    const int packedBytes = 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
    // The direct route needs both strides to match the enabled channels exactly. A 32-byte vertex
    // with position, normal and a texture coordinate fails against 24 and goes through
    // SkinGathered, which preserves the extra 8 bytes.
    const bool packed = input.sourceStride == packedBytes && input.destinationStride == packedBytes &&
                        (!normals || input.normalOffset == 12) && (!tangents || input.tangentOffset == 24);
    if (packed) {
        kernel(input.skinMatrices, input.boneCount, source, source + static_cast<size_t>(input.vertexCount) * packedBytes,
               input.influences, destination);
        return;
    }
    SkinGathered(input, kernel, normals, tangents, source, destination);
}

} // namespace

// Matrices come first so that they take the block's 64-byte alignment; the weights need only 4.
// For 30 bones and 5 shapes that is 1920 + 20 = 1940 bytes, with the weights at offset 1920. An
// earlier block is not freed here, so ReleaseBuffer must run before a second allocation. The early
// returns leave the pointers as they were.
void SkinningJobInput::AllocateBuffer()
{
    if (boneCount < 0 || blendShapeCount < 0)
        return;
    const size_t bytes = static_cast<size_t>(boneCount) * kMatrixBytes + static_cast<size_t>(blendShapeCount) * 4;
    if (bytes == 0)
        return;
    scratch = ORVANE_MALLOC_ALIGNED(MemoryLabel::Skinning, bytes, 64);
    skinMatrices = static_cast<Matrix4x4f*>(scratch);
    blendShapeWeights = blendShapeCount > 0
                            ? reinterpret_cast<float*>(static_cast<uint8_t*>(scratch) + boneCount * kMatrixBytes)
                            : nullptr;
}

// Only scratch owns memory; the two arrays point into it and are never freed on their own.
// Clearing scratch makes a repeated call do nothing.
void SkinningJobInput::ReleaseBuffer()
{
    if (scratch != nullptr)
        ORVANE_FREE(MemoryLabel::Skinning, scratch);
    scratch = nullptr;
    skinMatrices = nullptr;
    blendShapeWeights = nullptr;
}

int SkinMeshJob(const SkinningJobInput& input)
{
    if (input.vertexCount <= 0 || input.source == nullptr || input.destination == nullptr)
        return 0;
    const auto* source = static_cast<const uint8_t*>(input.source);
    auto* destination = static_cast<uint8_t*>(input.destination);
    // The count is tested as well as the pointer: after AllocateBuffer with no bones but some
    // blend shapes, skinMatrices is non-null and points at the weights.
    const bool bones = input.boneCount > 0 && input.skinMatrices != nullptr && input.influences != nullptr;
    const bool blend =
        input.blendShapeCount > 0 && input.blendShapeData != nullptr && input.blendShapeWeights != nullptr;
    if (!bones && !blend) {
        CopyVertices(source, input.sourceStride, destination, input.destinationStride, input.vertexCount);
        return 0;
    }
    void* blended = nullptr;
    if (blend) {
        // The temporary keeps the source's stride, so the record's normal and tangent offsets stay
        // valid when it replaces the source.
        blended = ORVANE_MALLOC_ALIGNED(MemoryLabel::Skinning,
                                        static_cast<size_t>(input.sourceStride) * input.vertexCount, 16);
        // A channel that is not skinned is passed as -1 instead of its offset. The tangent depends
        // on skinTangents alone here, whereas the bone stage also requires normals.
        ApplyBlendShapes(*input.blendShapeData, input.blendShapeWeights, input.blendShapeCount, source, blended,
                         input.vertexCount, input.sourceStride, input.skinNormals ? input.normalOffset : -1,
                         input.skinTangents ? input.tangentOffset : -1);
        source = static_cast<const uint8_t*>(blended);
    }
    if (bones)
        SkinVertices(input, source, destination);
    else
        CopyVertices(source, input.sourceStride, destination, input.destinationStride, input.vertexCount);
    // source still points into this block while the bones or the copy run, so it can be freed only
    // now.
    if (blended != nullptr)
        ORVANE_FREE(MemoryLabel::Skinning, blended);
    return 0;
}
