/*
 * Registers the contact struct's eight fields, in declared order, and its one accessor with script
 * reflection.
 */
#include "Scripts/EngineApi/WheelHit.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::WheelHit, FIELD(m_Point), FIELD(m_Normal), FIELD(m_ForwardDir),
                     FIELD(m_SidewaysDir), FIELD(m_Force), FIELD(m_ForwardSlip), FIELD(m_SidewaysSlip),
                     FIELD(m_Collider), METHOD(get_hitPoint));
