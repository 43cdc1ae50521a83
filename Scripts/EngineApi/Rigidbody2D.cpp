/*
 * Registers Rigidbody2D with script reflection as a Component without listed members.
 */
#include "Scripts/EngineApi/Rigidbody2D.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::Rigidbody2D, OrvaneEngine::Component);
