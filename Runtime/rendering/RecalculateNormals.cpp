/*
 * Accumulates face normals directly in the output buffer, then normalises them in place, so no
 * temporary storage is needed.
 */
#include "Runtime/rendering/RecalculateNormals.h"

#include <cmath>
#include <cstring>

#include "Runtime/core/math/Vector3f.h"

namespace {

Vector3f Load(const uint8_t* base, size_t stride, uint32_t index)
{
    Vector3f v;
    // Copying bytes avoids any alignment demand on the buffer or stride.
    std::memcpy(&v, base + index * stride, sizeof v);
    return v;
}

void Store(uint8_t* base, size_t stride, uint32_t index, const Vector3f& v)
{
    std::memcpy(base + index * stride, &v, sizeof v);
}

} // namespace

void RecalculateNormalsFromTriangles(const uint8_t* positions, size_t positionStride, const uint32_t* triangles,
                                     size_t triangleCount, uint32_t vertexCount, uint8_t* normals,
                                     size_t normalStride)
{
    // The output must start at zero because the triangle loop adds to what it reads there.
    for (uint32_t i = 0; i < vertexCount; ++i)
        Store(normals, normalStride, i, Vector3f());
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint32_t* tri = triangles + 3 * t;
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount)
            continue;
        const Vector3f p0 = Load(positions, positionStride, tri[0]);
        const Vector3f a = Load(positions, positionStride, tri[1]) - p0;
        const Vector3f b = Load(positions, positionStride, tri[2]) - p0;
        // The cross product's length is twice the triangle's area, so larger triangles weigh more:
        // perpendicular edges of 2 and 3 contribute length 6.
        const Vector3f cross(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        for (int k = 0; k < 3; ++k)
            Store(normals, normalStride, tri[k], Load(normals, normalStride, tri[k]) + cross);
    }
    for (uint32_t i = 0; i < vertexCount; ++i) {
        Vector3f n = Load(normals, normalStride, i);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Unused vertices and contributions that cancel out leave length 0; skipping them avoids
        // dividing by zero.
        if (length > 0.0f) {
            n /= length;
            Store(normals, normalStride, i, n);
        }
    }
}
