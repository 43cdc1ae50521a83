/*
 * Registers the ThreadPriority enum with script reflection, values being in the header.
 */
#include "Scripts/EngineApi/ThreadPriority.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::ThreadPriority);
