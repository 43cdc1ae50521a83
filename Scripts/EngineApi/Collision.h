#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/ContactPoint.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// What the collision messages hand a script: the other side's velocity
// relative to the receiver's, its rigid body (null when it has none), its
// collider and the contact points. Made by the engine.
class Collision : public ScriptObject {
public:
    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    Component* get_rigidbody() { return m_Rigidbody; }
    Component* get_collider() { return m_Collider; }
    Array<ContactPoint>* get_contacts() { return m_Contacts; }
    // The other side's game object: its body's when it has one, else its collider's.
    GameObject* get_gameObject();
    Transform* get_transform();

    Vector3 m_RelativeVelocity;
    Component* m_Rigidbody = nullptr;
    Component* m_Collider = nullptr;
    Array<ContactPoint>* m_Contacts = nullptr;
};

}  // namespace OrvaneEngine
