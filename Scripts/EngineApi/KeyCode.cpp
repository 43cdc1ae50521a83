#include "Scripts/EngineApi/KeyCode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::KeyCode);
