#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Shows one of two objects by the build's store: for the stores 3, 5 and 8
// of the front end's StoreConfig the alternate object, for any other the
// primary one. Main thread only.
//
// Errors: for the stores 3, 5 and 8 a missing primaryObject raises
// "System"."NullReferenceException" from Start.
class StorePlatformToggle : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Settings ----
    OrvaneEngine::GameObject* primaryObject = nullptr;
    OrvaneEngine::GameObject* alternateObject = nullptr;

    // Whether a store shows the alternate object.
    static bool UsesAlternate(int32_t storePlatform);

    void Start();
    // Switches its own object off.
    void Hide();
};

}  // namespace Racing
