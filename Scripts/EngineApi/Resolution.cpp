#include "Scripts/EngineApi/Resolution.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Resolution, FIELD(width), FIELD(height), FIELD(refreshRate));
