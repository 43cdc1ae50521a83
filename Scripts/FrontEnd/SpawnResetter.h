#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// Puts its object back where it started: after a delay it lets go of the
// objects it picked up since (they move to the scene root), restores its
// start pose, stops its rigid body and sends kResetMessage to its object,
// where some component must answer it.
class SpawnResetter : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kResetMessage = "OnSpawnReset";

    OrvaneEngine::Vector3 spawnPosition;
    OrvaneEngine::Quaternion spawnRotation;
    System::Collections::Generic::List<OrvaneEngine::Transform*>* startTransforms = nullptr;

    // The subtree's transforms (active objects) and the world pose.
    void Start();
    // Starts one reset after delay seconds of game time and returns; before
    // Start has run it raises.
    void ResetAfter(float delay);
    OrvaneEngine::IEnumerator ResetRoutine(float delay);

private:
    bool IsStartTransform(OrvaneEngine::Transform* transform);
};

}  // namespace FrontEnd
