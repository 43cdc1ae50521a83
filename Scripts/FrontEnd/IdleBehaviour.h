#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A placeholder component whose engine entries do nothing.
class IdleBehaviour : public OrvaneEngine::ScriptBehaviour {
public:
    void Start() {}
    void Update() {}
};

}  // namespace FrontEnd
