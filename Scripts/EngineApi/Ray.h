#pragma once

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// A half-line: where it starts and the direction it runs in (unit length,
// or zero when constructed from a direction of length 1e-5 or less). Laid
// out like the engine's Ray.
struct Ray {
    constexpr Ray() = default;
    // The direction is stored as Vector3::UnitOf(direction).
    Ray(Vector3 startPoint, Vector3 direction);
    // From (0, 1, 0) along (0, 1, 0).
    static Ray get_upRay() { return Ray(Vector3::get_axisY(), Vector3::get_axisY()); }

    Vector3 get_startPoint() const { return m_Origin; }
    Vector3 get_heading() const { return m_Direction; }
    // startPoint + heading·distance.
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

    ScriptString* ToString() const;

private:
    ORVANE_SCRIPT_ACCESS;
    Vector3 m_Origin;
    Vector3 m_Direction;
};

}  // namespace OrvaneEngine
