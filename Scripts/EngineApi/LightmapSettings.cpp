/*
 * Hands a script's lightmap array to the engine through a callable built once from the method's
 * signature text.
 */
#include "Scripts/EngineApi/LightmapSettings.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void LightmapSettings::set_lightmaps(Array<LightmapData*>* value)
{
    static ScriptCallable<void(ScriptArray*)> call(
        "OrvaneEngine.LightmapSettings::set_lightmaps(OrvaneEngine.LightmapData[])");
    call(value);
}

}  // namespace OrvaneEngine
