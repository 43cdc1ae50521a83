#pragma once

#include "Runtime/core/math/Vector3f.h"

// A plane n·p + d = 0; a point p lies inside when n·p + d >= 0. Plane sets
// (a frustum's six, for instance) are plain consecutive arrays.
struct Plane {
    Vector3f normal;
    float distance = 0.0f;

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
