#include "Runtime/core/math/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Ray.h"

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* distance)
{
    // Slabs: the ray is inside the box between the largest entry and the
    // smallest exit distance over the three axes.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float offset = ray.m_Origin[axis] - box.m_Center[axis];
        const float direction = ray.m_Direction[axis];
        const float extent = box.m_Extent[axis];
        if (direction == 0.0f)
        {
            if (!(std::fabs(offset) <= extent))
                return false;
            continue;
        }
        const float inverse = 1.0f / direction;
        float near = (-extent - offset) * inverse;
        float far = (extent - offset) * inverse;
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        exit = std::min(exit, far);
        if (!(enter <= exit))
            return false;
    }
    if (exit < 0.0f)
        return false;
    *distance = enter;
    return true;
}
