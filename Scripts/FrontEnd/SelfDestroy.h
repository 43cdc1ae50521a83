#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Destroys its own object as it starts, at once rather than at the end of
// the frame. Its update and enable entries do nothing.
class SelfDestroy : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
    void Update() {}
    void OnEnable() {}
};

}  // namespace FrontEnd
