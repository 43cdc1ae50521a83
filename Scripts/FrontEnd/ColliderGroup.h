#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Switches every collider under its object, at once or ten a frame. While
// enabled it re-collects its colliders every 0.3 s (the first time after a
// random 0.1 to 0.3 s), so a spread switch sees the subtree as it is now.
class ColliderGroup : public OrvaneEngine::ScriptBehaviour {
public:
    // The repeated re-collection's method.
    static constexpr const char* kCollectMethod = "CollectColliders";
    static constexpr float kFirstCollectMin = 0.1f;
    static constexpr float kFirstCollectMax = 0.3f;
    static constexpr float kCollectInterval = 0.3f;
    // Colliders switched before a spread switch waits for the next frame.
    static constexpr int32_t kSpreadBatch = 10;

    float radius = 200.0f;
    bool startFlag = true;
    Array<OrvaneEngine::Collider*>* colliders = nullptr;

    // Clears startFlag, grows radius by a tenth and collects the colliders.
    void Start();
    void OnEnable();
    // Cancels the re-collection and stops the spread switches.
    void OnDisable();
    // The colliders of the subtree on active objects, into colliders.
    void CollectColliders();
    // Collect, then switch every one off (on) in this call.
    void DisableAllColiders();
    void EnableAllColiders();
    // Over the current colliders: 11 in the first frame, 10 in each later
    // one, then one frame more before it finishes.
    OrvaneEngine::IEnumerator SetCollidersSpread(bool enable);
    // A cyan wire sphere of radius around the object (editor only).
    void OnDrawGizmos();

private:
    void SetAllEnabled(bool enable);
};

}  // namespace FrontEnd
