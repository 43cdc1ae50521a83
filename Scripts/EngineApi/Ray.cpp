/*
 * Builds a ray with a normalized direction and formats it as text by boxing its two vectors.
 */
#include "Scripts/EngineApi/Ray.h"

#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kRayText = "Start {0}, heading {1}";

}  // namespace

// Normalizing here makes GetPoint's distance a true length: direction (0, 0, 5) is stored as (0,
// 0, 1).
Ray::Ray(Vector3 startPoint, Vector3 direction) : m_Origin(startPoint), m_Direction(Vector3::UnitOf(direction)) {}

ScriptString* Ray::ToString() const
{
    using ValueTypeSupport::BoxValue;
    return ValueTypeSupport::FormatObjects(kRayText,
                                           {BoxValue(typeid(Vector3), &m_Origin), BoxValue(typeid(Vector3), &m_Direction)});
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Ray, PRIVATE_FIELD(m_Origin), PRIVATE_FIELD(m_Direction), METHOD(ToString));
