#include "Scripts/EngineApi/TerrainData.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::TerrainData, OrvaneEngine::Object);
