/*
 * Registers the texture enums with script reflection, one macro line for each type.
 */
#include "Scripts/EngineApi/TextureEnums.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::TextureFormat);
ORVANE_SCRIPT_ENUM(OrvaneEngine::FilterMode);
ORVANE_SCRIPT_ENUM(OrvaneEngine::TextureWrapMode);
ORVANE_SCRIPT_ENUM(OrvaneEngine::RenderTextureReadWrite);
