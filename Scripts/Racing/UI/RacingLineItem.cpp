/*
 * Draws a fixed icon at the object's current position on each gizmo call, and holds one value that
 * the drawing does not read.
 */
#include "Scripts/Racing/UI/RacingLineItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

namespace {

constexpr const char* kRacingLineIcon = "RacingLineIcon.png";

}  // namespace

void RacingLineItem::OnDrawGizmos()
{
    OrvaneEngine::Gizmos::DrawIcon(get_transform()->get_position(), ScriptString::NewUtf8(kRacingLineIcon), true);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RacingLineItem, Racing::GroundSnapMarker, FIELD(value), METHOD(OnDrawGizmos));
