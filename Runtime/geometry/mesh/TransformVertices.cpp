/*
 * Packs vertices for batched drawing into a tightly packed byte buffer, using a specialised kernel
 * where one applies and a per-vertex loop otherwise. TransformVertices decides from the iterators
 * that carry a pointer, and falls through to TransformVerticesGeneric when the channels do not
 * suit a kernel or the lookup returns null. The caller must have sized the output for count
 * vertices, since no route checks it. TransformSpriteVertices stands apart and chooses among three
 * batch functions for one fixed record layout.
 */
#include "Runtime/geometry/mesh/TransformVertices.h"

#include <cmath>
#include <cstring>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/TransformBatchVertices.h"
#include "Runtime/core/math/TransformVerticesKernel.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector4f.h"

namespace {

// Appends the bytes of value and returns the position after them, so chained calls leave no
// padding between channels. The memcpy makes no demand on the alignment of output.
template <class T>
uint8_t* Put(uint8_t* output, const T& value)
{
    std::memcpy(output, &value, sizeof value);
    return output + sizeof value;
}

} // namespace

void TransformVertices(StrideIterator<Vector3f> vertices, StrideIterator<Vector3f> normals,
                       StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv,
                       StrideIterator<Vector2f> uv2, StrideIterator<Vector4f> tangents, uint8_t* output,
                       const Matrix4x4f& matrix, uint32_t count, bool multiStream)
{
    const bool hasNormals = normals.GetPointer() != nullptr;
    const bool hasTangents = tangents.GetPointer() != nullptr;
    const bool hasColors = colors.GetPointer() != nullptr;
    const bool hasUV = uv.GetPointer() != nullptr;
    const bool hasUV2 = uv2.GetPointer() != nullptr;
    // A kernel gets one pointer and one word count for colour, uv and uv2 together. Colour with
    // uv2 alone would give 1 + 2 = 3 words, the same count as colour with uv, so that mix is left
    // to the generic loop.
    const bool kernelFits = !multiStream && (!hasTangents || hasNormals) && !(hasColors && hasUV2 && !hasUV);
    if (kernelFits && count != 0) {
        const int copyWords = (hasColors ? 1 : 0) + (hasUV ? 2 : 0) + (hasUV2 ? 2 : 0);
        // The block starts at the first channel present and is taken to run on through the others,
        // so colour, uv and uv2 must lie back to back in the vertex.
        const void* copyBlock = hasColors ? static_cast<const void*>(colors.GetPointer())
                                : hasUV   ? static_cast<const void*>(uv.GetPointer())
                                          : static_cast<const void*>(uv2.GetPointer());
        const TransformVerticesKernel kernel = GetTransformVerticesKernel(hasNormals, hasTangents, copyWords);
        if (kernel != nullptr) {
            const size_t stride = vertices.GetStride();
            const uint8_t* begin = reinterpret_cast<const uint8_t*>(vertices.GetPointer());
            // Only hasNormals, through the choice of kernel, tells that normals exist; their
            // pointer is not handed over. The size_t product keeps the end pointer from wrapping
            // at 32 bits.
            kernel(begin, begin + size_t(count) * stride, copyWords != 0 ? copyBlock : nullptr, matrix, output,
                   static_cast<int>(stride), hasTangents ? tangents.GetPointer() : nullptr);
            return;
        }
    }
    TransformVerticesGeneric(vertices, normals, colors, uv, uv2, tangents, output, matrix, count);
}

void TransformVerticesGeneric(StrideIterator<Vector3f> vertices, StrideIterator<Vector3f> normals,
                              StrideIterator<ColorRGBA32> colors, StrideIterator<Vector2f> uv,
                              StrideIterator<Vector2f> uv2, StrideIterator<Vector4f> tangents, uint8_t* output,
                              const Matrix4x4f& matrix, uint32_t count)
{
    const Vector3f column0 = matrix.GetColumn3(0);
    const float length = std::sqrt(column0.x * column0.x + column0.y * column0.y + column0.z * column0.z);
    // With a uniform scale of 2 the first column has length 2, so scale is 0.5 and a unit normal
    // stretched to length 2 comes back to 1. A column near zero length keeps scale 1 instead of
    // dividing by it.
    const float scale = length > 1e-6f ? 1.0f / length : 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        output = Put(output, matrix.MultiplyPoint3(vertices[i]));
        if (normals.GetPointer() != nullptr)
            output = Put(output, matrix.MultiplyVector3(normals[i]) * scale);
        if (colors.GetPointer() != nullptr)
            output = Put(output, colors[i]);
        if (uv.GetPointer() != nullptr)
            output = Put(output, uv[i]);
        if (uv2.GetPointer() != nullptr)
            output = Put(output, uv2[i]);
        if (tangents.GetPointer() != nullptr) {
            const Vector4f& t = tangents[i];
            output = Put(output, Vector4f(matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)) * scale, t.w));
        }
    }
}

void TransformSpriteVertices(const void* source, uint32_t count, const Matrix4x4f& matrix, uint32_t color,
                             bool normals, bool tangents, uint8_t* output)
{
    // One past the last record: 3 position floats and 2 uv floats make 20 bytes.
    const void* end = static_cast<const uint8_t*>(source) + size_t(count) * 20;
    if (normals && tangents)
        TransformBatchVerticesWithNormalTangent(source, end, matrix, output, color);
    else if (normals)
        TransformBatchVerticesWithNormal(source, end, matrix, output, color);
    else
        TransformBatchVertices(source, end, matrix, output, color);
}
