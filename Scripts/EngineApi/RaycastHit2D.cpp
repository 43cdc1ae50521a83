#include "Scripts/EngineApi/RaycastHit2D.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::RaycastHit2D, FIELD(m_Centroid), FIELD(m_Point), FIELD(m_Normal),
                     FIELD(m_Distance), FIELD(m_Fraction), FIELD(m_Collider));
