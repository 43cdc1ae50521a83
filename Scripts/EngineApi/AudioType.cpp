/*
 * Registers the audio format enum with the script reflection.
 */
#include "Scripts/EngineApi/AudioType.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::AudioType);
