/*
 * Registers both fields of a laid-out line with the script runtime.
 */
#include "Scripts/EngineApi/UILineInfo.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::UILineInfo, FIELD(startCharIdx), FIELD(height));
