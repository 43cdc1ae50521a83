#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// Makes the human player's car visible to the AI drivers' scans (implements
// IAIDetectable): it reports its speed, rounded each frame, but a velocity of
// its heading times velocityScale (0 by default), so approach times against
// it use the AI car's own velocity alone.
class RacerAIAwareness : public OrvaneEngine::ScriptBehaviour {
public:
    // km/h.
    float speedKmh = 0.0f;
    OrvaneEngine::Transform* vehicleTransform = nullptr;
    float velocityScale = 0.0f;
    bool drawGizmo = true;
    float gizmoRadius = 2.0f;

    void Awake();
    void Update();
    void OnDrawGizmos();

    // ---- IAIDetectable ----
    float GetSpeed() { return speedKmh; }
    void SetSpeed(float) {}
    OrvaneEngine::Vector3 GetPosition();
    OrvaneEngine::Transform* GetTransform() { return get_transform(); }
    OrvaneEngine::GameObject* GetGameObject() { return get_gameObject(); }
    int32_t GetAvoidSide() { return 0; }
    OrvaneEngine::Vector3 GetVelocity();
};

}  // namespace Racing
