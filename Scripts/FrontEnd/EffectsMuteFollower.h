#pragma once

#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Keeps the audio source of its object muted exactly while the sound
// effects are off; the mute flag is written only when it has to change.
class EffectsMuteFollower : public OrvaneEngine::ScriptBehaviour {
public:
    // Taken at Awake.
    OrvaneEngine::AudioSource* source = nullptr;

    void Awake();
    void Update();
};

}  // namespace FrontEnd
