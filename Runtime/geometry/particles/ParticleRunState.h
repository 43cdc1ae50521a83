#pragma once

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/geometry/particles/EmissionModule.h"

// A particle system's playback and per-frame state; never stored.
struct ParticleRunState {
    ParticleRunState() { emitterMatrix.MakeIdentity(); emitterInverse.MakeIdentity(); }

    float accumulatedTime = 0.0f;  // step time collected, not yet stepped
    float delayRemaining = 0.0f;
    bool playing = false;
    bool restartPending = true;    // the next Play restarts the cycle
    bool stopEmitting = false;     // when the last particle dies, playing ends
    bool isSubEmitterTarget = false;  // fed by another system's sub-emitter; never emits itself
    bool defersEvents = false;        // sub-emitter births are recorded and delivered after the jobs
    int loopCount = 0;
    float time = 0.0f;             // time in the current cycle, 0 … lengthInSec
    Matrix4x4f emitterMatrix;      // local-to-world, position and rotation only
    Matrix4x4f emitterInverse;
    Vector3f emitterVelocity;      // world velocity of the emitter; 0 in local space
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f gravity;              // this frame's gravity in simulation space
    Vector3f boundsMin;
    Vector3f boundsMax;
    ParticleEmissionState emissionState;
    // World-collision raycasts: this frame's budget, and the frames skipped
    // between turns (low quality takes part every fifth frame).
    int collisionBudget = 0;
    int collisionSkipPeriod = 0;
    int collisionCountdown = 0;
    int collisionQuality = -1;     // the quality the skip period was set for
    bool collisionBudgetShared = false;
};
