#include "Scripts/EngineApi/Color32.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color32, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
