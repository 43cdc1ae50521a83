/*
 * Draws a waypoint's editor gizmo: an optional icon and two red lines out to the road's edges. The
 * same pass also writes back to the waypoint, settling its widths and speed window before it
 * stores the edge points, so the stored edges are only as fresh as the last pass.
 */
#include "Scripts/Racing/Paths/WaypointItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

namespace {

constexpr const char* kWaypointIcon = "WaypointIcon.png";
constexpr float kMinimumWindow = 10.0f;

}  // namespace

void WaypointItem::OnDrawGizmos()
{
    using OrvaneEngine::Gizmos;
    using OrvaneEngine::Quaternion;
    OrvaneEngine::Transform* transform = get_transform();
    const OrvaneEngine::Vector3 position = transform->get_position();
    if (showIcon)
        Gizmos::DrawIcon(position, ScriptString::NewUtf8(kWaypointIcon), true);
    Gizmos::set_color(OrvaneEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // This has to come before the edges are computed, because leftEdge is built from leftWidth.
    if (!separateWidths)
        leftWidth = rightWidth;
    // Widens a window that is too narrow by raising its upper end: 50 to 55 becomes 50 to 60. A
    // lowerBound of 0 leaves upperBound as it is.
    if (lowerBound > 0.0f && upperBound <= lowerBound + kMinimumWindow)
        upperBound = lowerBound + kMinimumWindow;

    // The edges turn about the world origin by the rotation's z component
    // taken as degrees, about the waypoint's right axis.
    const OrvaneEngine::Vector3 right = transform->get_rightDirection();
    const float angle = transform->get_rotation().z;
    rightEdge = Quaternion::AngleAxis(angle, right) * (position + right * rightWidth);
    leftEdge = Quaternion::AngleAxis(angle, -right) * (position - right * leftWidth);
    Gizmos::DrawLine(position, rightEdge);
    Gizmos::DrawLine(position, leftEdge);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::WaypointItem, Racing::GroundSnapMarker, FIELD(lowerBound), FIELD(upperBound),
                    FIELD(separateWidths), FIELD(leftWidth), FIELD(rightWidth), FIELD(leftEdge), FIELD(rightEdge),
                    FIELD(showIcon), METHOD(OnDrawGizmos));
