/*
 * Resolves a 2D hit to its body and transform through the collider, and registers the record for
 * scripts.
 */
#include "Scripts/EngineApi/RaycastHit2D.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // A miss has a null collider, so it stops here and gives null before the collider is used.
    return Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::get_hitTransform() const
{
    // The body is tried first; a collider without a live one falls through to its own transform.
    if (Rigidbody2D* body = get_rigidbody(); Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::RaycastHit2D, FIELD(m_Centroid), FIELD(m_Point), FIELD(m_Normal),
                     FIELD(m_Distance), FIELD(m_Fraction), FIELD(m_Collider), METHOD(get_hitPoint),
                     METHOD(get_normal), METHOD(get_hitFraction), METHOD(get_collider), METHOD(get_rigidbody),
                     METHOD(get_hitTransform));
