#include "Scripts/EngineApi/Texture2D.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture2D, OrvaneEngine::Texture);
