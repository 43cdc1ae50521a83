/*
 * Registers ContactPoint with script reflection, listing both its fields and the getters that
 * return them.
 */
#include "Scripts/EngineApi/ContactPoint.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::ContactPoint, FIELD(m_Point), FIELD(m_Normal), FIELD(m_ThisCollider),
                     FIELD(m_OtherCollider), METHOD(get_point), METHOD(get_normal), METHOD(get_thisCollider),
                     METHOD(get_otherCollider));
