/*
 * Registers the ColorSpace enum with script reflection; it has no logic.
 */
#include "Scripts/EngineApi/ColorSpace.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::ColorSpace);
