// The script-callable functions behind the script-side LayerMask: the names
// the project gave its layers, both ways. All are static.
#include <cstdint>
#include <string>

#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// A negative layer becomes a large unsigned one, so it is reported as out of
// bounds like 32 and above.
ScriptString* LayerMask_LayerToName(int32_t layer)
{
    const CoreString name = LayerToName(static_cast<uint32_t>(layer));
    return ScriptApi::NewStringUtf8Len(name.data(), static_cast<int>(name.size()));
}

int32_t LayerMask_NameToLayer(ScriptString* layerName) { return NameToLayer(ScriptStringToUtf8(layerName).c_str()); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LayerMask::LayerToName", &LayerMask_LayerToName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LayerMask::NameToLayer", &LayerMask_NameToLayer);
