#include "Scripts/EngineApi/Collision.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GameObject* Collision::get_gameObject()
{
    Component* side = m_Rigidbody != nullptr ? m_Rigidbody : m_Collider;
    return side != nullptr ? side->get_gameObject() : nullptr;
}

Transform* Collision::get_transform()
{
    Component* side = m_Rigidbody != nullptr ? m_Rigidbody : m_Collider;
    return side != nullptr ? side->get_transform() : nullptr;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Collision, ScriptObject, FIELD(m_RelativeVelocity), FIELD(m_Rigidbody),
                    FIELD(m_Collider), FIELD(m_Contacts), METHOD(get_relativeVelocity), METHOD(get_rigidbody),
                    METHOD(get_collider), METHOD(get_contacts), METHOD(get_gameObject), METHOD(get_transform));
