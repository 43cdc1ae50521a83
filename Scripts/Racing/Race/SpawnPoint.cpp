/*
 * Draws the marker's icon at its own position through the engine's gizmo message; placement
 * behaviour comes from the GroundSnapMarker base.
 */
#include "Scripts/Racing/Race/SpawnPoint.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

void SpawnPoint::OnDrawGizmos()
{
    OrvaneEngine::Gizmos::DrawIcon(get_transform()->get_position(), ScriptString::NewUtf8("SpawnPointIcon.png"), true);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SpawnPoint, Racing::GroundSnapMarker, METHOD(OnDrawGizmos));
