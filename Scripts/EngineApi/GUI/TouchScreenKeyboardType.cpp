/*
 * Registers the keyboard layout enum with the script reflection.
 */
#include "Scripts/EngineApi/GUI/TouchScreenKeyboardType.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::TouchScreenKeyboardType);
