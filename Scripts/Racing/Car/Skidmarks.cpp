#include "Scripts/Racing/Car/Skidmarks.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::Skidmarks, OrvaneEngine::ScriptBehaviour);
