/*
 * Registers the tab component's two fields with the script runtime.
 */
#include "Scripts/FrontEnd/GroupTab.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::GroupTab, OrvaneEngine::ScriptBehaviour, FIELD(highlight), FIELD(index));
