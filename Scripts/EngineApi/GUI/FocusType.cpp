/*
 * Registers the focus type enum with script reflection.
 */
#include "Scripts/EngineApi/GUI/FocusType.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::FocusType);
