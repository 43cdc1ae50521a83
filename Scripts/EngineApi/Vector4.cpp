#include "Scripts/EngineApi/Vector4.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector4, FIELD(x), FIELD(y), FIELD(z), FIELD(w));
