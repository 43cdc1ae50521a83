/*
 * Registers the SystemLanguage enum with the script runtime's reflection.
 */
#include "Scripts/EngineApi/SystemLanguage.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_ENUM(OrvaneEngine::SystemLanguage);
