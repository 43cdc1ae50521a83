#include "Scripts/EngineApi/Collision2D.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GameObject* Collision2D::get_gameObject()
{
    Component* side = m_Rigidbody != nullptr ? m_Rigidbody : m_Collider;
    return side != nullptr ? side->get_gameObject() : nullptr;
}

Transform* Collision2D::get_transform()
{
    Component* side = m_Rigidbody != nullptr ? m_Rigidbody : m_Collider;
    return side != nullptr ? side->get_transform() : nullptr;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Collision2D, ScriptObject, FIELD(m_Rigidbody), FIELD(m_Collider),
                    FIELD(m_Contacts), FIELD(m_RelativeVelocity), METHOD(get_rigidbody), METHOD(get_collider),
                    METHOD(get_contacts), METHOD(get_relativeVelocity), METHOD(get_gameObject),
                    METHOD(get_transform));
