/*
 * Registers both fields of a laid-out character with the script runtime.
 */
#include "Scripts/EngineApi/UICharInfo.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::UICharInfo, FIELD(cursorPos), FIELD(charWidth));
