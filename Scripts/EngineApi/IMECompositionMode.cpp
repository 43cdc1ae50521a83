/*
 * Registers the IMECompositionMode enum with script reflection; it holds no other code.
 */
#include "Scripts/EngineApi/IMECompositionMode.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::IMECompositionMode);
