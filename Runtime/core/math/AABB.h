#pragma once

#include <cmath>

#include "Runtime/core/math/Vector3f.h"

class Matrix4x4f;

// An axis-aligned box held as its centre and its extent (half the size on
// each axis).
struct AABB {
    static constexpr const char* kTypeName = "AABB";

    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    // Serialized as "m_Center", then "m_Extent".
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    // Grows the box to include the point.
    void Encapsulate(const Vector3f& point)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const float low = std::fmin(m_Center[axis] - m_Extent[axis], point[axis]);
            const float high = std::fmax(m_Center[axis] + m_Extent[axis], point[axis]);
            m_Center[axis] = (low + high) * 0.5f;
            m_Extent[axis] = (high - low) * 0.5f;
        }
    }

    // Whether the point lies in the box, faces included.
    bool Contains(const Vector3f& point) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(point[axis] - m_Center[axis]) <= m_Extent[axis]))
                return false;
        return true;
    }
    // The squared distance from the point to the box; 0 inside.
    float SqrDistanceToPoint(const Vector3f& point) const
    {
        float sum = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float outside = std::fabs(point[axis] - m_Center[axis]) - m_Extent[axis];
            if (outside > 0.0f)
                sum += outside * outside;
        }
        return sum;
    }

    // Faces touching counts: |c1 - c2| <= e1 + e2 on every axis.
    bool Intersects(const AABB& other) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(m_Center[axis] - other.m_Center[axis]) <= m_Extent[axis] + other.m_Extent[axis]))
                return false;
        return true;
    }
    // Strict: boxes that only touch do not overlap.
    bool Overlaps(const AABB& other) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(m_Center[axis] - other.m_Center[axis]) < m_Extent[axis] + other.m_Extent[axis]))
                return false;
        return true;
    }
    // The eight corners; bit 0 of the index selects +x, bit 1 +y, bit 2 +z.
    void GetCorners(Vector3f corners[8]) const
    {
        for (int i = 0; i < 8; ++i)
            corners[i] = {m_Center.x + ((i & 1) ? m_Extent.x : -m_Extent.x),
                          m_Center.y + ((i & 2) ? m_Extent.y : -m_Extent.y),
                          m_Center.z + ((i & 4) ? m_Extent.z : -m_Extent.z)};
    }
    // The box around the eight corners transformed as points by the matrix.
    static AABB TransformByCorners(const AABB& box, const Matrix4x4f& matrix);

    friend constexpr bool operator==(const AABB& a, const AABB& b)
    {
        return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
    }
};
