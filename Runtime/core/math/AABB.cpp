/*
 * Bounds a transformed box by mapping its eight corners and rebuilding centre and extent from
 * their extremes.
 */
#include "Runtime/core/math/AABB.h"

#include <algorithm>

#include "Runtime/core/math/Matrix4x4f.h"

AABB AABB::TransformByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    // Seeding with a real corner keeps the origin out of the result.
    Vector3f low = matrix.MultiplyPoint3(corners[0]);
    Vector3f high = low;
    for (int i = 1; i < 8; ++i) {
        const Vector3f p = matrix.MultiplyPoint3(corners[i]);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    return AABB((high + low) * 0.5f, (high - low) * 0.5f);
}
