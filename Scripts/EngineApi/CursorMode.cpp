/*
 * Registers the CursorMode enum with script reflection; it has no logic.
 */
#include "Scripts/EngineApi/CursorMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::CursorMode);
