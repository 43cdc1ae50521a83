/*
 * Registers the message option enum with the script runtime's reflection.
 */
#include "Scripts/EngineApi/SendMessageOptions.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::SendMessageOptions);
