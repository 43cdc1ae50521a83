#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Switches a list of objects, and optionally its own direct children, on
// (mode 1) or off (any other mode) as it starts. Missing targets are skipped.
class GroupActivator : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t mode = 0;
    Array<OrvaneEngine::GameObject*>* targets = Array<OrvaneEngine::GameObject*>::New(0);
    bool includeChildren = false;

    void Start() { Apply(); }
    // SetActiveAll(mode == 1).
    void Apply();
    // Every live target, then (with includeChildren) the object of every
    // direct child of this transform; never this component's own object.
    void SetActiveAll(bool active);
};

}  // namespace FrontEnd
