#include "Scripts/EngineApi/Texture.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture, OrvaneEngine::Object);
