/*
 * Draws a marker's named icon at its object's position while showIcon is set; the registered color
 * plays no part in this drawing.
 */
#include "Scripts/Racing/Race/IconMarker.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

void IconMarker::OnDrawGizmos()
{
    if (showIcon)
        OrvaneEngine::Gizmos::DrawIcon(get_transform()->get_position(), ScriptString::NewUtf8(kIconName));
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::IconMarker, Racing::GroundSnapMarker, FIELD(showIcon), FIELD(color), METHOD(OnDrawGizmos));
