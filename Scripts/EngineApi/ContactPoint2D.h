#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One point where two 2D colliders touch, as the receiving side sees it: the
// point and the normal in world space, the collider it touched and its own.
struct ContactPoint2D {
    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    Component* get_collider() const { return m_Collider; }
    Component* get_otherCollider() const { return m_OtherCollider; }

    Vector2 m_Point;
    Vector2 m_Normal;
    Component* m_Collider = nullptr;       // the other side's collider
    Component* m_OtherCollider = nullptr;  // the receiving side's collider
};

}  // namespace OrvaneEngine
