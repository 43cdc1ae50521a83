/*
 * Replaces the global lightmap list as the component is switched on and off. Install builds a new
 * one-entry array each time from the current textures, and Clear sets null. The list that was set
 * before is not saved, so disabling does not bring it back.
 */
#include "Scripts/FrontEnd/LightmapSwitch.h"

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/LightmapData.h"
#include "Scripts/EngineApi/LightmapSettings.h"

namespace FrontEnd {

void LightmapSwitch::Install()
{
    auto* lightmap = NewScriptObject<OrvaneEngine::LightmapData>();
    lightmap->m_Lightmap = mainLightmap;
    lightmap->m_IndirectLightmap = secondLightmap;
    auto* lightmaps = Array<OrvaneEngine::LightmapData*>::New(1);
    (*lightmaps)[0] = lightmap;
    OrvaneEngine::LightmapSettings::set_lightmaps(lightmaps);
}

void LightmapSwitch::Clear() { OrvaneEngine::LightmapSettings::set_lightmaps(nullptr); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LightmapSwitch, OrvaneEngine::ScriptBehaviour, FIELD(mainLightmap),
                    FIELD(secondLightmap), METHOD(Install), METHOD(Clear), METHOD(OnEnable), METHOD(OnDisable));
