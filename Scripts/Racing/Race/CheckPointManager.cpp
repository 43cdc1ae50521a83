/*
 * Registers a component with no fields or methods of its own.
 */
#include "Scripts/Racing/Race/CheckPointManager.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CheckPointManager, OrvaneEngine::ScriptBehaviour);
