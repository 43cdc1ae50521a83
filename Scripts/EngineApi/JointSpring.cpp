/*
 * Registers JointSpring's three float fields with script reflection under their C++ names.
 */
#include "Scripts/EngineApi/JointSpring.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::JointSpring, FIELD(spring), FIELD(damper), FIELD(targetPosition));
