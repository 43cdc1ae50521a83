#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A component that only marks its object: the UI manager's screen-ready flag
// is its enabled state.
class MarkerBehaviour : public OrvaneEngine::ScriptBehaviour {};

}  // namespace FrontEnd
