#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// What "OnControllerColliderHit" hands a script: the character controller
// that moved, the collider it touched, where and with which normal, and the
// direction and length of the move. Made by the engine.
class ControllerColliderHit : public ScriptObject {
public:
    Component* get_controller() { return m_Controller; }
    Component* get_collider() { return m_Collider; }
    // The touched collider's game object and transform; null without a collider.
    GameObject* get_gameObject();
    Transform* get_transform();
    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_moveDirection() { return m_MoveDirection; }
    float get_moveLength() { return m_MoveLength; }

    Component* m_Controller = nullptr;
    Component* m_Collider = nullptr;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0.0f;
    bool m_Push = false;
};

}  // namespace OrvaneEngine
