#pragma once

#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Keeps the audio source of its object muted exactly while the sound
// effects are off; the mute flag is written only when it has to change.
// Without a source on its object it logs one error at Awake and does nothing.
class EffectsMuteFollower : public OrvaneEngine::ScriptBehaviour {
public:
    // Taken at Awake.
    OrvaneEngine::AudioSource* source = nullptr;

    void Awake();
    void Update();
};

}  // namespace FrontEnd
