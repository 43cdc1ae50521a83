#include "Scripts/EngineApi/ScriptableObject.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptableObject, OrvaneEngine::Object);
