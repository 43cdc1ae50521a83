#include "Scripts/EngineApi/RaycastHit.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::RaycastHit, FIELD(m_Point), FIELD(m_Normal), FIELD(m_FaceID), FIELD(m_Distance),
                     FIELD(m_UV), FIELD(m_Collider));
