/*
 * Registers the RenderTextureFormat enum with script reflection.
 */
#include "Scripts/EngineApi/RenderTextureFormat.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::RenderTextureFormat);
