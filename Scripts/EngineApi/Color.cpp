#include "Scripts/EngineApi/Color.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
