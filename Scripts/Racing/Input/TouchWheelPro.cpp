/*
 * Registers TouchWheelPro for script reflection with TouchWheel as base, listing no members.
 */
#include "Scripts/Racing/Input/TouchWheelPro.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::TouchWheelPro, Racing::TouchWheel);
