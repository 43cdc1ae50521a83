/*
 * Registers NetworkPlayer for script reflection with its one private field.
 */
#include "Scripts/EngineApi/NetworkPlayer.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::NetworkPlayer, PRIVATE_FIELD(index));
