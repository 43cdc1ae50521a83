#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/ContactPoint2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// What the 2D collision messages hand a script: the other side's body (null
// when it has none) and collider, the contact points, and the other side's
// velocity relative to the receiver's at the first point. Made by the engine.
class Collision2D : public ScriptObject {
public:
    Component* get_rigidbody() { return m_Rigidbody; }
    Component* get_collider() { return m_Collider; }
    Array<ContactPoint2D>* get_contacts() { return m_Contacts; }
    Vector2 get_relativeVelocity() { return m_RelativeVelocity; }
    // The other side's game object: its body's when it has one, else its collider's.
    GameObject* get_gameObject();
    Transform* get_transform();

    Component* m_Rigidbody = nullptr;
    Component* m_Collider = nullptr;
    Array<ContactPoint2D>* m_Contacts = nullptr;
    Vector2 m_RelativeVelocity;
};

}  // namespace OrvaneEngine
