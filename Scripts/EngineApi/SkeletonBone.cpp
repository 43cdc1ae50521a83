/*
 * Registers the empty bone struct with the script runtime's reflection.
 */
#include "Scripts/EngineApi/SkeletonBone.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::SkeletonBone);
