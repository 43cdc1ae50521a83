#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// The scene's table of ground surfaces and their effects. Registered here so
// that wheels and set-ups can refer to it; the table is not built yet, so
// wheels keep their own grip and the engine hands no surface sounds on.
class SurfaceEffectsManager : public OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing
