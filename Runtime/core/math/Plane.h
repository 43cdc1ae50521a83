#pragma once

#include "Runtime/core/math/Vector3f.h"

// A plane n·p + d = 0. A point lies inside (on the kept side) when
// n·p + d >= 0. Culling code passes planes as consecutive arrays (a frustum
// is six of them).
struct Plane {
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}

    constexpr float GetDistanceToPoint(const Vector3f& point) const { return Dot(normal, point) + distance; }
};
