#include "Scripts/EngineApi/Quaternion.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Quaternion, FIELD(x), FIELD(y), FIELD(z), FIELD(w));
