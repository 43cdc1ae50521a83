#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Switches its own object on when asked (scene data binds the callers).
class SelfActivator : public OrvaneEngine::ScriptBehaviour {
public:
    void ActivateSelf();
};

}  // namespace FrontEnd
