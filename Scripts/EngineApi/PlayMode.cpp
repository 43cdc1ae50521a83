/*
 * Registers the PlayMode enumeration with script reflection; it holds no logic.
 */
#include "Scripts/EngineApi/PlayMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::PlayMode);
