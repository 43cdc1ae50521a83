#include "Scripts/EngineApi/RectTransform.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::RectTransform, OrvaneEngine::Transform);
