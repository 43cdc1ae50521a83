#include "Scripts/EngineApi/RenderTexture.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::RenderTexture, OrvaneEngine::Texture);
