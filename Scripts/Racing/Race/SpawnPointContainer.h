#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Marks the parent of a track's spawn points.
class SpawnPointContainer : public OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing
