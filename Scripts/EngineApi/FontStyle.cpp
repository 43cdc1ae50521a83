/*
 * Registers the font style enum with script reflection.
 */
#include "Scripts/EngineApi/FontStyle.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::FontStyle);
