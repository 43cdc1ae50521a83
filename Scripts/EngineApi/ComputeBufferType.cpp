/*
 * Registers the ComputeBufferType flags with script reflection; it has no logic.
 */
#include "Scripts/EngineApi/ComputeBufferType.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::ComputeBufferType);
