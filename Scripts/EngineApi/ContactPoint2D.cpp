/*
 * Registers ContactPoint2D with script reflection, listing both its fields and the getters that
 * return them.
 */
#include "Scripts/EngineApi/ContactPoint2D.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::ContactPoint2D, FIELD(m_Point), FIELD(m_Normal), FIELD(m_Collider),
                     FIELD(m_OtherCollider), METHOD(get_point), METHOD(get_normal), METHOD(get_collider),
                     METHOD(get_otherCollider));
