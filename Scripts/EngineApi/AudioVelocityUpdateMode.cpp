/*
 * Registers the velocity update enum with the script reflection.
 */
#include "Scripts/EngineApi/AudioVelocityUpdateMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::AudioVelocityUpdateMode);
