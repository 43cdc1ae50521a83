#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// The race's sound cues and music, as the race manager and the racers call
// them. This one is silent: it only keeps whether music is on, so a race
// with it runs exactly as one without sound.
class RaceAudioManager : public OrvaneEngine::ScriptBehaviour {
public:
    bool initialised = false;
    bool musicEnabled = false;

    void Initialize() { initialised = true; }
    void PlayCountdown() {}
    void PlayStart() {}
    void PlayCheckpoint() {}
    void SetMusicEnabled(bool enabled) { musicEnabled = enabled; }
};

}  // namespace Racing
