/*
 * Derives the touched object's game object and transform from the stored collider on each call,
 * and registers the class for reflection.
 */
#include "Scripts/EngineApi/ControllerColliderHit.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GameObject* ControllerColliderHit::get_gameObject()
{
    // Null can mean no collider or a collider without a game object.
    return m_Collider != nullptr ? m_Collider->get_gameObject() : nullptr;
}

Transform* ControllerColliderHit::get_transform()
{
    return m_Collider != nullptr ? m_Collider->get_transform() : nullptr;
}

}  // namespace OrvaneEngine

// m_Push is registered as a field only; it has no getter.
ORVANE_SCRIPT_CLASS(OrvaneEngine::ControllerColliderHit, ScriptObject, FIELD(m_Controller), FIELD(m_Collider),
                    FIELD(m_Point), FIELD(m_Normal), FIELD(m_MoveDirection), FIELD(m_MoveLength), FIELD(m_Push),
                    METHOD(get_controller), METHOD(get_collider), METHOD(get_gameObject), METHOD(get_transform),
                    METHOD(get_point), METHOD(get_normal), METHOD(get_moveDirection), METHOD(get_moveLength));
