/*
 * Registers LightmapData and its base with script reflection, so its texture fields and accessors
 * are listed there.
 */
#include "Scripts/EngineApi/LightmapData.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::LightmapData, ScriptObject, FIELD(m_Lightmap), FIELD(m_IndirectLightmap),
                    METHOD(get_lightmapFar), METHOD(set_lightmapFar), METHOD(get_lightmapNear),
                    METHOD(set_lightmapNear));
