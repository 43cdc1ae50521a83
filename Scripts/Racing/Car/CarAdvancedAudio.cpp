#include "Scripts/Racing/Car/CarAdvancedAudio.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CarAdvancedAudio, OrvaneEngine::ScriptBehaviour);
