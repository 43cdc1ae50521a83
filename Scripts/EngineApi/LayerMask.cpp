#include "Scripts/EngineApi/LayerMask.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::LayerMask, FIELD(value));
