#include "Scripts/EngineApi/Resources.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::Resources, ScriptObject);
