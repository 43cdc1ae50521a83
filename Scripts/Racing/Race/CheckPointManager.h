#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Marks the parent of a track's checkpoints.
class CheckPointManager : public OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing
