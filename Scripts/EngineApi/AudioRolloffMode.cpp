/*
 * Registers the rolloff enum with the script reflection.
 */
#include "Scripts/EngineApi/AudioRolloffMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::AudioRolloffMode);
