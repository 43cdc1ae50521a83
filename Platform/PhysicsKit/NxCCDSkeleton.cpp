/*
 * Takes over both arrays and finds, once, the largest distance of a point from the origin; without
 * points it stays 0.
 */
#include "Platform/PhysicsKit/NxCCDSkeleton.h"

#include <algorithm>

NxCCDSkeleton::NxCCDSkeleton(std::vector<NxVec3> points, std::vector<uint32_t> triangles)
    : m_Points(std::move(points)), m_Triangles(std::move(triangles))
{
    for (const NxVec3& point : m_Points)
        m_Radius = std::max(m_Radius, point.magnitude());
}
