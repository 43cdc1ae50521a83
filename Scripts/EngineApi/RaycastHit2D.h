#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One hit of a 2D physics query as scripts receive it, laid out as the
// engine's 2D hit record: where the segment met the collider, the hit point,
// the surface normal, the distance and the fraction along the ray, and the
// collider hit.
struct RaycastHit2D {
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Component* m_Collider = nullptr;
};

static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "the engine's 2D hit record");

}  // namespace OrvaneEngine
