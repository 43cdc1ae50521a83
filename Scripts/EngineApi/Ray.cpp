#include "Scripts/EngineApi/Ray.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Ray, PRIVATE_FIELD(m_Origin), PRIVATE_FIELD(m_Direction));
