/*
 * Registers an empty component type, with no members listed for scripts.
 */
#include "Scripts/FrontEnd/MenuMarker.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::MenuMarker, OrvaneEngine::ScriptBehaviour);
