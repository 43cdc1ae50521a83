/*
 * Registers CameraPosition and its two fields with the script reflection.
 */
#include "Scripts/Racing/Camera/CameraPosition.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CameraPosition, OrvaneEngine::ScriptBehaviour, FIELD(fieldOfView), FIELD(isRearView));
