#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Takes the UI manager one panel back: the top panel plays out and the one
// below plays in. Without a UI manager in the scene this raises a
// null-reference error.
class BackButton : public OrvaneEngine::ScriptBehaviour {
public:
    void Back();
};

}  // namespace FrontEnd
