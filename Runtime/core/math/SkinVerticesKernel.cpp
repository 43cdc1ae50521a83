// orvane-build: own-unit (the floating-point setting of KernelTarget.h holds to the end of this file)
#include "Runtime/core/math/SkinVerticesKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/core/math/BoneInfluence2.h"
#include "Runtime/core/math/BoneInfluence4.h"
#include "Runtime/core/math/Matrix4x4f.h"

// Last: its floating-point settings apply to the kernels below only.
#include "Runtime/core/math/KernelTarget.h"

namespace {

enum Channels { kPosition, kPositionNormal, kPositionNormalTangent };

// boneCount must be at least 1, which SkinBody checks first. With 3 bones, index -1 gives bone 0
// and index 7 gives bone 2.
ORVANE_KERNEL_INLINE const float* Bone(const Matrix4x4f* bones, int boneCount, int32_t index)
{
    const int32_t clamped = index < 0 ? 0 : (index >= boneCount ? boneCount - 1 : index);
    return bones[clamped].m_Data;
}

// The blended matrix of one vertex: the first term a product, the others fused.
// A single bone is used directly, without a copy.
ORVANE_KERNEL_INLINE const float* Blend(const Matrix4x4f* bones, int boneCount, const int32_t& index, float*)
{
    return Bone(bones, boneCount, index);
}

// Fills and returns the caller's buffer, so the result is good only as long as that buffer lives.
ORVANE_KERNEL_INLINE const float* Blend(const Matrix4x4f* bones, int boneCount, const BoneInfluence2& influence,
                                        float* blended)
{
    const float* b0 = Bone(bones, boneCount, influence.index0);
    const float* b1 = Bone(bones, boneCount, influence.index1);
    const float w0 = influence.weight0;
    const float w1 = influence.weight1;
    // With weights 0.75 and 0.25, entries 2 and 4 give 4 * 0.25 + 1.5 = 2.5.
    for (int i = 0; i < 16; ++i)
        blended[i] = std::fma(b1[i], w1, b0[i] * w0);
    return blended;
}

ORVANE_KERNEL_INLINE const float* Blend(const Matrix4x4f* bones, int boneCount, const BoneInfluence4& influence,
                                        float* blended)
{
    const float* b0 = Bone(bones, boneCount, influence.index0);
    const float* b1 = Bone(bones, boneCount, influence.index1);
    const float* b2 = Bone(bones, boneCount, influence.index2);
    const float* b3 = Bone(bones, boneCount, influence.index3);
    const float w0 = influence.weight0;
    const float w1 = influence.weight1;
    const float w2 = influence.weight2;
    const float w3 = influence.weight3;
    // The terms are added in index order and each fma rounds once; another order could change the
    // last bits of the result.
    for (int i = 0; i < 16; ++i) {
        float s = std::fma(b1[i], w1, b0[i] * w0);
        s = std::fma(b2[i], w2, s);
        blended[i] = std::fma(b3[i], w3, s);
    }
    return blended;
}

// The one loop behind every kernel. Influence picks the Blend overload and the step through the
// influences, Channel the vertex layout; both are fixed at compile time, so the loop carries no
// per-vertex tests for them.
template <typename Influence, int Channel>
ORVANE_KERNEL_INLINE void SkinBody(const Matrix4x4f* bones, int boneCount, const void* sourceBegin,
                                   const void* sourceEnd, const void* influences, void* output)
{
    constexpr bool kNormal = Channel != kPosition;
    constexpr bool kTangent = Channel == kPositionNormalTangent;
    // The tangent counts four floats, although only its xyz is transformed: (3 + 3 + 4) * 4 = 40
    // bytes.
    constexpr size_t kVertexSize = (3 + (kNormal ? 3 : 0) + (kTangent ? 4 : 0)) * sizeof(float);

    const auto* source = static_cast<const uint8_t*>(sourceBegin);
    const auto* end = static_cast<const uint8_t*>(sourceEnd);
    // Must come before the count: a negative end - source would become a huge size_t, and Bone
    // needs at least one bone.
    if (boneCount < 1 || end <= source)
        return;
    // The division drops a partial last vertex: 100 bytes of 40-byte vertices give 2.
    const size_t count = static_cast<size_t>(end - source) / kVertexSize;
    const auto* influence = static_cast<const Influence*>(influences);
    auto* out = static_cast<uint8_t*>(output);

    for (size_t v = 0; v < count; ++v) {
        // The whole vertex is read first: the output may be the source itself.
        const uint8_t* vertex = source + v * kVertexSize;
        // Room for position, normal and tangent xyz; the narrower layouts fill only the first 3 or
        // 6.
        float in[9];
        KernelMath::LoadFloats(vertex, in, kTangent ? 9 : (kNormal ? 6 : 3));
        // The tangent's w is carried as raw bytes, so its bits reach the output unchanged.
        uint8_t tangentW[sizeof(float)] = {};
        if constexpr (kTangent)
            std::memcpy(tangentW, vertex + 9 * sizeof(float), sizeof tangentW);
        float blended[16];
        // For a single bone m points straight into bones and blended stays unwritten, so the
        // output must not overlap the bone array.
        const float* m = Blend(bones, boneCount, influence[v], blended);

        uint8_t* destination = out + v * kVertexSize;
        float result[4];
        KernelMath::PointSkinned(m, in, result);
        KernelMath::StoreFloats(result, destination, 3);
        if constexpr (kNormal) {
            KernelMath::Direction(m, in + 3, result);
            KernelMath::StoreFloats(result, destination + 3 * sizeof(float), 3);
        }
        if constexpr (kTangent) {
            KernelMath::Direction(m, in + 6, result);
            KernelMath::StoreFloats(result, destination + 6 * sizeof(float), 3);
            std::memcpy(destination + 9 * sizeof(float), tangentW, sizeof tangentW);
        }
    }
}

// Needs a CPU with fused multiply-add; Select checks that before handing it out.
template <typename Influence, int Channel>
ORVANE_KERNEL_FMA_TARGET void SkinFma(const Matrix4x4f* bones, int boneCount, const void* sourceBegin,
                                      const void* sourceEnd, const void* influences, void* output)
{
    SkinBody<Influence, Channel>(bones, boneCount, sourceBegin, sourceEnd, influences, output);
}

// std::fma rounds once on any CPU, so the blending here follows the same arithmetic as in SkinFma.
template <typename Influence, int Channel>
void SkinPortable(const Matrix4x4f* bones, int boneCount, const void* sourceBegin, const void* sourceEnd,
                  const void* influences, void* output)
{
    SkinBody<Influence, Channel>(bones, boneCount, sourceBegin, sourceEnd, influences, output);
}

template <typename Influence>
SkinVerticesKernel Select(int channel)
{
    // The tables below are indexed by channel, so their order must follow the enum.
    static_assert(kPosition == 0 && kPositionNormal == 1 && kPositionNormalTangent == 2);
    constexpr SkinVerticesKernel kFma[] = {&SkinFma<Influence, kPosition>, &SkinFma<Influence, kPositionNormal>,
                                           &SkinFma<Influence, kPositionNormalTangent>};
    constexpr SkinVerticesKernel kPortable[] = {&SkinPortable<Influence, kPosition>,
                                                &SkinPortable<Influence, kPositionNormal>,
                                                &SkinPortable<Influence, kPositionNormalTangent>};
    // The CPU is asked when a kernel is picked, not when it runs, so a caller that keeps the
    // pointer pays for the test once.
    return CpuHasFusedMultiplyAdd() ? kFma[channel] : kPortable[channel];
}

} // namespace

SkinVerticesKernel GetSkinVerticesKernel(int bonesPerVertex, bool normals, bool tangents)
{
    if (tangents && !normals)
        return nullptr;
    const int channel = tangents ? kPositionNormalTangent : (normals ? kPositionNormal : kPosition);
    // The type chosen here sets how the kernel reads its untyped influences pointer, so the array
    // passed to it must match bonesPerVertex.
    switch (bonesPerVertex) {
    case 1:
        return Select<int32_t>(channel);
    case 2:
        return Select<BoneInfluence2>(channel);
    case 4:
        return Select<BoneInfluence4>(channel);
    default:
        return nullptr;
    }
}
