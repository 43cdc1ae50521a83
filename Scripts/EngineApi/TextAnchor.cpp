#include "Scripts/EngineApi/TextAnchor.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::TextAnchor);
