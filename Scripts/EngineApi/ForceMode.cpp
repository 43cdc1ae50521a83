/*
 * Registers the force mode enum with script reflection.
 */
#include "Scripts/EngineApi/ForceMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::ForceMode);
