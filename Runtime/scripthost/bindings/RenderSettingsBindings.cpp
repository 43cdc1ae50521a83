// The script-callable functions behind the script-side RenderSettings: the
// scene's ambient light.
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Without a loaded scene's settings there is nothing to change.
void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBA* value)
{
    if (RenderSettings* settings = CurrentRenderSettings())
        settings->SetAmbientLight(*value);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderSettings::INTERNAL_set_ambientLight",
                       &RenderSettings_INTERNAL_set_ambientLight);
