/*
 * Sends a new ambient light colour to the engine; the public setter passes the address of its own
 * copy to the bound call.
 */
#include "Scripts/EngineApi/RenderSettings.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void RenderSettings::set_ambientLight(Color value) { INTERNAL_set_ambientLight(&value); }

void RenderSettings::INTERNAL_set_ambientLight(Color* value)
{
    static ScriptCallable<void(Color*)> call("OrvaneEngine.RenderSettings::INTERNAL_set_ambientLight(OrvaneEngine.Color&)");
    call(value);
}

}  // namespace OrvaneEngine
