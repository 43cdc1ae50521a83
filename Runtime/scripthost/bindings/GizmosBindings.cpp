// The script-callable functions behind the script-side Gizmos. The player
// draws no gizmos: each accepts its arguments and does nothing.
#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

class ScriptString;

namespace {

void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f* /*from*/, const Vector3f* /*to*/) {}
void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f* /*center*/, float /*radius*/) {}
void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f* /*center*/, ScriptString* /*name*/, int32_t /*allowScaling*/) {}
void Gizmos_INTERNAL_set_color(const ColorRGBA* /*color*/) {}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_INTERNAL_CALL_DrawLine);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", &Gizmos_INTERNAL_CALL_DrawWireSphere);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gizmos::INTERNAL_CALL_DrawIcon", &Gizmos_INTERNAL_CALL_DrawIcon);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gizmos::INTERNAL_set_color", &Gizmos_INTERNAL_set_color);
