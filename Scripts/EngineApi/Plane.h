#pragma once

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// A plane: the points p with dot(normal, p) + distance = 0. Every
// constructor stores the unit of the normal it is given (zero for a normal
// of length 1e-5 or less).
struct Plane {
    constexpr Plane() = default;
    // Through the point: distance = -dot(unit normal, point).
    Plane(Vector3 normal, Vector3 point);
    // The distance is stored as given.
    Plane(Vector3 normal, float distance);
    // Through three points: normal = unit of cross(b - a, c - a).
    Plane(Vector3 a, Vector3 b, Vector3 c);

    Vector3 get_normalVector() const { return m_Normal; }
    float get_planeDistance() const { return m_Distance; }

    // Whether the ray meets the plane in front of its start point; `enter`
    // receives the distance along the ray (0 for a ray parallel to the
    // plane, negative for a plane behind the start point).
    bool Raycast(Ray ray, float& enter) const;

private:
    ORVANE_SCRIPT_ACCESS;
    Vector3 m_Normal;
    float m_Distance = 0.0f;
};

}  // namespace OrvaneEngine
