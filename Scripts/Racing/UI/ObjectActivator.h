#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A message target that switches another object on. Main thread only.
//
// Errors: a missing activateTarget raises "System"."NullReferenceException"
// from Activate.
class ObjectActivator : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* activateTarget = nullptr;

    void Activate();
};

}  // namespace Racing
