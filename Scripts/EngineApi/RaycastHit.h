#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// One hit of a physics query as scripts receive it, laid out as the engine's
// hit record (the engine writes it in place): where, the surface normal, the
// mesh face, the distance along the ray or sweep, the face's barycentric
// (u, v) and the collider hit.
struct RaycastHit {
    Vector3 m_Point;
    Vector3 m_Normal;
    uint32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    Collider* m_Collider = nullptr;

    Vector3 get_hitPoint() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_hitDistance() const { return m_Distance; }
    Collider* get_collider() const { return m_Collider; }
    // The body the hit collider moves with; null when the collider is dead
    // or static.
    Rigidbody* get_rigidbody() const;
    // The body's transform when the collider moves with a live body, else
    // the collider's own transform, else (dead collider) null.
    Transform* get_hitTransform() const;
};

static_assert(sizeof(RaycastHit) == 48, "the engine's hit record is 48 bytes");

}  // namespace OrvaneEngine
