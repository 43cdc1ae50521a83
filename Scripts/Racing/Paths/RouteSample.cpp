/*
 * Registers the route sample struct and its two fields for script reflection.
 */
#include "Scripts/Racing/Paths/RouteSample.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(Racing::RouteSample, FIELD(position), FIELD(direction));
