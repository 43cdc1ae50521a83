#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Removes its object once its transform has no children: every frame it
// checks, and the first check that sees none asks for the object's
// destruction at the end of that frame.
class DestroyWhenEmpty : public OrvaneEngine::ScriptBehaviour {
public:
    void Update();
};

}  // namespace FrontEnd
