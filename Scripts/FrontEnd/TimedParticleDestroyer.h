#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Ends an effect after a random lifetime of minLifetime to maxLifetime
// seconds of game time (unless kept alive): logs it, stops the emission of
// the particle systems under it, tells its subtree with kSpentMessage, lets
// the longest-lived particles run out and destroys its object.
class TimedParticleDestroyer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kEndingLog = "Particle effect ends: ";
    // Broadcast to the object and its descendants; no receiver needed.
    static constexpr const char* kSpentMessage = "OnParticlesSpent";

    float minLifetime = 8.0f;
    float maxLifetime = 10.0f;
    float longestLifetime = 0.0f;
    bool keepAlive = false;

    OrvaneEngine::IEnumerator Start();
    // Keeps the object for good: nothing clears the flag again.
    void KeepAlive();
};

}  // namespace FrontEnd
