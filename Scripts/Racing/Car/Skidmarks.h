#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// The scene's skid-mark strips. Registered here so that wheels and set-ups can
// refer to it; the strips themselves are not built yet, so wheels take the
// path without skid marks.
class Skidmarks : public OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing
