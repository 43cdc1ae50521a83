/*
 * Registers the component and its two empty entries for reflection.
 */
#include "Scripts/FrontEnd/IdleBehaviour.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::IdleBehaviour, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(Update));
