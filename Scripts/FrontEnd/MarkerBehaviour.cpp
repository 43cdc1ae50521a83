/*
 * Registers a component type with no fields or methods listed.
 */
#include "Scripts/FrontEnd/MarkerBehaviour.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::MarkerBehaviour, OrvaneEngine::ScriptBehaviour);
