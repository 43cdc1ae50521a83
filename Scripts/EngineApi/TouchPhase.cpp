/*
 * Registers the touch phase enum with the script runtime through one macro.
 */
#include "Scripts/EngineApi/TouchPhase.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::TouchPhase);
