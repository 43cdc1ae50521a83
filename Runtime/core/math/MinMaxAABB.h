#pragma once

#include <limits>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"

// An axis-aligned box held as its minimum and maximum corner. The default box
// is empty: minimum (+inf, +inf, +inf), maximum (-inf, -inf, -inf).
struct MinMaxAABB {
    Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& minimum, const Vector3f& maximum) : m_Min(minimum), m_Max(maximum) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.m_Center - box.m_Extent), m_Max(box.m_Center + box.m_Extent) {}

    // Empty when every minimum component is +inf or every maximum one -inf.
    bool IsEmpty() const;
    // Grows the box to include the point.
    void Encapsulate(const Vector3f& point);
    // The merge of a and b; an empty operand is left out, two empty ones give
    // the empty box.
    static MinMaxAABB Encapsulate(const MinMaxAABB& a, const MinMaxAABB& b);
    // The eight corners in frustum corner order: 0 (-,-,-), 1 (+,-,-),
    // 2 (+,+,-), 3 (-,+,-), then the same four with +z (min for -, max for +).
    void GetCorners(Vector3f corners[8]) const;

    AABB ToAABB() const { return AABB((m_Max + m_Min) * 0.5f, (m_Max - m_Min) * 0.5f); }
};
