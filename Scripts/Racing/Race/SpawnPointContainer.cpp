/*
 * Registers the marker component with the script runtime; it adds no behaviour.
 */
#include "Scripts/Racing/Race/SpawnPointContainer.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::SpawnPointContainer, OrvaneEngine::ScriptBehaviour);
