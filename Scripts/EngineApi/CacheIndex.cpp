/*
 * Registers CacheIndex with script reflection, listing no fields or methods.
 */
#include "Scripts/EngineApi/CacheIndex.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::CacheIndex);
