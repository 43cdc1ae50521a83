#include "Scripts/EngineApi/GUI/ScaleMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::ScaleMode);
