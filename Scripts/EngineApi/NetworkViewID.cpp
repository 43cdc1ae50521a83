/*
 * Registers NetworkViewID for script reflection with three private fields.
 */
#include "Scripts/EngineApi/NetworkViewID.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::NetworkViewID, PRIVATE_FIELD(a), PRIVATE_FIELD(b), PRIVATE_FIELD(c));
