#include "Scripts/EngineApi/Vector3.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z));
