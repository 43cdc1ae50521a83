#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// A car the AI drivers' neighbour scans can see. A script interface: a
// pointer to it is the implementing component itself, and each call runs
// that class's method, looked up once per class (a null detectable raises
// "System"."NullReferenceException").
class IAIDetectable : public ScriptObject {
public:
    // km/h.
    float GetSpeed();
    void SetSpeed(float speed);
    OrvaneEngine::Vector3 GetPosition();
    OrvaneEngine::Transform* GetTransform();
    OrvaneEngine::GameObject* GetGameObject();
    // The side marker of the detectable, 0 for none.
    int32_t GetAvoidSide();
    // Heading times speed, in km/h.
    OrvaneEngine::Vector3 GetVelocity();
};

}  // namespace Racing
