/*
 * Registers ResourceRequest with script reflection under AsyncOperation, listing no members of its
 * own.
 */
#include "Scripts/EngineApi/ResourceRequest.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::ResourceRequest, OrvaneEngine::AsyncOperation);
