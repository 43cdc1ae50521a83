#pragma once

#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// A wheel's ground contact, laid out as the engine writes it: the contact
// point and normal, the tyre's rolling and lateral directions there, the
// suspension's force, the two slips and the touched collider. Scripts read
// the fields directly; only the point has an accessor.
struct WheelHit {
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_ForwardDir;
    Vector3 m_SidewaysDir;
    float m_Force = 0.0f;
    float m_ForwardSlip = 0.0f;
    float m_SidewaysSlip = 0.0f;
    Collider* m_Collider = nullptr;

    Vector3 get_hitPoint() const { return m_Point; }
};

}  // namespace OrvaneEngine
