#include "Scripts/EngineApi/UIVertex.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::UIVertex, FIELD(position), FIELD(normal), FIELD(color), FIELD(uv0), FIELD(uv1),
                     FIELD(tangent));
