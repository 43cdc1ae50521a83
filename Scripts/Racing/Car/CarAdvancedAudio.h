#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// The car's engine, gear, skid and backfire sounds. Registered here so that
// the engine can find it; the sounds are not built yet, so the engine makes
// no audio calls.
class CarAdvancedAudio : public OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing
