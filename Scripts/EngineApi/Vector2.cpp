#include "Scripts/EngineApi/Vector2.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector2, FIELD(x), FIELD(y));
