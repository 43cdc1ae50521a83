#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A message target that switches its own object off. Main thread only.
class SelfHider : public OrvaneEngine::ScriptBehaviour {
public:
    void Hide();
};

}  // namespace Racing
