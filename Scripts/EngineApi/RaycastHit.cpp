/*
 * Finds the body and transform behind a 3D hit, starting from its collider, and registers the
 * record for scripts.
 */
#include "Scripts/EngineApi/RaycastHit.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Rigidbody* RaycastHit::get_rigidbody() const
{
    // Object's own comparison is used rather than a plain pointer test, because a destroyed
    // collider can still have a non-null pointer.
    return Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_hitTransform() const
{
    // The body takes precedence over the collider, so a hit on a child collider reports the body's
    // transform.
    if (Rigidbody* body = get_rigidbody(); Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::RaycastHit, FIELD(m_Point), FIELD(m_Normal), FIELD(m_FaceID), FIELD(m_Distance),
                     FIELD(m_UV), FIELD(m_Collider), METHOD(get_hitPoint), METHOD(get_normal),
                     METHOD(get_hitDistance), METHOD(get_collider), METHOD(get_rigidbody), METHOD(get_hitTransform));
