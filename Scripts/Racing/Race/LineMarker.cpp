/*
 * Draws a fixed icon at the object's position on every gizmo pass, with no field to switch it off.
 */
#include "Scripts/Racing/Race/LineMarker.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

void LineMarker::OnDrawGizmos()
{
    OrvaneEngine::Gizmos::DrawIcon(get_transform()->get_position(), ScriptString::NewUtf8("LineMarkerIcon.png"), false);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::LineMarker, OrvaneEngine::ScriptBehaviour, METHOD(OnDrawGizmos));
