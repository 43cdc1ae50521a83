/*
 * Registers the two fields of the range with the script runtime.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialRange.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::SocialRange, FIELD(from), FIELD(count));
