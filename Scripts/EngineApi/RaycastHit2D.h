#pragma once

#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One hit of a 2D query as scripts receive it, laid out as the engine writes
// it: the centroid (the point, for a ray), the point and the surface normal,
// the distance from the ray's origin, the hit's fraction of the ray's length
// and the collider hit (null for a miss, which leaves every field zero).
struct RaycastHit2D {
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;

    Vector2 get_hitPoint() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_hitFraction() const { return m_Fraction; }
    Collider2D* get_collider() const { return m_Collider; }
    // The 2D body the hit collider moves with; null when the collider is
    // dead or static.
    Rigidbody2D* get_rigidbody() const;
    // The body's transform when the collider moves with a live body, else
    // the collider's own transform, else (dead collider) null.
    Transform* get_hitTransform() const;
};

static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "the engine's 2D hit record");

}  // namespace OrvaneEngine
