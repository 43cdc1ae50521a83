#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The eight main settings of a particle system, stored back to back without
// alignment (4 + 4 + 4 + 4 + 1 + 1 + 1 + 1 bytes).
struct ParticleMainSettings {
    float lengthInSec = 5.0f;   // one emission cycle, seconds; 0.1 … 100000
    float startDelay = 0.0f;    // seconds before emission after a restart; >= 0
    float speed = 1.0f;         // factor on the frame time; >= 0
    uint32_t randomSeed = 0;    // 0 draws a fresh seed at every restart
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;  // particles live in the emitter's space

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }

    // Brings stored values back into range; a stored NaN takes the default.
    void MakeConsistent()
    {
        lengthInSec = std::isnan(lengthInSec) ? 5.0f : std::clamp(lengthInSec, 0.1f, 100000.0f);
        startDelay = std::isnan(startDelay) ? 0.0f : std::max(startDelay, 0.0f);
        speed = std::isnan(speed) ? 1.0f : std::max(speed, 0.0f);
    }
};
