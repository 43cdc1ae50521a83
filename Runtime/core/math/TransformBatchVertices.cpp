// orvane-build: own-unit (the floating-point setting of KernelTarget.h holds to the end of this file)
#include "Runtime/core/math/TransformBatchVertices.h"

#include <cstddef>
#include <cstring>

#include "Runtime/core/math/Matrix4x4f.h"

// Last: its floating-point settings apply to the kernels below only.
#include "Runtime/core/math/KernelTarget.h"

namespace {

constexpr size_t kSourceVertexSize = 20;
constexpr size_t kTexCoordSize = 8;

// The flags are fixed at compile time, so an unused channel costs nothing per vertex. Each vertex
// writes at least 24 bytes for 20 read, so output that starts at the source would overwrite
// vertices not yet read.
template <bool Normal, bool Tangent>
ORVANE_KERNEL_INLINE void BatchBody(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                                    void* output, uint32_t color)
{
    const auto* source = static_cast<const uint8_t*>(sourceBegin);
    const auto* end = static_cast<const uint8_t*>(sourceEnd);
    // Checked before the subtraction, whose negative result would turn into a huge count.
    if (end <= source)
        return;
    // A partial vertex is dropped: 50 bytes give 2 vertices.
    const size_t count = static_cast<size_t>(end - source) / kSourceVertexSize;
    auto* out = static_cast<uint8_t*>(output);

    // Writes through out cannot change a local copy, so the entries can stay in registers across
    // the loop.
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof m);
    // Both vectors depend on the matrix alone, so they are worked out once, before the loop.
    // Neither is normalised: a matrix scaled by 2 gives a normal of length 2.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};

    for (size_t v = 0; v < count; ++v) {
        const uint8_t* vertex = source + v * kSourceVertexSize;
        float position[3];
        KernelMath::LoadFloats(vertex, position, 3);
        // Held as bytes, since the coordinate is copied without arithmetic.
        uint8_t texCoord[kTexCoordSize];
        std::memcpy(texCoord, vertex + sizeof position, kTexCoordSize);

        float result[4];
        KernelMath::PointFused(m, position, result);
        KernelMath::StoreFloats(result, out, 3);
        // out moves by what was just written, so the order of these blocks is the vertex layout.
        // With both flags set, the parts start at bytes 0, 12, 24, 28 and 36.
        out += 3 * sizeof(float);
        if constexpr (Normal) {
            std::memcpy(out, normal, sizeof normal);
            out += sizeof normal;
        }
        std::memcpy(out, &color, sizeof color);
        out += sizeof color;
        std::memcpy(out, texCoord, kTexCoordSize);
        out += kTexCoordSize;
        if constexpr (Tangent) {
            std::memcpy(out, tangent, sizeof tangent);
            out += sizeof tangent;
        }
    }
}

// A run of sprites in one call: the instruction set is picked once and the
// loop of every sprite is inlined here, so each matrix goes straight from
// its source into registers.
template <bool Normal, bool Tangent>
ORVANE_KERNEL_INLINE void SpritesBody(const BatchSpriteSource* sprites, size_t count, void* vertexOutput,
                                      uint16_t* indexOutput, uint32_t firstVertex, const Matrix4x4f& identity)
{
    // Must equal the bytes BatchBody writes per vertex: 12 + 4 + 8 = 24, plus 12 for a normal and
    // 16 for a tangent.
    constexpr size_t kStride = 24 + (Normal ? 12 : 0) + (Tangent ? 16 : 0);
    auto* out = static_cast<uint8_t*>(vertexOutput);
    // The number, within the whole batch, of the current sprite's first vertex.
    uint32_t base = firstVertex;
    for (size_t s = 0; s < count; ++s) {
        const BatchSpriteSource& sprite = sprites[s];
        const auto* begin = static_cast<const uint8_t*>(sprite.vertices);
        // A sprite with no vertices gives an empty range, for which BatchBody returns at once.
        BatchBody<Normal, Tangent>(begin, begin + static_cast<size_t>(sprite.vertexCount) * kSourceVertexSize,
                                   sprite.matrix != nullptr ? *sprite.matrix : identity, out, sprite.color);
        // BatchBody advances only its own copy of out, so the step is made again here: 4 vertices
        // of 36 bytes move it by 144.
        out += static_cast<size_t>(sprite.vertexCount) * kStride;
        // With firstVertex 100 and 4 vertices in the first sprite, index 2 of the second becomes
        // 106. The sums must stay within 65535 to fit the 16-bit result.
        for (uint32_t i = 0; i < sprite.indexCount; ++i)
            indexOutput[i] = static_cast<uint16_t>(sprite.indices[i] + base);
        indexOutput += sprite.indexCount;
        // Raised only after the indices are written, since they count from this sprite's own first
        // vertex.
        base += sprite.vertexCount;
    }
}

// Call only after CpuHasFusedMultiplyAdd has returned true.
template <bool Normal, bool Tangent>
ORVANE_KERNEL_FMA_TARGET void SpritesFma(const BatchSpriteSource* sprites, size_t count, void* vertexOutput,
                                         uint16_t* indexOutput, uint32_t firstVertex, const Matrix4x4f& identity)
{
    SpritesBody<Normal, Tangent>(sprites, count, vertexOutput, indexOutput, firstVertex, identity);
}

template <bool Normal, bool Tangent>
void SpritesPortable(const BatchSpriteSource* sprites, size_t count, void* vertexOutput, uint16_t* indexOutput,
                     uint32_t firstVertex, const Matrix4x4f& identity)
{
    SpritesBody<Normal, Tangent>(sprites, count, vertexOutput, indexOutput, firstVertex, identity);
}

template <bool Normal, bool Tangent>
void Sprites(const BatchSpriteSource* sprites, size_t count, void* vertexOutput, uint16_t* indexOutput,
             uint32_t firstVertex)
{
    // Built on the first call and then kept, one for each layout; it places the sprites whose
    // matrix is null.
    static const Matrix4x4f kIdentity = [] {
        Matrix4x4f identity;
        identity.MakeIdentity();
        return identity;
    }();
    if (CpuHasFusedMultiplyAdd())
        SpritesFma<Normal, Tangent>(sprites, count, vertexOutput, indexOutput, firstVertex, kIdentity);
    else
        SpritesPortable<Normal, Tangent>(sprites, count, vertexOutput, indexOutput, firstVertex, kIdentity);
}

// The single-range counterpart of SpritesFma, under the same CPU condition.
template <bool Normal, bool Tangent>
ORVANE_KERNEL_FMA_TARGET void BatchFma(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                                       void* output, uint32_t color)
{
    BatchBody<Normal, Tangent>(sourceBegin, sourceEnd, matrix, output, color);
}

template <bool Normal, bool Tangent>
void BatchPortable(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix, void* output,
                   uint32_t color)
{
    BatchBody<Normal, Tangent>(sourceBegin, sourceEnd, matrix, output, color);
}

// Tests the CPU on each call. For many short ranges Sprites does less work, because one test there
// covers the whole run.
template <bool Normal, bool Tangent>
void Batch(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix, void* output, uint32_t color)
{
    if (CpuHasFusedMultiplyAdd())
        BatchFma<Normal, Tangent>(sourceBegin, sourceEnd, matrix, output, color);
    else
        BatchPortable<Normal, Tangent>(sourceBegin, sourceEnd, matrix, output, color);
}

} // namespace

void TransformBatchVertices(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix, void* output,
                            uint32_t color)
{
    Batch<false, false>(sourceBegin, sourceEnd, matrix, output, color);
}

void TransformBatchVerticesWithNormal(const void* sourceBegin, const void* sourceEnd, const Matrix4x4f& matrix,
                                      void* output, uint32_t color)
{
    Batch<true, false>(sourceBegin, sourceEnd, matrix, output, color);
}

void TransformBatchVerticesWithNormalTangent(const void* sourceBegin, const void* sourceEnd,
                                             const Matrix4x4f& matrix, void* output, uint32_t color)
{
    Batch<true, true>(sourceBegin, sourceEnd, matrix, output, color);
}

void TransformBatchSprites(const BatchSpriteSource* sprites, size_t count, void* vertexOutput,
                           uint16_t* indexOutput, uint32_t firstVertex, bool withNormal, bool withTangent)
{
    // withTangent has no effect without withNormal: the output is then the 24-byte layout.
    if (!withNormal)
        Sprites<false, false>(sprites, count, vertexOutput, indexOutput, firstVertex);
    else if (!withTangent)
        Sprites<true, false>(sprites, count, vertexOutput, indexOutput, firstVertex);
    else
        Sprites<true, true>(sprites, count, vertexOutput, indexOutput, firstVertex);
}
