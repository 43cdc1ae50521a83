#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Removes its object (or only switches it off) once the particle system on
// it and those below it have no live particle, checked every half second of
// game time from the start. An object without a particle system stays.
class ParticleAutoDestroy : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kCheckInterval = 0.5f;

    bool onlyDeactivate = false;

    void Start();
    OrvaneEngine::IEnumerator WatchParticles();
};

}  // namespace FrontEnd
