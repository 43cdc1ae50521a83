/*
 * Registers CachedFile with script reflection, listing no fields or methods.
 */
#include "Scripts/EngineApi/CachedFile.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::CachedFile);
