#include "Scripts/EngineApi/Shader.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::Shader, OrvaneEngine::Object);
