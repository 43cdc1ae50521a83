/*
 * Builds planes in normal-and-distance form and intersects rays with them.
 */
#include "Scripts/EngineApi/Plane.h"

#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine {

Plane::Plane(Vector3 normal, Vector3 point) : m_Normal(Vector3::UnitOf(normal))
{
    // Uses the unit normal, not the argument: normal (0,2,0) through (0,3,0) stores (0,1,0) and
    // -3.
    m_Distance = -Vector3::DotProduct(m_Normal, point);
}

Plane::Plane(Vector3 normal, float distance) : m_Normal(Vector3::UnitOf(normal)), m_Distance(distance) {}

// Swapping b and c flips the normal; collinear points give a zero one.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c) : m_Normal(Vector3::UnitOf(Vector3::CrossProduct(b - a, c - a)))
{
    m_Distance = -Vector3::DotProduct(m_Normal, a);
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    const float along = Vector3::DotProduct(ray.get_heading(), m_Normal);
    // With normal (0,1,0), distance -3, start (0,5,0) and heading (0,-1,0): toPlane is -2, along
    // is -1, enter is 2.
    const float toPlane = -Vector3::DotProduct(ray.get_startPoint(), m_Normal) - m_Distance;
    if (Mathf::NearlyEqual(along, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Plane, PRIVATE_FIELD(m_Normal), PRIVATE_FIELD(m_Distance));
