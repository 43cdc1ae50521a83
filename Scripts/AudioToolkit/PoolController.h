#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/AudioToolkit/PrefabPool.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace AudioToolkit {

// Hands out instances of templates, recycling those of templates that carry
// a PoolableObject (one PrefabPool per template game object), and takes
// them back through Destroy. Main thread only.
class PoolController : public System::Object {
public:
    // A template without PoolableObject: a plain clone. Otherwise an
    // instance from its pool at the template's pose (or the given one), or,
    // when the pool is full, InstantiateWithoutPool.
    static OrvaneEngine::GameObject* Instantiate(OrvaneEngine::GameObject* prefab);
    static OrvaneEngine::GameObject* Instantiate(OrvaneEngine::GameObject* prefab, OrvaneEngine::Vector3 position,
                                                 OrvaneEngine::Quaternion rotation);
    // A clone outside any pool (at the origin without a pose); a PoolableObject
    // on it is marked and destroyed, so the clone is an ordinary object.
    static OrvaneEngine::GameObject* InstantiateWithoutPool(OrvaneEngine::GameObject* prefab);
    static OrvaneEngine::GameObject* InstantiateWithoutPool(OrvaneEngine::GameObject* prefab,
                                                            OrvaneEngine::Vector3 position,
                                                            OrvaneEngine::Quaternion rotation);
    // Parks a pooled instance; destroys anything else (an object without
    // PoolableObject after handing its children to Destroy in turn).
    static void Destroy(OrvaneEngine::GameObject* go);
    // Fills the template's pool up to its preloadAmount with parked instances.
    static void Preload(OrvaneEngine::GameObject* prefab);
    static bool get_preloading() { return s_Preloading; }

    // The pool of the template's game object, made when missing.
    static PrefabPool* PoolOf(PoolableObject* templateObject);
    // The next serial number.
    static int32_t NextSerialNumber() { return ++s_SerialCounter; }

private:
    ORVANE_SCRIPT_ACCESS;

    // An instance of the prefab, whose PoolableObject is given, from its pool.
    static OrvaneEngine::GameObject* FromPool(OrvaneEngine::GameObject* prefab, PoolableObject* poolable,
                                              const OrvaneEngine::Vector3* position,
                                              const OrvaneEngine::Quaternion* rotation);
    static OrvaneEngine::GameObject* Unpooled(OrvaneEngine::GameObject* clone);

    static int32_t s_SerialCounter;
    static bool s_Preloading;
    // The pools, a collector root.
    static System::Collections::Generic::List<PrefabPool*>* s_Pools;
};

}  // namespace AudioToolkit
