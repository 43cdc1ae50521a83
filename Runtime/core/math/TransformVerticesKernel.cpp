// orvane-build: own-unit (the floating-point setting of KernelTarget.h holds to the end of this file)
#include "Runtime/core/math/TransformVerticesKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/core/math/Matrix4x4f.h"

// Last: its floating-point settings apply to the kernels below only.
#include "Runtime/core/math/KernelTarget.h"

namespace {

// The values serve as row numbers in both kernel tables, so the rows there must keep this order.
enum Channels { kPosition, kPositionNormal, kPositionNormalTangent };

// Both kernel variants share this body. The layout is fixed by the template arguments, so each
// instance's loop holds just the steps its own layout needs, with no test per vertex.
template <int Channel, int CopyWords>
ORVANE_KERNEL_INLINE void TransformBody(const void* sourcePosition, const void* sourceEnd, const void* copyBlock,
                                        const Matrix4x4f& matrix, void* output, int sourceStride,
                                        const void* tangent)
{
    constexpr bool kNormal = Channel != kPosition;
    constexpr bool kTangent = Channel == kPositionNormalTangent;
    constexpr size_t kCopyBytes = 4 * CopyWords;

    const auto* source = static_cast<const uint8_t*>(sourcePosition);
    const auto* end = static_cast<const uint8_t*>(sourceEnd);
    // An end before the start would wrap to a huge unsigned count below, and a stride of 0 would
    // divide by zero.
    if (sourceStride < 1 || end <= source)
        return;
    const size_t stride = static_cast<size_t>(sourceStride);
    // The division drops a partial vertex at the end: 100 bytes at a stride of 32 give 3 vertices,
    // and the last 4 bytes are not used.
    const size_t count = static_cast<size_t>(end - source) / stride;
    const auto* copySource = static_cast<const uint8_t*>(copyBlock);
    const auto* tangentSource = static_cast<const uint8_t*>(tangent);
    auto* out = static_cast<uint8_t*>(output);

    float m[16];
    // The loop works from a local copy, so writes through the output pointer cannot change the
    // matrix between vertices.
    std::memcpy(m, matrix.m_Data, sizeof m);

    for (size_t v = 0; v < count; ++v) {
        // One offset serves all three input pointers, which lets them point at different fields of
        // the same interleaved vertex.
        const size_t offset = v * stride;
        // Everything is read before anything is written: the output may be
        // this vertex's own input.
        const uint8_t* vertex = source + offset;
        float position[3];
        KernelMath::LoadFloats(vertex, position, 3);
        float normal[3] = {};
        if constexpr (kNormal)
            KernelMath::LoadFloats(vertex + sizeof position, normal, 3);
        // The extra byte keeps the array length legal when CopyWords is 0, as C++ has no
        // zero-length arrays.
        uint8_t copied[kCopyBytes + 1];
        if constexpr (kCopyBytes > 0)
            std::memcpy(copied, copySource + offset, kCopyBytes);
        float tangentXyz[3] = {};
        // The w component stays raw bytes from input to output, so its bit pattern survives
        // whatever the floating-point settings are.
        uint8_t tangentW[sizeof(float)] = {};
        if constexpr (kTangent) {
            KernelMath::LoadFloats(tangentSource + offset, tangentXyz, 3);
            std::memcpy(tangentW, tangentSource + offset + sizeof tangentXyz, sizeof tangentW);
        }

        float result[4];
        KernelMath::PointFused(m, position, result);
        KernelMath::StoreFloats(result, out, 3);
        // The output moves on by the bytes written and not by the source stride. With normals,
        // tangents and 2 copy words a vertex takes 12 + 12 + 8 + 16 = 48 bytes.
        out += 3 * sizeof(float);
        if constexpr (kNormal) {
            // Normals and tangents go through Direction and not PointFused, because the
            // translation must not affect them.
            KernelMath::Direction(m, normal, result);
            KernelMath::StoreFloats(result, out, 3);
            out += 3 * sizeof(float);
        }
        if constexpr (kCopyBytes > 0) {
            std::memcpy(out, copied, kCopyBytes);
            out += kCopyBytes;
        }
        if constexpr (kTangent) {
            KernelMath::Direction(m, tangentXyz, result);
            KernelMath::StoreFloats(result, out, 3);
            std::memcpy(out + 3 * sizeof(float), tangentW, sizeof tangentW);
            out += 4 * sizeof(float);
        }
    }
}

// This instance may run only where the CPU has fused multiply-add, so GetTransformVerticesKernel
// is the place that decides whether to hand it out.
template <int Channel, int CopyWords>
ORVANE_KERNEL_FMA_TARGET void TransformFma(const void* sourcePosition, const void* sourceEnd, const void* copyBlock,
                                           const Matrix4x4f& matrix, void* output, int sourceStride,
                                           const void* tangent)
{
    TransformBody<Channel, CopyWords>(sourcePosition, sourceEnd, copyBlock, matrix, output, sourceStride, tangent);
}

template <int Channel, int CopyWords>
void TransformPortable(const void* sourcePosition, const void* sourceEnd, const void* copyBlock,
                       const Matrix4x4f& matrix, void* output, int sourceStride, const void* tangent)
{
    TransformBody<Channel, CopyWords>(sourcePosition, sourceEnd, copyBlock, matrix, output, sourceStride, tangent);
}

// Each row lists the copy sizes 0 to 5 in order, as the size is the column number. If
// kMaxTransformCopyWords grew without more entries here, the added columns would be null.
#define ORVANE_TRANSFORM_ROW(variant, channel)                                                                    \
    {                                                                                                             \
        &variant<channel, 0>, &variant<channel, 1>, &variant<channel, 2>, &variant<channel, 3>,                   \
            &variant<channel, 4>, &variant<channel, 5>                                                            \
    }

constexpr TransformVerticesKernel kFmaKernels[3][kMaxTransformCopyWords + 1] = {
    ORVANE_TRANSFORM_ROW(TransformFma, kPosition),
    ORVANE_TRANSFORM_ROW(TransformFma, kPositionNormal),
    ORVANE_TRANSFORM_ROW(TransformFma, kPositionNormalTangent),
};

// The rows and columns must match kFmaKernels, since one pair of indexes selects from either
// table.
constexpr TransformVerticesKernel kPortableKernels[3][kMaxTransformCopyWords + 1] = {
    ORVANE_TRANSFORM_ROW(TransformPortable, kPosition),
    ORVANE_TRANSFORM_ROW(TransformPortable, kPositionNormal),
    ORVANE_TRANSFORM_ROW(TransformPortable, kPositionNormalTangent),
};

#undef ORVANE_TRANSFORM_ROW

} // namespace

TransformVerticesKernel GetTransformVerticesKernel(bool normals, bool tangents, int copyWords)
{
    // This test must come before the lookup, because copyWords is used directly as a column
    // number.
    if (copyWords < 0 || copyWords > kMaxTransformCopyWords || (tangents && !normals))
        return nullptr;
    const int channel = tangents ? kPositionNormalTangent : (normals ? kPositionNormal : kPosition);
    // For example, normals without tangents and 3 copy words select row 1, column 3, which writes
    // 24 + 12 = 36 bytes per vertex.
    return CpuHasFusedMultiplyAdd() ? kFmaKernels[channel][copyWords] : kPortableKernels[channel][copyWords];
}
