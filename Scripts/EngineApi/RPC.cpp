/*
 * Registers the attribute class with script reflection, with System::Attribute as its base.
 */
#include "Scripts/EngineApi/RPC.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::RPC, System::Attribute);
