#pragma once

#include "Runtime/core/math/Vector3f.h"

// A half-line: its start point and the direction it runs in (unit length, or
// zero for a degenerate ray).
struct Ray {
    Vector3f m_Origin;
    Vector3f m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    constexpr Vector3f GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
};
