/*
 * Registers the camera struct's fields and its two getters with script reflection.
 */
#include "Scripts/EngineApi/WebCamDevice.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::WebCamDevice, FIELD(m_Name), FIELD(m_Flags), METHOD(get_name),
                     METHOD(get_firstFlag));
