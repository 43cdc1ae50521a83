#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

class ScriptString;

namespace OrvaneEngine {
class GameObject;
}

namespace OrvaneEngine::CanvasUI {

class EventRaycasterBase;

// One ray-cast hit, as a raycaster reports it and the event system sorts it.
// Copied by value. A default record is all zero and null, its normal
// included; Reset gives the upward normal.
struct UIRaycastHit {
    GameObject* m_HitObject = nullptr;
    // The raycaster that produced the hit.
    EventRaycasterBase* raycaster = nullptr;
    // From the camera to the hit.
    float distance = 0.0f;
    // Where the hit stands in its raycaster's output: the result list's count
    // when it was appended.
    float order = 0.0f;
    // Drawing depth of the graphic hit (0 for physics hits).
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition{0.0f, 0.0f, 0.0f};
    Vector3 worldNormal{0.0f, 0.0f, 0.0f};
    // The pointer position that produced the hit.
    Vector2 screenPoint{0.0f, 0.0f};

    GameObject* get_hitObject() const { return m_HitObject; }
    void set_hitObject(GameObject* value) { m_HitObject = value; }
    // A raycaster and then a hit object, both alive (engine equality).
    bool get_hasTarget() const;
    void Reset();
    // Twelve labelled values on one line; expects a hit object and a raycaster.
    ScriptString* ToString() const;
};

}  // namespace OrvaneEngine::CanvasUI
