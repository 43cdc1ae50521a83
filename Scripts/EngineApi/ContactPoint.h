#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// One point where two colliders touch, as the receiving side sees it: the
// point and the normal in world space (the normal points towards the
// receiver), the receiver's own collider and the one it touched.
struct ContactPoint {
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Component* get_thisCollider() const { return m_ThisCollider; }
    Component* get_otherCollider() const { return m_OtherCollider; }

    Vector3 m_Point;
    Vector3 m_Normal;
    Component* m_ThisCollider = nullptr;
    Component* m_OtherCollider = nullptr;
};

}  // namespace OrvaneEngine
