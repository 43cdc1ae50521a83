#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace AudioToolkit {

class PrefabPool;

// Marks a template whose instances PoolController recycles, and holds the
// run-time state of each instance. Components of a pooled object learn of
// its life in the pool by messages sent by name (none needs a receiver):
//   kCreatedMessage    broadcast once a pooled clone is made
//   kReuseMessage      broadcast on reuse: the components' awake handling
//   kStartMessage      broadcast on reuse when the object had started
//   kReturnMessage     sent on return: the components' destroy handling
//   kActivatedMessage, kDeactivatedMessage  with sendPoolMessages
//   kDestroyedMessage  called on the other components at a real destruction
class PoolableObject : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kCreatedMessage = "OnPoolCreated";
    static constexpr const char* kReuseMessage = "Awake";
    static constexpr const char* kStartMessage = "Start";
    static constexpr const char* kReturnMessage = "OnDestroy";
    static constexpr const char* kActivatedMessage = "OnPoolActivated";
    static constexpr const char* kDeactivatedMessage = "OnPoolDeactivated";
    static constexpr const char* kDestroyedMessage = "OnPoolInstanceDestroyed";

    // Settings.
    int32_t poolLimit = 10;
    int32_t preloadAmount = 0;
    bool keepAcrossLevels = false;
    bool replayLifecycleMessages = true;
    bool sendPoolMessages = false;

    // Run-time.
    bool inPool = false;
    bool madeByPoolController = false;
    // The return message now being delivered comes from the pool.
    bool poolSentDestroy = false;
    bool preloaded = false;
    bool startSeen = false;
    // Null for unpooled instances.
    PrefabPool* pool = nullptr;
    // 1, 2, 3 ... across all pools, never reused.
    int32_t serialNumber = 0;
    // 1 after creation, one more at each reuse.
    int32_t useCount = 0;

    bool get_IsInPool() { return inPool; }
    int32_t get_serialNumber() { return serialNumber; }
    int32_t get_useCount() { return useCount; }

    // Returns every in-use instance of this object's pool; their number (0
    // without pool).
    int32_t ReturnAllOfKind();
    // The instances of this object's pool, parked ones when asked; null
    // without pool.
    Array<PoolableObject*>* GetAllOfKind(bool includeParked);

    // Engine messages.
    void Start() { startSeen = true; }
    // The pool's return message only clears poolSentDestroy; a real
    // destruction removes the instance from its pool and calls
    // kDestroyedMessage on the components of the object and of its
    // descendants that have no PoolableObject of their own.
    void OnDestroy();
};

}  // namespace AudioToolkit
