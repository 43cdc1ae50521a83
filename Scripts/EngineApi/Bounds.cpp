#include "Scripts/EngineApi/Bounds.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Bounds, FIELD(center), FIELD(extents));
