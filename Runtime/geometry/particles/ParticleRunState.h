#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/geometry/particles/EmissionModule.h"

// One wind zone as the external forces module sees it during a frame.
struct ParticleWindZone {
    Vector3f position;  // world
    Vector3f forward;   // world, the zone's scale included
    int32_t mode;       // 0 directional, 1 spherical, others ignored
    float radius;
    float strength;     // main strength with this frame's pulse
};

// A collision plane in simulation space: normal · p + d is the signed
// distance of p.
struct ParticleCollisionPlane {
    Vector3f normal;
    float d;
};

// An emission kept for the procedural rebuild of a system.
struct ParticleEmissionRecord {
    float time;         // time in the cycle at emission
    float age;          // seconds since the emission
    float accumulator;  // fractional emission accumulator at emission
    float spacing;      // seconds between the particles spread over the step
    int32_t count;
    uint64_t spreadCount;
    uint64_t reserved;
};

// A particle system's playback and per-frame state; never stored.
struct ParticleRunState {
    ParticleRunState()
    {
        emitterMatrix.MakeIdentity();
        emitterInverse.MakeIdentity();
        windToSimulation.MakeIdentity();
    }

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
    int collisionBudget = 0;          // what is left of it; the collision steps use it up
    int collisionBudgetAssigned = 0;  // as assigned at the frame start
    int collisionSkipPeriod = 0;
    int collisionCountdown = 0;
    int collisionQuality = -1;     // the quality the skip period was set for
    bool collisionBudgetShared = false;
    size_t collisionStartIndex = 0;  // where the next budgeted ray batch starts
    // Procedural simulation and visibility culling.
    bool canBeProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    double cullTime = 0.0;
    float boundsMargin = 0.0f;
    LabeledArray<ParticleEmissionRecord> emissionRecords{LabelAllocator<ParticleEmissionRecord>(MemoryLabel::DynamicArray)};
    // Per-frame snapshots, built on the main thread before the step and
    // emptied after it.
    LabeledArray<ParticleWindZone> windZones{LabelAllocator<ParticleWindZone>(MemoryLabel::DynamicArray)};
    Matrix4x4f windToSimulation;   // world to simulation space (scale included) for the wind
    LabeledArray<ParticleCollisionPlane> collisionPlanes{LabelAllocator<ParticleCollisionPlane>(MemoryLabel::DynamicArray)};
};
