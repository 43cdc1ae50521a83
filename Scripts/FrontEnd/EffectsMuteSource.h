#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, mutes the audio source of its object exactly when the sound
// effects are off (unmutes it otherwise). Without a source it raises a
// null-reference error.
class EffectsMuteSource : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
};

}  // namespace FrontEnd
