#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Marks a start or finish line object.
class LineMarker : public OrvaneEngine::ScriptBehaviour {
public:
    // Draws the line icon, unscaled.
    void OnDrawGizmos();
};

}  // namespace Racing
