#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Joint.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// Picks up the non-kinematic rigid body under the pointer when the primary
// button goes down (within 100 units, every layer but 2) and hangs it on a
// spring whose other end follows the pointer at the grab distance; the body
// has its own drag values back when the button is released. The grab object,
// a kinematic body with the spring joint, is made on the first grab and kept.
class RigidbodyDragger : public OrvaneEngine::ScriptBehaviour {
public:
    float springStrength = 50.0f;
    float springDamper = 5.0f;
    float dragWhileHeld = 10.0f;
    float angularDragWhileHeld = 5.0f;
    float springMaxDistance = 0.2f;
    bool anchorAtCentreOfMass = false;
    OrvaneEngine::SpringJoint* grabJoint = nullptr;

    void Update();
    // Moves the spring's end with the pointer while the button is held.
    OrvaneEngine::IEnumerator HoldBody(float distance);
    // The camera on this object, else the main camera.
    OrvaneEngine::Camera* PickCamera();
    void Main() {}

    // The camera HoldBody follows the pointer with (not serialized).
    OrvaneEngine::Camera* holdCamera = nullptr;
};

}  // namespace Effects
