#include "Scripts/EngineApi/Rect.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Rect, FIELD(x), FIELD(y), FIELD(width), FIELD(height));
