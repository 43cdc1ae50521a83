/*
 * Registers the World and Self enum with the script runtime.
 */
#include "Scripts/EngineApi/TransformSpace.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::TransformSpace);
