#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// One hit of a physics query as scripts receive it, laid out as the engine's
// hit record: where, the surface normal, the mesh face, the distance along the
// ray or sweep, the face's texture coordinate and the collider hit.
struct RaycastHit {
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    Component* m_Collider = nullptr;
};

static_assert(sizeof(RaycastHit) == 48, "the engine's hit record is 48 bytes");

}  // namespace OrvaneEngine
